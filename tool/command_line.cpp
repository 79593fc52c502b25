// The parse of d88cut's command line: the options by their table, then the
// rule that tells a DiskNo from an image.
#include "command_line.h"

#include <algorithm>
#include <cstring>

namespace d88cut {

namespace {

const OptionRow* findLong(std::string_view name) {
  for (const OptionRow& option : kOptions) {
    if (name == option.longName) {
      return &option;
    }
  }
  return nullptr;
}

const OptionRow* findShort(char letter) {
  for (const OptionRow& option : kOptions) {
    if (option.shortName != '\0' && letter == option.shortName) {
      return &option;
    }
  }
  return nullptr;
}

CommandLine refused(CommandLine::Fault fault, std::string_view option, bool shortOption) {
  CommandLine line;
  line.fault = fault;
  line.option = option;
  line.shortOption = shortOption;
  return line;
}

// Takes in what an option says; true when it settles the run (--help,
// --version), so that nothing after it is read.
bool apply(CommandLine& line, const OptionRow& option, const char* value) {
  switch (option.id) {
    case OptionId::directory:
      line.directory = value;
      return false;
    case OptionId::sync:
      line.sync = true;
      return false;
    case OptionId::help:
      line.action = CommandLine::Action::help;
      return true;
    case OptionId::version:
      line.action = CommandLine::Action::version;
      return true;
  }
  return false;
}

bool isDiskDigit(char c) { return c >= '1' && c <= '3'; }

}  // namespace

CommandLine parseCommandLine(std::span<char* const> args, bool (*namesFile)(const char*)) {
  CommandLine line;
  std::size_t next = 0;
  for (; next < args.size(); ++next) {
    const char* arg = args[next];
    // The first argument that is no option is the first image; "-" alone is a name too.
    if (arg[0] != '-' || arg[1] == '\0') {
      break;
    }
    if (std::strcmp(arg, "--") == 0) {
      ++next;
      break;
    }
    if (arg[1] == '-') {
      // --name, --name=VALUE, or --name VALUE for an option that takes one.
      const std::string_view text(arg + 2);
      const std::size_t equals = text.find('=');
      const std::string_view written(arg, 2 + std::min(equals, text.size()));
      const OptionRow* option = findLong(text.substr(0, equals));
      if (option == nullptr) {
        return refused(CommandLine::Fault::unknownOption, written, false);
      }
      const char* value = nullptr;
      if (equals != std::string_view::npos) {
        if (!option->takesValue) {
          return refused(CommandLine::Fault::unexpectedValue, written, false);
        }
        value = arg + 2 + equals + 1;
      } else if (option->takesValue && next + 1 < args.size()) {
        value = args[++next];
      }
      if (option->takesValue && (value == nullptr || *value == '\0')) {
        return refused(CommandLine::Fault::missingValue, written, false);
      }
      if (apply(line, *option, value)) {
        return line;
      }
      continue;
    }
    // Letters after one dash: -h, -dDIR, -d DIR, or several, as -hd DIR.
    for (const char* letter = arg + 1; *letter != '\0'; ++letter) {
      const OptionRow* option = findShort(*letter);
      if (option == nullptr) {
        return refused(CommandLine::Fault::unknownOption, {letter, 1}, true);
      }
      const char* value = nullptr;
      if (option->takesValue) {
        value = letter[1] != '\0' ? letter + 1 : next + 1 < args.size() ? args[++next] : nullptr;
        if (value == nullptr || *value == '\0') {
          return refused(CommandLine::Fault::missingValue, {letter, 1}, true);
        }
      }
      if (apply(line, *option, value)) {
        return line;
      }
      if (value != nullptr) {
        break;  // the value took the rest of the argument
      }
    }
  }
  const std::span<char* const> operands = args.subspan(next);
  if (operands.empty()) {
    return line;
  }
  line.images = operands;
  if (operands.size() >= 2) {
    const char* last = operands.back();
    const bool diskDigit = isDiskDigit(last[0]) && last[1] == '\0';
    if (diskDigit || !namesFile(last)) {
      // Only the first character counts: "2nd" is disk 2.
      line.diskNo = static_cast<unsigned char>(last[0]) - '0';
      line.images = operands.first(operands.size() - 1);
      if (!isDiskDigit(last[0]) || line.images.size() > 1) {
        line.diskNo = 0;
        line.images = {};
        return line;
      }
    }
  }
  line.action = CommandLine::Action::cut;
  return line;
}

}  // namespace d88cut
