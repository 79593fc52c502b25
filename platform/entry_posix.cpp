// main on POSIX systems: the command line is already bytes, as the
// programs take it; the signals that end a program are handled first.
#include "program_entry.h"
#include "signals.h"

int main(int argc, char** argv) {
  platform::handleSignals();
  return runProgram(argc, argv);
}
