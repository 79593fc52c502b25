// The parse of d88cut's command line: the options by their table, then the
// rule that tells a DiskNo from an image.
#include "command_line.h"

#include "d88_format.h"

namespace d88cut {

namespace {

using Argument = ParsedArgument<OptionId>;

// A command line refused: what was read before the fault stays, but no image.
CommandLine& refuse(CommandLine& line, CommandLine::Fault fault, const char* argument = nullptr) {
  line.action = CommandLine::Action::usage;
  line.fault = fault;
  line.argument = argument;
  line.images = {};
  return line;
}

CommandLine& refuseOption(CommandLine& line, const Argument& fault) {
  switch (fault.fault) {
    case OptionFault::unknown:
      refuse(line, CommandLine::Fault::unknownOption);
      break;
    case OptionFault::missingValue:
    case OptionFault::emptyValue:
      refuse(line, CommandLine::Fault::missingValue);
      break;
    case OptionFault::unexpectedValue:
      refuse(line, CommandLine::Fault::unexpectedValue);
      break;
  }
  line.option = fault.written;
  line.shortOption = fault.shortOption;
  return line;
}

// Takes in what an option says; true when it settles the run (--help,
// --version, or a value that is wrong), so that nothing after it is read.
bool apply(CommandLine& line, const OptionRow<OptionId>& option, const char* value) {
  switch (option.id) {
    case OptionId::directory:
      line.directory = value;
      return false;
    case OptionId::disk: {
      const int disk = numberIn(value, 1, d88::kMaxDisks);
      if (disk < 0) {
        refuse(line, CommandLine::Fault::badDisk, value);
        return true;
      }
      line.choice.disk = disk;
      return false;
    }
    case OptionId::as: {
      const DiskPart part = partNumbered(numberIn(value, 1, 3));
      if (part == DiskPart::none) {
        refuse(line, CommandLine::Fault::badPart, value);
        return true;
      }
      line.choice.as = part;
      return false;
    }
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

CommandLine parseCommandLine(std::span<char*> args, bool (*namesFile)(const char*),
                             bool (*expand)(std::span<char*>, std::span<char*>&)) {
  CommandLine line;
  std::size_t operands = 0;
  OptionParser<OptionId> parser(kOptions, args, Operands::amongOptions);
  for (Argument arg = parser.next(); arg.kind != ArgumentKind::end; arg = parser.next()) {
    if (arg.kind == ArgumentKind::fault) {
      return refuseOption(line, arg);
    }
    if (arg.kind == ArgumentKind::systemHelp) {
      line.action = CommandLine::Action::help;
      return line;
    }
    if (arg.kind == ArgumentKind::operand) {
      // Never past the operand, which the parser has read.
      args[operands++] = args[arg.index];
    } else if (apply(line, *arg.option, arg.value)) {
      return line;
    }
  }
  if (operands == 0) {
    return refuse(line, CommandLine::Fault::noImage);
  }
  std::span<char*> images;
  if (!expand(args.first(operands), images)) {
    return refuse(line, CommandLine::Fault::tooManyMatches);
  }
  line.images = images;
  operands = images.size();
  if (operands >= 2) {
    const char* last = line.images.back();
    const bool diskDigit = isDiskDigit(last[0]) && last[1] == '\0';
    if (diskDigit || !namesFile(last)) {
      if (!isDiskDigit(last[0])) {
        return refuse(line, CommandLine::Fault::badDiskNo, last);
      }
      if (operands > 2) {
        return refuse(line, CommandLine::Fault::diskNoWithImages);
      }
      // Only the first character counts: "2nd" is disk 2.
      const int diskNo = static_cast<unsigned char>(last[0]) - '0';
      if (line.choice.disk != 0 || line.choice.as != DiskPart::none) {
        line.diskNo = diskNo;
        return refuse(line, CommandLine::Fault::diskNoWithChoice);
      }
      line.diskNo = diskNo;
      line.choice = choiceOfDiskNo(diskNo);
      line.images = line.images.first(1);
    }
  }
  line.action = CommandLine::Action::cut;
  return line;
}

}  // namespace d88cut
