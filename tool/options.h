// The options of a command line, read by a program's table of them, GNU
// style: -x, -xVALUE, -x VALUE and letters together (-hd DIR); --name,
// --name=VALUE, --name VALUE; `--` ends the options and "-" alone is an
// operand; and the system's own way to ask for help, /? on Windows. The
// parser knows no program's options: it hands each on, in the order given,
// and what an option does is its program's.
#pragma once

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string_view>

#include "paths.h"

namespace d88cut {

// One row of a program's table of options; `Id` is the program's own name
// for what the option does.
template <typename Id>
struct OptionRow {
  char shortName;         // '\0': long only
  const char* longName;   // without its dashes; whole, never abbreviated
  const char* valueName;  // its value as help and messages name it ("DIR"); nullptr: it takes none
  Id id;
};

// Where a program's operands may stand.
enum class Operands {
  afterOptions,  // the first operand ends the options
  amongOptions,  // anywhere among them, as getopt gathers them
};

// systemHelp: the system's switch for help (platform::isHelpSwitch) where
// an option may stand, which a program takes as its --help.
enum class ArgumentKind { option, operand, systemHelp, fault, end };
enum class OptionFault { unknown, missingValue, emptyValue, unexpectedValue };

// One step of a parse.
template <typename Id>
struct ParsedArgument {
  ArgumentKind kind = ArgumentKind::end;
  // An option or a fault of a known option: its row.
  const OptionRow<Id>* option = nullptr;
  const char* value = nullptr;  // an option's value; nullptr for one that takes none
  // An operand: its text and its place among the arguments.
  const char* operand = nullptr;
  std::size_t index = 0;
  // A fault: what is wrong, and the option as it was written: "--name"
  // (without any "=value"), or the letter of a -x (shortOption).
  OptionFault fault = OptionFault::unknown;
  std::string_view written{};
  bool shortOption = false;
};

// Reads `args`, the arguments after the program's name, one option or
// operand at a time; only reads them.
template <typename Id>
class OptionParser {
 public:
  OptionParser(std::span<const OptionRow<Id>> table, std::span<char* const> args, Operands operands)
      : table(table), args(args), operands(operands) {}

  // The next option, operand or fault, in the order of the arguments; at
  // the end, and after a fault, ArgumentKind::end for good. A value is
  // taken whole, whatever it looks like: the rest of the argument
  // (--name=VALUE, -xVALUE) or the next argument.
  ParsedArgument<Id> next() {
    if (letters != nullptr) {
      return nextLetter();
    }
    if (position == args.size()) {
      return {};
    }
    const char* arg = args[position];
    if (!optionsEnded && platform::isHelpSwitch(arg)) {
      ++position;
      return {.kind = ArgumentKind::systemHelp};
    }
    if (optionsEnded || arg[0] != '-' || arg[1] == '\0') {
      optionsEnded = optionsEnded || operands == Operands::afterOptions;
      return {.kind = ArgumentKind::operand, .operand = arg, .index = position++};
    }
    ++position;
    if (std::strcmp(arg, "--") == 0) {
      optionsEnded = true;
      return next();
    }
    if (arg[1] != '-') {
      letters = arg + 1;
      return nextLetter();
    }
    return longOption(arg);
  }

 private:
  // --name, --name=VALUE, or --name VALUE for an option that takes one.
  ParsedArgument<Id> longOption(const char* arg) {
    const std::string_view text(arg + 2);
    const std::size_t equals = text.find('=');
    const std::string_view written(arg, 2 + std::min(equals, text.size()));
    const OptionRow<Id>* row = findLong(text.substr(0, equals));
    if (row == nullptr) {
      return refuse(OptionFault::unknown, written, false, nullptr);
    }
    const char* value = nullptr;
    if (equals != std::string_view::npos) {
      if (row->valueName == nullptr) {
        return refuse(OptionFault::unexpectedValue, written, false, row);
      }
      value = arg + 2 + equals + 1;
    } else if (row->valueName != nullptr && position < args.size()) {
      value = args[position++];
    }
    return found(row, value, written, false);
  }

  // One letter of a -xyz: -x, or -xVALUE or -x VALUE for a letter that
  // takes a value, which then takes the rest of the argument.
  ParsedArgument<Id> nextLetter() {
    const char* letter = letters;
    letters = letter[1] != '\0' ? letter + 1 : nullptr;
    const std::string_view written(letter, 1);
    const OptionRow<Id>* row = findShort(*letter);
    if (row == nullptr) {
      return refuse(OptionFault::unknown, written, true, nullptr);
    }
    const char* value = nullptr;
    if (row->valueName != nullptr) {
      value = letters != nullptr ? letters : position < args.size() ? args[position++] : nullptr;
      letters = nullptr;
    }
    return found(row, value, written, true);
  }

  ParsedArgument<Id> found(const OptionRow<Id>* row, const char* value, std::string_view written, bool shortOption) {
    if (row->valueName != nullptr && value == nullptr) {
      return refuse(OptionFault::missingValue, written, shortOption, row);
    }
    if (row->valueName != nullptr && *value == '\0') {
      return refuse(OptionFault::emptyValue, written, shortOption, row);
    }
    return {.kind = ArgumentKind::option, .option = row, .value = value};
  }

  ParsedArgument<Id> refuse(OptionFault fault, std::string_view written, bool shortOption, const OptionRow<Id>* row) {
    position = args.size();
    letters = nullptr;
    return {.kind = ArgumentKind::fault, .option = row, .fault = fault, .written = written, .shortOption = shortOption};
  }

  const OptionRow<Id>* findLong(std::string_view name) const {
    for (const OptionRow<Id>& row : table) {
      if (name == row.longName) {
        return &row;
      }
    }
    return nullptr;
  }

  const OptionRow<Id>* findShort(char letter) const {
    for (const OptionRow<Id>& row : table) {
      if (row.shortName != '\0' && letter == row.shortName) {
        return &row;
      }
    }
    return nullptr;
  }

  std::span<const OptionRow<Id>> table;
  std::span<char* const> args;
  Operands operands;
  std::size_t position = 0;       // the next argument to read
  const char* letters = nullptr;  // the letters of a -xyz not read yet
  bool optionsEnded = false;
};

// An option's value as a whole decimal number from `low` (0 or more) to
// `high`; -1 for any other text.
inline int numberIn(const char* text, int low, int high) {
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || errno != 0 || value < low || value > high) {
    return -1;
  }
  return static_cast<int>(value);
}

}  // namespace d88cut
