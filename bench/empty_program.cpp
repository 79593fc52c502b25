// Does nothing: the start-up cost and the peak memory of any C++ program
// built like d88cut, against which bench/compare sets the tool's.
int main() { return 0; }
