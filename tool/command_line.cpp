// The parse of d88cut's command line: the options by their table, then the
// rule that tells a DiskNo from an image.
#include "command_line.h"

namespace d88cut {

namespace {

using Argument = ParsedArgument<OptionId>;

CommandLine refused(const Argument& fault) {
  CommandLine line;
  switch (fault.fault) {
    case OptionFault::unknown:
      line.fault = CommandLine::Fault::unknownOption;
      break;
    case OptionFault::missingValue:
    case OptionFault::emptyValue:
      line.fault = CommandLine::Fault::missingValue;
      break;
    case OptionFault::unexpectedValue:
      line.fault = CommandLine::Fault::unexpectedValue;
      break;
  }
  line.option = fault.written;
  line.shortOption = fault.shortOption;
  return line;
}

// Takes in what an option says; true when it settles the run (--help,
// --version), so that nothing after it is read.
bool apply(CommandLine& line, const OptionRow<OptionId>& option, const char* value) {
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
  std::span<char* const> operands;
  OptionParser<OptionId> parser(kOptions, args, Operands::afterOptions);
  for (Argument arg = parser.next(); arg.kind != ArgumentKind::end; arg = parser.next()) {
    if (arg.kind == ArgumentKind::fault) {
      return refused(arg);
    }
    if (arg.kind == ArgumentKind::operand) {
      // The first image ends the options: the rest are images and a DiskNo.
      operands = args.subspan(arg.index);
      break;
    }
    if (apply(line, *arg.option, arg.value)) {
      return line;
    }
  }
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
