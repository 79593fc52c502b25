// The option parser both programs use, on a table of its own; then
// d88cut's command line: which arguments are options, images and a DiskNo,
// and what is refused. Each read from tables of cases; the files that
// exist are a list the test gives.
#include "command_line.h"

#include <gtest/gtest.h>

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "options.h"
#include "test_support.h"

namespace {

using d88cut::CommandLine;
using Action = CommandLine::Action;
using Fault = CommandLine::Fault;
using d88cut::DiskPart;

// The names that exist, for the rule that an existing file is an image.
bool existing(const char* name) {
  const std::string text = name;
  return text == "a.d88" || text == "b.d88" || text == "2nd" || text == "1" || text == "-h";
}

// The images as the command line gives them, as on POSIX systems.
bool asGiven(std::span<char*> images, std::span<char*>& expanded) {
  expanded = images;
  return true;
}

// A command line and what it must give.
struct Case {
  std::vector<std::string> args;
  Action action;
  std::vector<std::string> images;
  int diskNo;
  const char* directory;
  Fault fault = Fault::none;
};

// A command line as argv holds it; the parse points into it.
class Arguments {
 public:
  explicit Arguments(std::vector<std::string> args) : words(std::move(args)) {
    for (std::string& word : words) {
      pointers.push_back(word.data());
    }
  }
  [[nodiscard]] CommandLine parse(bool (*expand)(std::span<char*>, std::span<char*>&) = asGiven) const {
    return d88cut::parseCommandLine(pointers, existing, expand);
  }
  [[nodiscard]] std::span<char* const> get() const { return pointers; }

 private:
  std::vector<std::string> words;
  mutable std::vector<char*> pointers;  // a parse gathers the images at its front
};

// --- the option parser ------------------------------------------------------------

enum class TestOption { all, output, level, quiet };

// clang-format off
constexpr d88cut::OptionRow<TestOption> kTestOptions[] = {
    {'a',  "all",    nullptr, TestOption::all},
    {'o',  "output", "FILE",  TestOption::output},
    {'\0', "level",  "N",     TestOption::level},
    {'\0', "quiet",  nullptr, TestOption::quiet},
};
// clang-format on

std::string faultName(d88cut::OptionFault fault) {
  switch (fault) {
    case d88cut::OptionFault::unknown:
      return "unknown";
    case d88cut::OptionFault::missingValue:
      return "missingValue";
    case d88cut::OptionFault::emptyValue:
      return "emptyValue";
    case d88cut::OptionFault::unexpectedValue:
      return "unexpectedValue";
  }
  return "?";
}

// Each step of a parse in a word: "all", "output=VALUE"; "3:NAME", an
// operand and its place; a fault, its option as written and, for a known
// option, the name of its value (a flag's is "-").
std::vector<std::string> steps(const std::vector<std::string>& words, d88cut::Operands operands) {
  const Arguments args(words);
  d88cut::OptionParser<TestOption> parser(kTestOptions, args.get(), operands);
  std::vector<std::string> said;
  // A parse ends: more steps than arguments and letters would be a fault.
  for (int i = 0; i < 64; ++i) {
    const d88cut::ParsedArgument<TestOption> arg = parser.next();
    if (arg.kind == d88cut::ArgumentKind::end) {
      return said;
    }
    if (arg.kind == d88cut::ArgumentKind::operand) {
      EXPECT_EQ(arg.operand, args.get()[arg.index]);
      said.push_back(std::to_string(arg.index) + ":" + arg.operand);
    } else if (arg.kind == d88cut::ArgumentKind::systemHelp) {
      said.emplace_back("systemHelp");
    } else if (arg.kind == d88cut::ArgumentKind::option) {
      said.push_back(std::string(arg.option->longName) + (arg.value != nullptr ? std::string("=") + arg.value : ""));
      EXPECT_EQ(arg.value != nullptr, arg.option->valueName != nullptr) << said.back();
    } else {
      std::string fault = faultName(arg.fault) + " " + (arg.shortOption ? "-" : "") + std::string(arg.written);
      if (arg.option != nullptr) {
        fault += std::string(" (") + (arg.option->valueName != nullptr ? arg.option->valueName : "-") + ")";
      }
      said.push_back(fault);
    }
  }
  ADD_FAILURE() << "the parse does not end";
  return said;
}

struct ParserCase {
  std::vector<std::string> args;
  std::vector<std::string> afterOptions;  // the steps when the first operand ends the options
  std::vector<std::string> amongOptions;  // when operands stand anywhere; none: the same
};

TEST(OptionParserTest, ReadsEachFormOfAnOption) {
  const std::vector<std::string> same;
  const ParserCase cases[] = {
      {{}, {}, same},
      // A value after '=' or as the next argument, whatever it looks like.
      {{"--output=out", "a"}, {"output=out", "1:a"}, same},
      {{"--output", "out", "a"}, {"output=out", "2:a"}, same},
      {{"--output=a=b"}, {"output=a=b"}, same},
      {{"--output", "--all"}, {"output=--all"}, same},
      {{"--level", "-"}, {"level=-"}, same},
      {{"-o", "out"}, {"output=out"}, same},
      {{"-oout"}, {"output=out"}, same},
      {{"-o", "-a"}, {"output=-a"}, same},
      // Letters together: a value takes the rest of the argument, or the next.
      {{"-aa"}, {"all", "all"}, same},
      {{"-ao", "out", "a"}, {"all", "output=out", "2:a"}, same},
      {{"-aoout"}, {"all", "output=out"}, same},
      {{"-oa"}, {"output=a"}, same},
      {{"--all", "--quiet", "--level=2"}, {"all", "quiet", "level=2"}, same},
      // `--` ends the options; "-" alone is an operand.
      {{"--", "--all", "-"}, {"1:--all", "2:-"}, same},
      {{"--all", "--", "--"}, {"all", "2:--"}, same},
      {{"-", "--all"}, {"0:-", "1:--all"}, {"0:-", "all"}},
      // Options after an operand.
      {{"a", "--all", "-o", "x"}, {"0:a", "1:--all", "2:-o", "3:x"}, {"0:a", "all", "output=x"}},
      {{"a", "--output", "b", "c"}, {"0:a", "1:--output", "2:b", "3:c"}, {"0:a", "output=b", "3:c"}},
      {{"a", "--", "--all", "b"}, {"0:a", "1:--", "2:--all", "3:b"}, {"0:a", "2:--all", "3:b"}},
      {{"a", "--bogus"}, {"0:a", "1:--bogus"}, {"0:a", "unknown --bogus"}},
  };
  for (const ParserCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    EXPECT_EQ(steps(c.args, d88cut::Operands::afterOptions), c.afterOptions);
    EXPECT_EQ(steps(c.args, d88cut::Operands::amongOptions), c.amongOptions.empty() ? c.afterOptions : c.amongOptions);
  }
}

TEST(OptionParserTest, AFaultNamesTheOptionAndEndsTheParse) {
  const std::pair<std::vector<std::string>, std::vector<std::string>> cases[] = {
      {{"--output"}, {"missingValue --output (FILE)"}},
      {{"-o"}, {"missingValue -o (FILE)"}},
      {{"-ao"}, {"all", "missingValue -o (FILE)"}},
      {{"--output="}, {"emptyValue --output (FILE)"}},
      {{"--output", ""}, {"emptyValue --output (FILE)"}},
      {{"-o", "", "a"}, {"emptyValue -o (FILE)"}},
      {{"--all=1"}, {"unexpectedValue --all (-)"}},
      {{"--quiet=", "a"}, {"unexpectedValue --quiet (-)"}},
      {{"--bogus"}, {"unknown --bogus"}},
      {{"--bogus=1"}, {"unknown --bogus"}},
      // Long names are whole and as written: no abbreviations, no other case.
      {{"--out=x"}, {"unknown --out"}},
      {{"--ALL"}, {"unknown --ALL"}},
      {{"-x"}, {"unknown -x"}},
      {{"-ax", "--all"}, {"all", "unknown -x"}},
      // A long-only option has no letter.
      {{"-q"}, {"unknown -q"}},
      {{"--bogus", "--all", "a"}, {"unknown --bogus"}},
  };
  for (const auto& [args, said] : cases) {
    SCOPED_TRACE(testing::PrintToString(args));
    EXPECT_EQ(steps(args, d88cut::Operands::afterOptions), said);
    EXPECT_EQ(steps(args, d88cut::Operands::amongOptions), said);
  }
}

// --- d88cut's command line ---------------------------------------------------------

// The images are handed on as given (as a POSIX shell expanded them), or
// by `expand`.
void expectParsed(const std::vector<Case>& cases, bool (*expand)(std::span<char*>, std::span<char*>&) = asGiven) {
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const Arguments args(c.args);
    const CommandLine line = args.parse(expand);
    EXPECT_EQ(line.action, c.action);
    EXPECT_EQ(line.fault, c.fault);
    EXPECT_EQ(std::vector<std::string>(line.images.begin(), line.images.end()), c.images);
    EXPECT_EQ(line.diskNo, c.diskNo);
    EXPECT_STREQ(line.directory, c.directory);
  }
}

TEST(CommandLineTest, ImagesAndDiskNo) {
  expectParsed({
      {{"a.d88"}, Action::cut, {"a.d88"}, 0, nullptr},
      {{"a.d88", "2"}, Action::cut, {"a.d88"}, 2, nullptr},
      // Only the first character of a DiskNo counts, when it names no file.
      {{"a.d88", "2x"}, Action::cut, {"a.d88"}, 2, nullptr},
      {{"a.d88", "3rd"}, Action::cut, {"a.d88"}, 3, nullptr},
      // A name that exists is an image, whatever it starts with.
      {{"a.d88", "2nd"}, Action::cut, {"a.d88", "2nd"}, 0, nullptr},
      {{"a.d88", "b.d88"}, Action::cut, {"a.d88", "b.d88"}, 0, nullptr},
      {{"a.d88", "b.d88", "a.d88"}, Action::cut, {"a.d88", "b.d88", "a.d88"}, 0, nullptr},
      // One character 1-3 is a DiskNo even where a file of that name exists.
      {{"a.d88", "1"}, Action::cut, {"a.d88"}, 1, nullptr},
      // Alone, any name is an image.
      {{"2"}, Action::cut, {"2"}, 0, nullptr},
      {{"missing.d88"}, Action::cut, {"missing.d88"}, 0, nullptr},
      // A DiskNo not 1-3, a DiskNo beside several images, no image.
      {{}, Action::usage, {}, 0, nullptr, Fault::noImage},
      {{"a.d88", "0"}, Action::usage, {}, 0, nullptr, Fault::badDiskNo},
      {{"a.d88", "4"}, Action::usage, {}, 0, nullptr, Fault::badDiskNo},
      {{"a.d88", "x"}, Action::usage, {}, 0, nullptr, Fault::badDiskNo},
      {{"a.d88", ""}, Action::usage, {}, 0, nullptr, Fault::badDiskNo},
      {{"a.d88", "missing.d88"}, Action::usage, {}, 0, nullptr, Fault::badDiskNo},
      {{"a.d88", "b.d88", "2"}, Action::usage, {}, 0, nullptr, Fault::diskNoWithImages},
      {{"a.d88", "b.d88", "2nd-missing"}, Action::usage, {}, 0, nullptr, Fault::diskNoWithImages},
      {{"-d", "out"}, Action::usage, {}, 0, "out", Fault::noImage},
  });
}

TEST(CommandLineTest, Options) {
  expectParsed({
      {{"-d", "out", "a.d88"}, Action::cut, {"a.d88"}, 0, "out"},
      {{"-dout", "a.d88"}, Action::cut, {"a.d88"}, 0, "out"},
      {{"--directory=out", "a.d88", "2"}, Action::cut, {"a.d88"}, 2, "out"},
      {{"--directory", "out", "a.d88"}, Action::cut, {"a.d88"}, 0, "out"},
      // The value of -d is the next argument, whatever it looks like.
      {{"-d", "-h", "a.d88"}, Action::cut, {"a.d88"}, 0, "-h"},
      // The last -d wins.
      {{"-d", "one", "-d", "two", "a.d88"}, Action::cut, {"a.d88"}, 0, "two"},
      {{"-h"}, Action::help, {}, 0, nullptr},
      {{"--help", "a.d88"}, Action::help, {}, 0, nullptr},
      {{"--version"}, Action::version, {}, 0, nullptr},
      // Letters together: -h settles the run before -d is read.
      {{"-hd"}, Action::help, {}, 0, nullptr},
      {{"-d", "out", "--version", "--bogus"}, Action::version, {}, 0, "out"},
      // `--` ends the options; an image does not.
      {{"--", "-h"}, Action::cut, {"-h"}, 0, nullptr},
      {{"--", "-h", "2"}, Action::cut, {"-h"}, 2, nullptr},
      {{"--", "--"}, Action::cut, {"--"}, 0, nullptr},
      {{"a.d88", "-h"}, Action::help, {}, 0, nullptr},
      {{"a.d88", "-d", "out"}, Action::cut, {"a.d88"}, 0, "out"},
      // "-" alone is a name.
      {{"-"}, Action::cut, {"-"}, 0, nullptr},
  });
}

TEST(CommandLineTest, WrongOptionsAreNamed) {
  struct Refusal {
    std::vector<std::string> args;
    Fault fault;
    std::string option;
    bool shortOption;
  };
  const Refusal cases[] = {
      {{"--bogus", "a.d88"}, Fault::unknownOption, "--bogus", false},
      {{"--bogus=1", "a.d88"}, Fault::unknownOption, "--bogus", false},
      // Long names are whole: no abbreviations.
      {{"--dir=out", "a.d88"}, Fault::unknownOption, "--dir", false},
      {{"--HELP"}, Fault::unknownOption, "--HELP", false},
      {{"-x", "a.d88"}, Fault::unknownOption, "x", true},
      {{"-xh"}, Fault::unknownOption, "x", true},
      {{"-d"}, Fault::missingValue, "d", true},
      {{"-d", ""}, Fault::missingValue, "d", true},
      {{"--directory"}, Fault::missingValue, "--directory", false},
      {{"--directory="}, Fault::missingValue, "--directory", false},
      {{"--help=yes"}, Fault::unexpectedValue, "--help", false},
      {{"--version=", "a.d88"}, Fault::unexpectedValue, "--version", false},
      // An option before --help that is wrong is what is said.
      {{"--bogus", "--help"}, Fault::unknownOption, "--bogus", false},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const Arguments args(c.args);
    const CommandLine line = args.parse();
    EXPECT_EQ(line.action, Action::usage);
    EXPECT_EQ(line.fault, c.fault);
    EXPECT_EQ(std::string(line.option), c.option);
    EXPECT_EQ(line.shortOption, c.shortOption);
    EXPECT_TRUE(line.images.empty());
  }
}

// What a command line chooses: the images, and the disks of each taken
// and as what, from --disk and --as or from the DiskNo they stand for.
struct ChoiceCase {
  std::vector<std::string> args;
  std::vector<std::string> images;
  int diskNo;
  int disk;
  DiskPart as;
  const char* directory;
};

TEST(CommandLineTest, OptionsStandAnywhereAndChooseTheDisks) {
  const ChoiceCase cases[] = {
      {{"a.d88"}, {"a.d88"}, 0, 0, DiskPart::none, nullptr},
      // Options after the images, and between them, in every form.
      {{"a.d88", "-d", "out"}, {"a.d88"}, 0, 0, DiskPart::none, "out"},
      {{"a.d88", "--directory=out", "b.d88"}, {"a.d88", "b.d88"}, 0, 0, DiskPart::none, "out"},
      {{"a.d88", "-dout", "b.d88", "--disk", "2"}, {"a.d88", "b.d88"}, 0, 2, DiskPart::none, "out"},
      // A DiskNo is the last image argument, wherever the options stand.
      {{"a.d88", "2", "-d", "out"}, {"a.d88"}, 2, 1, DiskPart::part2, "out"},
      {{"-d", "out", "a.d88", "3rd"}, {"a.d88"}, 3, 1, DiskPart::part3, "out"},
      // --disk and --as.
      {{"--disk", "2", "a.d88"}, {"a.d88"}, 0, 2, DiskPart::none, nullptr},
      {{"--disk=64", "a.d88"}, {"a.d88"}, 0, 64, DiskPart::none, nullptr},
      {{"--disk=2", "--as", "1", "a.d88"}, {"a.d88"}, 0, 2, DiskPart::part1, nullptr},
      {{"a.d88", "b.d88", "--as=2"}, {"a.d88", "b.d88"}, 0, 0, DiskPart::part2, nullptr},
      {{"--as", "3", "a.d88"}, {"a.d88"}, 0, 0, DiskPart::part3, nullptr},
      // The last --disk or --as wins.
      {{"--disk", "3", "--disk", "1", "--as", "1", "--as", "2", "a.d88"}, {"a.d88"}, 0, 1, DiskPart::part2, nullptr},
      // A DiskNo is the choice it stands for: 1 is --as 1; 2 and 3 are
      // --disk 1 --as 2 and --disk 1 --as 3.
      {{"a.d88", "1"}, {"a.d88"}, 1, 0, DiskPart::part1, nullptr},
      {{"a.d88", "2"}, {"a.d88"}, 2, 1, DiskPart::part2, nullptr},
      {{"a.d88", "3"}, {"a.d88"}, 3, 1, DiskPart::part3, nullptr},
      // After `--` every argument is an image, named like an option or not;
      // the last may still be a DiskNo.
      {{"--", "-h"}, {"-h"}, 0, 0, DiskPart::none, nullptr},
      {{"a.d88", "--", "--disk", "-h"}, {"a.d88", "--disk", "-h"}, 0, 0, DiskPart::none, nullptr},
      {{"--disk", "1", "--", "--as", "a.d88"}, {"--as", "a.d88"}, 0, 1, DiskPart::none, nullptr},
      {{"-d", "out", "--", "-h", "2"}, {"-h"}, 2, 1, DiskPart::part2, "out"},
      {{"--", "-d", "a.d88"}, {"-d", "a.d88"}, 0, 0, DiskPart::none, nullptr},
  };
  for (const ChoiceCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const Arguments args(c.args);
    const CommandLine line = args.parse();
    EXPECT_EQ(line.action, Action::cut);
    EXPECT_EQ(line.fault, Fault::none);
    EXPECT_EQ(std::vector<std::string>(line.images.begin(), line.images.end()), c.images);
    EXPECT_EQ(line.diskNo, c.diskNo);
    EXPECT_EQ(line.choice.disk, c.disk);
    EXPECT_EQ(line.choice.as, c.as);
    EXPECT_STREQ(line.directory, c.directory);
  }
}

TEST(CommandLineTest, EachWrongArgumentIsNamed) {
  struct Refusal {
    std::vector<std::string> args;
    Fault fault;
    const char* argument;  // the DiskNo or the value at fault
    int diskNo;
  };
  const Refusal cases[] = {
      {{}, Fault::noImage, nullptr, 0},
      {{"--disk", "2", "-d", "out"}, Fault::noImage, nullptr, 0},
      {{"--"}, Fault::noImage, nullptr, 0},
      // A DiskNo not 1-3, named whole as it was given.
      {{"a.d88", "4"}, Fault::badDiskNo, "4", 0},
      {{"a.d88", "0th"}, Fault::badDiskNo, "0th", 0},
      {{"a.d88", "missing.d88", "-d", "out"}, Fault::badDiskNo, "missing.d88", 0},
      {{"a.d88", "b.d88", "x"}, Fault::badDiskNo, "x", 0},
      {{"a.d88", "b.d88", "2"}, Fault::diskNoWithImages, nullptr, 0},
      {{"a.d88", "--", "--as", "3"}, Fault::diskNoWithImages, nullptr, 0},
      // A DiskNo stands for a choice of its own: neither --disk nor --as goes with it.
      {{"--disk", "1", "a.d88", "2"}, Fault::diskNoWithChoice, nullptr, 2},
      {{"a.d88", "1", "--as", "1"}, Fault::diskNoWithChoice, nullptr, 1},
      {{"--as=3", "a.d88", "3rd"}, Fault::diskNoWithChoice, nullptr, 3},
      // Values of --disk and --as that are no disk they take.
      {{"--disk", "0", "a.d88"}, Fault::badDisk, "0", 0},
      {{"--disk", "65", "a.d88"}, Fault::badDisk, "65", 0},
      {{"a.d88", "--disk=x"}, Fault::badDisk, "x", 0},
      {{"--disk", "2x", "a.d88"}, Fault::badDisk, "2x", 0},
      {{"--disk", "-1", "a.d88"}, Fault::badDisk, "-1", 0},
      {{"--disk", "99999999999999999999", "a.d88"}, Fault::badDisk, "99999999999999999999", 0},
      {{"--disk", "--help", "a.d88"}, Fault::badDisk, "--help", 0},
      {{"--as", "0", "a.d88"}, Fault::badPart, "0", 0},
      {{"--as", "4", "a.d88"}, Fault::badPart, "4", 0},
      {{"--as=PART-1", "a.d88"}, Fault::badPart, "PART-1", 0},
      // The first wrong argument is the one named, before the images are looked at.
      {{"--as", "x", "--disk", "x"}, Fault::badPart, "x", 0},
      {{"a.d88", "b.d88", "2", "--disk=0"}, Fault::badDisk, "0", 0},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const Arguments args(c.args);
    const CommandLine line = args.parse();
    EXPECT_EQ(line.action, Action::usage);
    EXPECT_EQ(line.fault, c.fault);
    EXPECT_STREQ(line.argument, c.argument);
    EXPECT_EQ(line.diskNo, c.diskNo);
    EXPECT_TRUE(line.images.empty());
  }
  // Without a value, --disk and --as are named as any option is.
  for (const std::vector<std::string>& words :
       {std::vector<std::string>{"a.d88", "--disk"}, std::vector<std::string>{"--as=", "a.d88"}}) {
    SCOPED_TRACE(testing::PrintToString(words));
    const Arguments args(words);
    const CommandLine line = args.parse();
    EXPECT_EQ(line.fault, Fault::missingValue);
    EXPECT_EQ(std::string(line.option), words[0] == "a.d88" ? "--disk" : "--as");
  }
}

// On Windows, where no file can be named so, /? asks for the help wherever
// an option may stand; on POSIX systems it is a path like any other.
// A system on which "*.d88" matches a.d88 and b.d88, "a*" matches a.d88,
// "all*" more than fits, and nothing else matches anything.
bool expandTestPatterns(std::span<char*> images, std::span<char*>& expanded) {
  static std::array<char*, 16> room{};
  static std::array<char, 6> a = {'a', '.', 'd', '8', '8', '\0'};
  static std::array<char, 6> b = {'b', '.', 'd', '8', '8', '\0'};
  std::size_t count = 0;
  for (char* image : images) {
    const std::string_view pattern(image);
    if (pattern == "all*") {
      return false;
    }
    if (pattern == "*.d88") {
      room.at(count++) = a.data();
      room.at(count++) = b.data();
    } else {
      room.at(count++) = pattern == "a*" ? a.data() : image;
    }
  }
  expanded = std::span(room).first(count);
  return true;
}

// The images are expanded, never an option's value, and before the rule
// that tells a DiskNo from an image, as a POSIX shell expands them first.
TEST(CommandLineTest, TheImagesAreExpandedBeforeTheDiskNoIsTold) {
  const std::vector<Case> cases = {
      {{"*.d88"}, Action::cut, {"a.d88", "b.d88"}, 0, nullptr},
      {{"b.d88", "a*", "--", "*.d88"}, Action::cut, {"b.d88", "a.d88", "a.d88", "b.d88"}, 0, nullptr},
      {{"-d", "*.d88", "a*"}, Action::cut, {"a.d88"}, 0, "*.d88"},
      {{"none*"}, Action::cut, {"none*"}, 0, nullptr},
      {{"a*", "2"}, Action::cut, {"a.d88"}, 2, nullptr},
      {{"*.d88", "2"}, Action::usage, {}, 0, nullptr, Fault::diskNoWithImages},
      {{"a.d88", "none*"}, Action::usage, {}, 0, nullptr, Fault::badDiskNo},
      {{"a.d88", "all*"}, Action::usage, {}, 0, nullptr, Fault::tooManyMatches},
  };
  expectParsed(cases, expandTestPatterns);
}

TEST(CommandLineTest, SlashQuestionMarkIsHelpOnWindowsOnly) {
  const bool windows = testing_support::onWindows();
  const std::vector<std::string> same;
  const std::pair<std::vector<std::string>, std::vector<std::string>> parsed[] = {
      {{"/?"}, windows ? std::vector<std::string>{"systemHelp"} : std::vector<std::string>{"0:/?"}},
      {{"a", "/?", "--all"},
       windows ? std::vector<std::string>{"0:a", "systemHelp", "all"} : std::vector<std::string>{"0:a", "1:/?", "all"}},
      {{"--", "/?"}, {"1:/?"}},
      {{"-o", "/?"}, {"output=/?"}},
      {{"/??"}, {"0:/??"}},
      {{"-?"}, {"unknown -?"}},
  };
  for (const auto& [words, said] : parsed) {
    SCOPED_TRACE(testing::PrintToString(words));
    EXPECT_EQ(steps(words, d88cut::Operands::amongOptions), said);
  }
  const std::vector<Case> cases = {
      {{"/?"}, windows ? Action::help : Action::cut, windows ? same : std::vector<std::string>{"/?"}, 0, nullptr},
      {{"a.d88", "/?"},
       windows ? Action::help : Action::usage,
       {},
       0,
       nullptr,
       windows ? Fault::none : Fault::badDiskNo},
      {{"a.d88", "b.d88", "/?", "--bogus"},
       windows ? Action::help : Action::usage,
       {},
       0,
       nullptr,
       windows ? Fault::none : Fault::unknownOption},
      {{"-d", "/?", "a.d88"}, Action::cut, {"a.d88"}, 0, "/?"},
      {{"--", "/?"}, Action::cut, {"/?"}, 0, nullptr},
  };
  expectParsed(cases);
}

}  // namespace
