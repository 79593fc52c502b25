// d88cut's command line, GNU style (options.h): options anywhere among the
// images (a table of them, so that one more is one more row), `--` to end
// them, and an optional DiskNo last. Parsing only reads the arguments and
// gathers the images: what the program does with them is its main's.
#pragma once

#include <span>
#include <string_view>

#include "options.h"
#include "recognition.h"

namespace d88cut {

enum class OptionId { directory, disk, as, sync, help, version };

// clang-format off
inline constexpr OptionRow<OptionId> kOptions[] = {
    {'d',  "directory", "DIR",   OptionId::directory},
    {'\0', "disk",      "N",     OptionId::disk},
    {'\0', "as",        "PART",  OptionId::as},
    {'\0', "sync",      nullptr, OptionId::sync},
    {'h',  "help",      nullptr, OptionId::help},
    {'\0', "version",   nullptr, OptionId::version},
};
// clang-format on

struct CommandLine {
  enum class Action { cut, help, version, usage };
  // What is wrong, for Action::usage: an option (unknown, without its
  // value, with one it takes none of); the images and the DiskNo (no image,
  // a DiskNo not 1-3, a DiskNo beside several images or beside --disk or
  // --as); a value of --disk or --as that is no disk it takes; wildcards
  // that match more paths than a run takes (platform/wildcards.h).
  enum class Fault {
    none,
    unknownOption,
    missingValue,
    unexpectedValue,
    noImage,
    badDiskNo,
    diskNoWithImages,
    diskNoWithChoice,
    badDisk,
    badPart,
    tooManyMatches,
  };

  Action action = Action::usage;
  Fault fault = Fault::none;
  // The option at fault as the user wrote it: "--name" (without any
  // "=value") or "-x".
  std::string_view option;
  bool shortOption = false;  // `option` is the letter of a -x, without its dash
  // The DiskNo or the value at fault, as given (badDiskNo, badDisk, badPart).
  const char* argument = nullptr;

  const char* directory = nullptr;  // -d DIR, --directory=DIR
  bool sync = false;                // --sync
  std::span<char* const> images;
  int diskNo = 0;     // the DiskNo given, 1-3 (also with diskNoWithChoice); 0: none
  DiskChoice choice;  // the disks of each image taken, and as what: --disk, --as, or the DiskNo's
};

// Parses `args`, the arguments after the program's name, gathering the
// images at the front of `args` in their order, as getopt gathers its
// operands, and hands them to `expand` (platform::expandWildcards, which
// expands the wildcards a Windows shell leaves in them; never an option's
// value): `images` is what it gives. `namesFile` tells whether an argument
// names an existing file (then it is an image, never a DiskNo).
//
// The last of the images and the DiskNo, when there are two or more, is a
// DiskNo when it is one character, 1, 2 or 3, or names no file; it is
// read by its first character, as DiskNo always was ("2nd" is 2), which
// must then be 1-3. A DiskNo goes with one image only, and stands for a
// choice of its own (choiceOfDiskNo), so neither --disk nor --as goes with
// it.
CommandLine parseCommandLine(std::span<char*> args, bool (*namesFile)(const char*),
                             bool (*expand)(std::span<char*>, std::span<char*>&));

}  // namespace d88cut
