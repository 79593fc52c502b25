// d88cut's command line: which arguments are options, images and a DiskNo,
// and what is refused, read from tables of cases; the files that exist are
// a list the test gives.
#include "command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using d88cut::CommandLine;
using Action = CommandLine::Action;
using Fault = CommandLine::Fault;

// The names that exist, for the rule that an existing file is an image.
bool existing(const char* name) {
  const std::string text = name;
  return text == "a.d88" || text == "b.d88" || text == "2nd" || text == "1" || text == "-h";
}

// A command line and what it must give.
struct Case {
  std::vector<std::string> args;
  Action action;
  std::vector<std::string> images;
  int diskNo;
  const char* directory;
};

// A command line as argv holds it; the parse points into it.
class Arguments {
 public:
  explicit Arguments(std::vector<std::string> args) : words(std::move(args)) {
    for (std::string& word : words) {
      pointers.push_back(word.data());
    }
  }
  [[nodiscard]] CommandLine parse() const { return d88cut::parseCommandLine(pointers, existing); }

 private:
  std::vector<std::string> words;
  std::vector<char*> pointers;
};

void expectParsed(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const Arguments args(c.args);
    const CommandLine line = args.parse();
    EXPECT_EQ(line.action, c.action);
    EXPECT_EQ(line.fault, Fault::none);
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
      {{}, Action::usage, {}, 0, nullptr},
      {{"a.d88", "0"}, Action::usage, {}, 0, nullptr},
      {{"a.d88", "4"}, Action::usage, {}, 0, nullptr},
      {{"a.d88", "x"}, Action::usage, {}, 0, nullptr},
      {{"a.d88", ""}, Action::usage, {}, 0, nullptr},
      {{"a.d88", "missing.d88"}, Action::usage, {}, 0, nullptr},
      {{"a.d88", "b.d88", "2"}, Action::usage, {}, 0, nullptr},
      {{"a.d88", "b.d88", "2nd-missing"}, Action::usage, {}, 0, nullptr},
      {{"-d", "out"}, Action::usage, {}, 0, "out"},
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
      // `--` ends the options; so does the first image.
      {{"--", "-h"}, Action::cut, {"-h"}, 0, nullptr},
      {{"--", "-h", "2"}, Action::cut, {"-h"}, 2, nullptr},
      {{"--", "--"}, Action::cut, {"--"}, 0, nullptr},
      {{"a.d88", "-h"}, Action::cut, {"a.d88", "-h"}, 0, nullptr},
      {{"a.d88", "-d", "out"}, Action::usage, {}, 0, nullptr},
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

}  // namespace
