// Each program's own entry point, which the platform's entry file calls
// with the command line as UTF-8 on every system, once the signals that end
// a program are handled (signals.h).
#pragma once

// Defined by each program (d88cut_main.cpp, d88info_main.cpp); returns the
// exit status.
int runProgram(int argc, char** argv);
