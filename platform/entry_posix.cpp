// main on POSIX systems: the command line is already bytes, as the
// programs take it.
#include "program_entry.h"

int main(int argc, char** argv) { return runProgram(argc, argv); }
