// d88cut's command line, GNU style (options.h): options first (a table of
// them, so that one more is one more row), `--` to end them, then the
// images and an optional DiskNo. Parsing only reads the arguments: what
// the program does with them is its main's.
#pragma once

#include <span>
#include <string_view>

#include "options.h"

namespace d88cut {

enum class OptionId { directory, sync, help, version };

// clang-format off
inline constexpr OptionRow<OptionId> kOptions[] = {
    {'d',  "directory", "DIR",   OptionId::directory},
    {'\0', "sync",      nullptr, OptionId::sync},
    {'h',  "help",      nullptr, OptionId::help},
    {'\0', "version",   nullptr, OptionId::version},
};
// clang-format on

struct CommandLine {
  enum class Action { cut, help, version, usage };
  // What is wrong with an option, for Action::usage; none when what is
  // wrong are the images and the DiskNo (none given, a DiskNo not 1-3, a
  // DiskNo beside several images), which the usage line alone answers.
  enum class Fault { none, unknownOption, missingValue, unexpectedValue };

  Action action = Action::usage;
  Fault fault = Fault::none;
  // The option at fault as the user wrote it: "--name" (without any
  // "=value") or "-x".
  std::string_view option;
  bool shortOption = false;  // `option` is the letter of a -x, without its dash

  const char* directory = nullptr;  // -d DIR, --directory=DIR
  bool sync = false;                // --sync
  std::span<char* const> images;
  int diskNo = 0;  // 0: decide each disk by its signature
};

// Parses `args`, the arguments after the program's name. `namesFile` tells
// whether an argument names an existing file (then it is an image, never
// a DiskNo).
//
// A last argument of one character, 1, 2 or 3, is a DiskNo; so is any
// other last argument after an image that names no file, read by its first
// character as DiskNo always was ("2nd" is 2), which must then be 1-3. A
// DiskNo goes with one image only.
CommandLine parseCommandLine(std::span<char* const> args, bool (*namesFile)(const char*));

}  // namespace d88cut
