// End to end: the built d88cut, run in a fresh directory on built images;
// every byte it prints and writes is compared.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "d88_image_builder.h"
#include "disk_set.h"
#include "test_support.h"

namespace {

using disk_set::kPart1;
using disk_set::kPart2;
using disk_set::kPart3;
using fixture::Bytes;
using fixture::Disk;
using testing_support::sameBytes;

const std::string kUsage = "Usage: d88cut [d88file] (DiskNo.)\n";
const std::string kTryHelp = "Try 'd88cut --help' for more information.\n";

class D88cutTest : public ::testing::Test {
 protected:
  void SetUp() override { std::filesystem::create_directory(work()); }

  [[nodiscard]] std::filesystem::path work() const { return scratch / "work"; }

  std::string writeImage(const std::vector<Disk>& disks) {
    fixture::writeFile(scratch / "image.d88", fixture::image(disks));
    return (scratch / "image.d88").string();
  }

  testing_support::RunResult cut(const std::vector<std::string>& args, testing_support::RunOptions options = {}) {
    options.workingDir = work();
    return testing_support::run(D88CUT_PATH, "d88cut", args, options);
  }

  [[nodiscard]] std::map<std::string, Bytes> files() const { return testing_support::directoryContents(work()); }

  // Writes an image into the working directory, where a shell's *.d88
  // finds it; returns its bytes, for the files expected there after a cut.
  Bytes writeImageHere(const std::string& name, const std::vector<Disk>& disks) {
    Bytes bytes = fixture::image(disks);
    fixture::writeFile(work() / name, bytes);
    return bytes;
  }

  // Every file of `plan` as `disk` gives it, added to `into`.
  static void expectFiles(std::map<std::string, Bytes>& into, const Disk& disk,
                          const std::vector<disk_set::File>& plan) {
    for (const disk_set::File& file : plan) {
      into[file.name] = disk_set::contents(disk, file);
    }
  }

  testing_support::ScratchDir scratch;
};

Disk shuffled(Disk disk, unsigned seed) {
  fixture::shuffleSectors(disk, seed);
  return disk;
}

// --- the command line -----------------------------------------------------------

TEST_F(D88cutTest, BadArgumentsGiveTheUsageBeforeTheFileIsTouched) {
  const std::string image = writeImage({fixture::signedDisk(fixture::kPart1Signature, 1)});
  const std::string missing = (scratch / "missing.d88").string();
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{}, "d88cut: no image given\n"},
      {{image, "1", "x"}, "d88cut: DiskNo must be 1, 2 or 3, not 'x'\n"},
      {{image, "0"}, "d88cut: DiskNo must be 1, 2 or 3, not '0'\n"},
      {{image, "4"}, "d88cut: DiskNo must be 1, 2 or 3, not '4'\n"},
      {{image, "a"}, "d88cut: DiskNo must be 1, 2 or 3, not 'a'\n"},
      {{image, ""}, "d88cut: DiskNo must be 1, 2 or 3, not ''\n"},
      {{missing, "9"}, "d88cut: DiskNo must be 1, 2 or 3, not '9'\n"},
      {{missing, ""}, "d88cut: DiskNo must be 1, 2 or 3, not ''\n"},
  };
  const std::string after = kUsage + kTryHelp;
  for (const auto& [args, explanation] : cases) {
    SCOPED_TRACE(testing::PrintToString(args));
    const auto result = cut(args);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, explanation + after);
  }
  EXPECT_TRUE(files().empty());
  const auto named = testing_support::run(D88CUT_PATH, "./bin/cutter", {});
  EXPECT_EQ(named.err, "d88cut: no image given\nUsage: d88cut [d88file] (DiskNo.)\n" + kTryHelp);
}

TEST_F(D88cutTest, UnopenableFileGivesTheOpenFailure) {
  const std::pair<std::string, std::string> cases[] = {
      {(scratch / "missing.d88").string(), "No such file or directory"}};
  for (const auto& [path, reason] : cases) {
    SCOPED_TRACE(path);
    const auto result = cut({path});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "");
    std::string err = disk_set::kCannotOpen;
    err += "d88cut: cannot open " + path + ": ";
    err += reason + "\n";
    EXPECT_EQ(result.err, err);
  }
  // A folder stands for the images in it; this one holds only the working
  // directory.
  const std::string folder = scratch.path().string();
  const auto result = cut({folder});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "d88cut: note: " + folder +
                            ": 1 item passed over (subfolders and files that are no D88 image)\n"
                            "d88cut: no D88 image in the folder " +
                            folder + "\n");
}

TEST_F(D88cutTest, FileShorterThanAHeaderIsNoD88Image) {
  fixture::writeFile(scratch / "short.d88", Bytes(687, 0xF3));
  const auto result = cut({(scratch / "short.d88").string()});
  EXPECT_EQ(result.exitCode, 1) << "nothing of the set was cut";
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "d88cut: " + (scratch / "short.d88").string() +
                            " does not look like a D88 image: 687 bytes are fewer than a disk header's 688\n");
}

// --- several images, options, the folder --------------------------------------------

// What a shell makes of `d88cut *.d88`, or two images dropped on the
// program together: each image is cut in turn, named before its lines.
TEST_F(D88cutTest, SeveralImagesAreCutInTurn) {
  const Disk first = fixture::signedDisk(fixture::kPart1Signature, 1);
  const Disk second = fixture::signedDisk(fixture::kPart2Signature, 2);
  const Disk third = fixture::signedDisk(fixture::kPart1Signature, 1);  // another dump of the first
  const std::map<std::string, Bytes> images = {
      {"1.d88", writeImageHere("1.d88", {first})},
      {"2.d88", writeImageHere("2.d88", {second})},
      {"3.d88", writeImageHere("3.d88", {third, fixture::signedDisk(fixture::kPart3Signature, 4)})},
  };
  const std::string part1 = kPart1 + disk_set::cuttingLines(disk_set::part1Files());
  const std::string part2 = kPart2 + disk_set::cuttingLines(disk_set::part2Files());

  auto result = cut({"1.d88", "2.d88"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.out, "==> 1.d88 <==\n" + part1 + "\n==> 2.d88 <==\n" + part2);
  EXPECT_EQ(result.err, "");
  std::map<std::string, Bytes> expected = images;
  expectFiles(expected, first, disk_set::part1Files());
  expectFiles(expected, second, disk_set::part2Files());
  EXPECT_TRUE(testing_support::sameFiles(expected, files()));

  result = cut({"1.d88", "2.d88", "3.d88"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.out, "==> 1.d88 <==\n" + part1 + "\n==> 2.d88 <==\n" + part2 + "\n==> 3.d88 <==\n" + part1 + kPart3);
  EXPECT_EQ(result.err, "");
  EXPECT_TRUE(testing_support::sameFiles(expected, files()));
}

// Windows shells hand `*` and `?` on as written: d88cut expands them in
// its images, in the byte order of the names' UTF-8 as a POSIX shell sorts
// them ("B" before "a", Japanese last), a name matched as a POSIX shell
// matches it but in either case of its letters, a folder among them a
// folder of images, "." and ".." never; one that matches nothing is named
// as it is, and an option's value is never expanded. Run from a command
// prompt too.
TEST_F(D88cutTest, WildcardsInTheImagesAreExpandedOnWindows) {
  if (!testing_support::onWindows()) {
    GTEST_SKIP() << "POSIX shells expand wildcards themselves";
  }
  const std::string japanese = "\xE3\x83\x87\xE3\x82\xA3\xE3\x82\xB9\xE3\x82\xAF.d88";  // ディスク.d88
  writeImageHere("a.d88", {fixture::signedDisk(fixture::kPart1Signature, 1)});
  writeImageHere("B.d88", {fixture::signedDisk(fixture::kPart2Signature, 2)});
  fixture::writeFile(work() / std::filesystem::path(std::u8string(japanese.begin(), japanese.end())),
                     fixture::image({fixture::signedDisk(fixture::kPart3Signature, 3)}));
  writeImageHere("c.txt", {fixture::signedDisk(fixture::kPart1Signature, 4)});
  writeImageHere("README", {});
  std::filesystem::create_directory(work() / "z.d88");
  fixture::writeFile(work() / "z.d88" / "x.d88", fixture::image({fixture::signedDisk(fixture::kPart1Signature, 5)}));
  const std::string zx = "z.d88\\x.d88";
  const char* comspec = std::getenv("ComSpec");
  const std::filesystem::path shell = comspec != nullptr ? comspec : "C:\\Windows\\System32\\cmd.exe";
  const std::string program = testing_support::utf8(std::filesystem::absolute(D88CUT_PATH).make_preferred());
  struct Case {
    std::vector<std::string> patterns;
    std::vector<std::string> images;  // what a POSIX shell would have given
  };
  const Case cases[] = {
      {{"*.d88"}, {"B.d88", "a.d88", "z.d88", japanese}},
      {{"?.d88", "z.d88\\*"}, {"B.d88", "a.d88", "z.d88", zx}},
      // A letter matches in either case; `?` is one character, never none;
      // `*.*` names with a dot only, as a POSIX shell takes it (not as DOS).
      {{"*.*"}, {"B.d88", "a.d88", "c.txt", "z.d88", japanese}},
      {{"?.D88", "*.d8?", "a?.d88"}, {"B.d88", "a.d88", "z.d88", "B.d88", "a.d88", "z.d88", japanese, "a?.d88"}},
      {{"z*\\x.d88", "none*.d88", "a.d88"}, {"z*\\x.d88", "none*.d88", "a.d88"}},
      {{"*.d88", "2"}, {"B.d88", "a.d88", "z.d88", japanese, "2"}},
      {{"a*", "2"}, {"a.d88", "2"}},
      {{".*"}, {".*"}},
  };
  int folder = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.patterns));
    // Each run writes into a folder of its own, which -d names.
    auto run = [&](const std::vector<std::string>& images, bool fromShell) {
      std::vector<std::string> args = {"-d", "out" + std::to_string(folder++)};
      args.insert(args.end(), images.begin(), images.end());
      testing_support::RunResult result;
      if (fromShell) {
        args.insert(args.begin(), {"/c", program});
        testing_support::RunOptions options;
        options.workingDir = work();
        result = testing_support::run(testing_support::utf8(shell), "cmd", args, options);
      } else {
        result = cut(args);
      }
      // A run that writes nothing makes no folder.
      const std::filesystem::path out = work() / args[args.size() - images.size() - 1];
      return std::pair(result, std::filesystem::exists(out) ? testing_support::directoryContents(out)
                                                            : std::map<std::string, Bytes>());
    };
    const auto [expected, expectedFiles] = run(c.images, false);
    EXPECT_FALSE(expected.out.empty() && expected.err.empty());
    for (const bool fromShell : {false, true}) {
      SCOPED_TRACE(fromShell ? "cmd /c" : "started with the patterns");
      const auto [result, written] = run(c.patterns, fromShell);
      EXPECT_EQ(result.exitCode, expected.exitCode);
      EXPECT_EQ(result.out, expected.out);
      EXPECT_EQ(result.err, expected.err);
      EXPECT_TRUE(testing_support::sameFiles(expectedFiles, written));
    }
  }
  // What matches nothing is named as given: "." and ".." are no match.
  const auto nothing = cut({".*", "none*.d88", "a.d88"});
  EXPECT_EQ(nothing.exitCode, 1);
  EXPECT_NE(nothing.err.find("d88cut: cannot open none*.d88: "), std::string::npos) << nothing.err;
  EXPECT_NE(nothing.err.find("d88cut: cannot open .*: "), std::string::npos) << nothing.err;
  // The folder -d names is taken as written: "ou?0" is no name Windows
  // makes, whatever folder it would match.
  const auto named = cut({"-d", "ou?0", "a.d88"});
  EXPECT_EQ(named.exitCode, 1);
  EXPECT_NE(named.err.find("ou?0"), std::string::npos) << named.err;
  // More paths than a run takes: refused before any image is read.
  const auto tooMany = cut(std::vector<std::string>(4097, "a*"));
  EXPECT_EQ(tooMany.exitCode, 1);
  EXPECT_EQ(tooMany.out, "");
  EXPECT_EQ(tooMany.err, "d88cut: the wildcards of one command line may match 4096 paths and 4 MiB of them in all\n" +
                             kUsage + kTryHelp);
}

// A last argument 1, 2 or 3 is a DiskNo; any other that names a file is an
// image; one that names none is a DiskNo by its first character. A DiskNo
// goes with one image only.
TEST_F(D88cutTest, ADiskNoIsToldFromAnImage) {
  const Disk first = fixture::signedDisk(fixture::kPart1Signature, 1);
  std::map<std::string, Bytes> images = {
      {"1.d88", writeImageHere("1.d88", {first})},
      {"2nd", writeImageHere("2nd", {fixture::signedDisk(fixture::kPart3Signature, 2)})},
      {"3", writeImageHere("3", {fixture::signedDisk(fixture::kPart2Signature, 3)})},
  };
  testing_support::expectRuns(
      [this](const std::vector<std::string>& args) { return cut(args); },
      {
          {{"1.d88", "2nd"},
           0,
           "==> 1.d88 <==\n" + kPart1 + disk_set::cuttingLines(disk_set::part1Files()) + "\n==> 2nd <==\n" + kPart3,
           ""},
          {{"1.d88", "3"}, 0, kPart3, ""},
          {{"1.d88", "3rd"}, 0, kPart3, ""},
          {{"1.d88", "2nd", "3"}, 1, "", "d88cut: a DiskNo goes with one image only\n" + kUsage + kTryHelp},
          {{"1.d88", "2nd", "3rd"}, 1, "", "d88cut: a DiskNo goes with one image only\n" + kUsage + kTryHelp},
          {{"1.d88", "2nd", "4th"}, 1, "", "d88cut: DiskNo must be 1, 2 or 3, not '4th'\n" + kUsage + kTryHelp},
      });
  expectFiles(images, first, disk_set::part1Files());
  EXPECT_TRUE(testing_support::sameFiles(images, files()));
}

// An image that cannot be opened is reported, and the next is still cut;
// the exit status tells that something failed.
TEST_F(D88cutTest, AnImageThatCannotBeOpenedDoesNotStopTheRun) {
  const Disk first = fixture::signedDisk(fixture::kPart1Signature, 1);
  const Disk second = fixture::signedDisk(fixture::kPart2Signature, 2);
  std::map<std::string, Bytes> expected = {
      {"1.d88", writeImageHere("1.d88", {first})}, {"2.d88", writeImageHere("2.d88", {second})}, {"folder/", {}}};
  std::filesystem::create_directory(work() / "folder");
  const std::string part1 = kPart1 + disk_set::cuttingLines(disk_set::part1Files());
  const std::string part2 = kPart2 + disk_set::cuttingLines(disk_set::part2Files());
  const std::string missing = disk_set::kCannotOpen + "d88cut: cannot open missing.d88: No such file or directory\n";
  // A folder stands for the images in it, and this one holds none.
  const std::string folder = "d88cut: no D88 image in the folder folder\n";
  const std::vector<std::string> args = {"missing.d88", "1.d88", "folder", "2.d88"};
  auto result = cut(args);
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.out, "==> 1.d88 <==\n" + part1 + "\n==> 2.d88 <==\n" + part2);
  EXPECT_EQ(result.err, missing + folder);
  expectFiles(expected, first, disk_set::part1Files());
  expectFiles(expected, second, disk_set::part2Files());
  EXPECT_TRUE(testing_support::sameFiles(expected, files()));

  testing_support::RunOptions merged;
  merged.mergeErrors = true;
  result = cut(args, merged);
  EXPECT_EQ(result.out, missing + "==> 1.d88 <==\n" + part1 + folder + "\n==> 2.d88 <==\n" + part2);
}

// Options are read as GNU tools read them; one that is wrong is named, and
// nothing is read or written.
TEST_F(D88cutTest, OptionsAreReadAsGnuToolsReadThem) {
  const std::map<std::string, Bytes> images = {
      {"-h", writeImageHere("-h", {fixture::signedDisk(fixture::kPart3Signature, 1)})}};
  const std::string tryHelp = "Try 'd88cut --help' for more information.\n";
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const Case refused[] = {
      {{"--bogus", "-h"}, "d88cut: unknown option '--bogus'\n" + kUsage + tryHelp},
      {{"-x", "-h"}, "d88cut: unknown option '-x'\n" + kUsage + tryHelp},
      {{"--directory"}, "d88cut: option '--directory' requires an argument\n" + kUsage + tryHelp},
      {{"-d"}, "d88cut: option '-d' requires an argument\n" + kUsage + tryHelp},
      {{"--version=2", "-h"}, "d88cut: option '--version' doesn't allow an argument\n" + kUsage + tryHelp},
      // -d takes "out" as its folder: there is no image.
      {{"-d", "out"}, "d88cut: no image given\n" + kUsage + tryHelp},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const auto result = cut(c.args);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, c.err);
  }
  const auto help = cut({"-h"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_EQ(help.out.rfind("Usage: d88cut [OPTION]... IMAGE... [DiskNo]\n", 0), 0u) << help.out;
  EXPECT_EQ(help.err, "");
  EXPECT_EQ(cut({"--help"}).out, help.out);
  EXPECT_EQ(cut({"--version"}).out, std::string("d88cut ") + D88CUT_VERSION + "\n");
  // `--` ends the options: "-h" is the image.
  const auto image = cut({"--", "-h"});
  EXPECT_EQ(image.exitCode, 0);
  EXPECT_EQ(image.out, kPart3);
  EXPECT_EQ(image.err, "");
  EXPECT_TRUE(testing_support::sameFiles(images, files()));
}

// Each wrong argument is said in one line, before the usage line and the
// hint; nothing is read or written. The usage line names the program
// d88cut however it was started.
TEST_F(D88cutTest, EachWrongArgumentIsExplainedBeforeTheUsageLine) {
  const std::map<std::string, Bytes> images = {
      {"1.d88", writeImageHere("1.d88", {fixture::signedDisk(fixture::kPart1Signature, 1)})},
      {"2.d88", writeImageHere("2.d88", {fixture::signedDisk(fixture::kPart2Signature, 2)})}};
  const std::string after = kUsage + kTryHelp;
  testing_support::expectRuns(
      [this](const std::vector<std::string>& args) { return cut(args); },
      {
          {{}, 1, "", "d88cut: no image given\n" + after},
          {{"--disk", "1", "--as", "1"}, 1, "", "d88cut: no image given\n" + after},
          {{"--"}, 1, "", "d88cut: no image given\n" + after},
          {{"1.d88", "4"}, 1, "", "d88cut: DiskNo must be 1, 2 or 3, not '4'\n" + after},
          {{"1.d88", "-d", "out", "0th"}, 1, "", "d88cut: DiskNo must be 1, 2 or 3, not '0th'\n" + after},
          {{"1.d88", "2.d88", "2"}, 1, "", "d88cut: a DiskNo goes with one image only\n" + after},
          {{"--disk", "1", "1.d88", "2"},
           1,
           "",
           "d88cut: a DiskNo cannot go with --disk or --as (DiskNo 2 is short for --disk 1 --as 2)\n" + after},
          {{"1.d88", "3", "--disk=1"},
           1,
           "",
           "d88cut: a DiskNo cannot go with --disk or --as (DiskNo 3 is short for --disk 1 --as 3)\n" + after},
          {{"1.d88", "1", "--as", "1"},
           1,
           "",
           "d88cut: a DiskNo cannot go with --disk or --as (DiskNo 1 is short for --as 1)\n" + after},
          {{"--disk", "0", "1.d88"}, 1, "", "d88cut: --disk N takes a disk of the image, 1-64: 0\n" + after},
          {{"1.d88", "--disk=65"}, 1, "", "d88cut: --disk N takes a disk of the image, 1-64: 65\n" + after},
          {{"--disk", "two", "1.d88"}, 1, "", "d88cut: --disk N takes a disk of the image, 1-64: two\n" + after},
          {{"--as", "4", "1.d88"}, 1, "", "d88cut: --as PART takes a disk of the set, 1-3: 4\n" + after},
          {{"1.d88", "--as=PART-1"}, 1, "", "d88cut: --as PART takes a disk of the set, 1-3: PART-1\n" + after},
          {{"1.d88", "--disk"}, 1, "", "d88cut: option '--disk' requires an argument\n" + after},
          {{"--as=", "1.d88"}, 1, "", "d88cut: option '--as' requires an argument\n" + after},
      });
  EXPECT_TRUE(testing_support::sameFiles(images, files()));
  // Started by its full path, as Explorer starts a program an image is dropped on.
  testing_support::RunOptions here;
  here.workingDir = work();
  const auto byPath = testing_support::run(D88CUT_PATH, D88CUT_PATH, {"1.d88", "2.d88", "3"}, here);
  EXPECT_EQ(byPath.exitCode, 1);
  EXPECT_EQ(byPath.out, "");
  EXPECT_EQ(byPath.err, "d88cut: a DiskNo goes with one image only\n" + after);
}

// Options may follow the images, and stand between them.
TEST_F(D88cutTest, OptionsMayStandAmongTheImages) {
  const Disk first = fixture::signedDisk(fixture::kPart1Signature, 1);
  const Disk second = fixture::signedDisk(fixture::kPart2Signature, 2);
  const Bytes one = writeImageHere("1.d88", {first});
  const Bytes two = writeImageHere("2.d88", {second});
  std::map<std::string, Bytes> inFolder;
  expectFiles(inFolder, first, disk_set::part1Files());
  const std::string part1 = kPart1 + disk_set::cuttingLines(disk_set::part1Files());
  const std::vector<std::vector<std::string>> ways = {{"1.d88", "-d", "out"}, {"1.d88", "--directory=out", "--sync"}};
  for (const std::vector<std::string>& args : ways) {
    SCOPED_TRACE(testing::PrintToString(args));
    std::filesystem::remove_all(work() / "out");
    const auto result = cut(args);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, part1);
    EXPECT_EQ(result.err, "");
    EXPECT_TRUE(testing_support::sameFiles({{"1.d88", one}, {"2.d88", two}, {"out/", {}}}, files()));
    EXPECT_TRUE(testing_support::sameFiles(inFolder, testing_support::directoryContents(work() / "out")));
  }
  std::filesystem::remove_all(work() / "out");
  const auto between = cut({"1.d88", "-d", "out", "2.d88"});
  EXPECT_EQ(between.exitCode, 0);
  EXPECT_EQ(between.out,
            "==> 1.d88 <==\n" + part1 + "\n==> 2.d88 <==\n" + kPart2 + disk_set::cuttingLines(disk_set::part2Files()));
  EXPECT_EQ(between.err, "");
  expectFiles(inFolder, second, disk_set::part2Files());
  EXPECT_TRUE(testing_support::sameFiles(inFolder, testing_support::directoryContents(work() / "out")));
  // An option after an image is still one: the help, and nothing cut.
  const auto help = cut({"1.d88", "--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_EQ(help.out.rfind("Usage: d88cut [OPTION]... IMAGE... [DiskNo]\n", 0), 0u) << help.out;
  EXPECT_EQ(help.err, "");
  EXPECT_TRUE(testing_support::sameFiles({{"1.d88", one}, {"2.d88", two}, {"out/", {}}}, files()));
}

// -d DIR: the files go to DIR, made when missing, and nothing else is
// written anywhere.
TEST_F(D88cutTest, TheFilesGoWhereDirectorySays) {
  const Disk disk = fixture::signedDisk(fixture::kPart1Signature, 1);
  const Bytes image = writeImageHere("1.d88", {disk});
  std::map<std::string, Bytes> inFolder;
  expectFiles(inFolder, disk, disk_set::part1Files());
  std::filesystem::create_directory(work() / "there");
  fixture::writeFile(work() / "there" / "MA100", {'o', 'l', 'd'});
  const std::vector<std::vector<std::string>> ways = {{"-d", "out", "1.d88"},       {"-dout", "1.d88"},
                                                      {"--directory=out", "1.d88"}, {"--directory", "out", "1.d88"},
                                                      {"-d", "out/", "1.d88"},      {"-d", "there", "1.d88"}};
  for (const std::vector<std::string>& args : ways) {
    SCOPED_TRACE(testing::PrintToString(args));
    std::filesystem::remove_all(work() / "out");
    const auto result = cut(args);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, kPart1 + disk_set::cuttingLines(disk_set::part1Files()));
    EXPECT_EQ(result.err, "");
    const std::string folder = args.size() == 3 && args[1] == "there" ? "there" : "out";
    EXPECT_TRUE(testing_support::sameFiles({{"1.d88", image}, {folder + "/", {}}, {"there/", {}}}, files()));
    EXPECT_TRUE(testing_support::sameFiles(inFolder, testing_support::directoryContents(work() / folder)));
  }
}

// Paths past Windows' 260 characters: an image there is read, a folder of
// images there is listed, and an output folder there (named whole with
// '\', or from the working directory with '/', where only the full path is
// long) is made and gets every file, each replaced on the next run, no
// temporary left.
TEST_F(D88cutTest, PathsPastTwoHundredSixtyCharactersWork) {
  if (!testing_support::onWindows()) {
    GTEST_SKIP() << "the limit is Windows' own";
  }
  const std::string relative = std::string(100, 'd') + "/" + std::string(100, 'e') + "/" + std::string(100, 'f');
  const std::filesystem::path deep = (work() / relative).make_preferred();
  std::filesystem::create_directories(deep / "in");
  // std::filesystem under MinGW cannot list a folder past MAX_PATH: each
  // is moved to a short path to be listed, and at the end out of the deep
  // folders, which are then removed one by one, innermost first.
  struct Dismantle {
    std::filesystem::path deep;
    std::filesystem::path room;
    ~Dismantle() {
      std::error_code ignored;
      for (const char* folder : {"in", "out"}) {
        std::filesystem::rename(deep / folder, room / folder, ignored);
      }
      for (std::filesystem::path folder = deep; folder.filename() != "work"; folder = folder.parent_path()) {
        std::filesystem::remove(folder, ignored);
      }
    }
  } const dismantle{deep, scratch.path()};
  const auto listed = [&](const std::string& folder) {
    std::filesystem::rename(deep / folder, scratch / "listed");
    std::map<std::string, Bytes> contents = testing_support::directoryContents(scratch / "listed");
    std::filesystem::rename(scratch / "listed", deep / folder);
    return contents;
  };
  const Disk disk = fixture::signedDisk(fixture::kPart1Signature, 1);
  const Bytes image = fixture::image({disk});
  fixture::writeFile(deep / "in" / "1.d88", image);
  const std::string wholeOut = testing_support::utf8(deep / "out");
  ASSERT_GT(wholeOut.size(), 260u);
  std::map<std::string, Bytes> expected;
  expectFiles(expected, disk, disk_set::part1Files());
  const std::vector<std::vector<std::string>> ways = {{"-d", wholeOut, testing_support::utf8(deep / "in" / "1.d88")},
                                                      {"-d", relative + "/out", relative + "/in/1.d88"},
                                                      {"-d", relative + "/out/", relative + "/in"}};
  for (const std::vector<std::string>& args : ways) {
    SCOPED_TRACE(testing::PrintToString(args));
    const auto result = cut(args);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, kPart1 + disk_set::cuttingLines(disk_set::part1Files()));
    EXPECT_EQ(result.err, "");
    EXPECT_TRUE(testing_support::sameFiles(expected, listed("out")));
    EXPECT_TRUE(testing_support::sameFiles({{"1.d88", image}}, listed("in")));
  }
}

// Windows makes a folder named with trailing spaces or dots without them:
// the files go into that folder, whichever component of -d has them (a
// folder made, or one there already), and "." and ".." stay what they are.
TEST_F(D88cutTest, TrailingSpacesAndDotsInDirectoryAreDroppedAsWindowsDoes) {
  if (!testing_support::onWindows()) {
    GTEST_SKIP() << "on POSIX systems a name's trailing spaces and dots are a part of it";
  }
  const Disk disk = fixture::signedDisk(fixture::kPart1Signature, 1);
  const Bytes image = writeImageHere("1.d88", {disk});
  std::map<std::string, Bytes> inFolder;
  expectFiles(inFolder, disk, disk_set::part1Files());
  std::filesystem::create_directory(work() / "there");
  struct Case {
    std::string directory;
    std::string folder;  // where the files go, under the working directory
  };
  const Case cases[] = {
      {"outs ", "outs"},           {"outs. . ", "outs"},   {".\\outs...", "outs"},
      {"there \\in.", "there/in"}, {"there. \\", "there"}, {"there\\..\\outs ", "outs"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.directory);
    std::filesystem::remove_all(work() / "outs");
    std::filesystem::remove_all(work() / "there");
    std::filesystem::create_directory(work() / "there");
    const auto result = cut({"-d", c.directory, "1.d88"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, kPart1 + disk_set::cuttingLines(disk_set::part1Files()));
    EXPECT_EQ(result.err, "");
    EXPECT_TRUE(testing_support::sameFiles(inFolder, testing_support::directoryContents(work() / c.folder)));
    std::map<std::string, Bytes> here = {{"1.d88", image}, {"there/", {}}};
    here[c.folder.substr(0, c.folder.find('/')) + "/"] = {};
    EXPECT_TRUE(testing_support::sameFiles(here, files()));
  }
}

// A folder that cannot be made or written in is said once, with the
// system's reason, and the run ends: no file is written.
TEST_F(D88cutTest, AFolderThatCannotBeWrittenIsSaidOnce) {
  const std::map<std::string, Bytes> expected = {
      {"1.d88", writeImageHere("1.d88", {fixture::signedDisk(fixture::kPart1Signature, 1)})},
      {"2.d88", writeImageHere("2.d88", {fixture::signedDisk(fixture::kPart2Signature, 2)})},
      {"file", writeImageHere("file", {})}};
  const bool windows = testing_support::onWindows();
  struct Case {
    std::string folder;
    std::string reason;
  };
  const Case cases[] = {
      // Windows: ERROR_PATH_NOT_FOUND, ERROR_DIRECTORY.
      {"missing/out", testing_support::systemErrorText(windows ? 3 : ENOENT)},
      {"file", testing_support::systemErrorText(windows ? 267 : ENOTDIR)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    const auto result = cut({"-d", c.folder, "1.d88", "2.d88"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "==> 1.d88 <==\n" + kPart1);
    EXPECT_EQ(result.err, "d88cut: cannot write in " + c.folder + ": " + c.reason + "\n");
    EXPECT_TRUE(testing_support::sameFiles(expected, files()));
  }
}

// --- recognition and the plans ----------------------------------------------------

TEST_F(D88cutTest, CutsAThreeDiskSet) {
  const std::vector<Disk> disks = {shuffled(fixture::signedDisk(fixture::kPart1Signature, 1), 1),
                                   shuffled(fixture::signedDisk(fixture::kPart2Signature, 2), 2),
                                   shuffled(fixture::signedDisk(fixture::kPart3Signature, 3), 3)};
  const auto result = cut({writeImage(disks)});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.out, kPart1 + disk_set::cuttingLines(disk_set::part1Files()) + kPart2 +
                            disk_set::cuttingLines(disk_set::part2Files()) + kPart3);
  EXPECT_EQ(result.err, "");
  std::map<std::string, Bytes> expected;
  expectFiles(expected, disks[0], disk_set::part1Files());
  expectFiles(expected, disks[1], disk_set::part2Files());
  ASSERT_EQ(expected.size(), 40u);
  EXPECT_TRUE(testing_support::sameFiles(expected, files()));
}

// The runs worth seeing spelled out: across sector 16, from head 1 to the
// next cylinder, overlapping, and the joined MA214.
TEST_F(D88cutTest, RunsCrossTracksOverlapAndJoin) {
  const Disk part1 = fixture::signedDisk(fixture::kPart1Signature, 1);
  const Disk part2 = fixture::signedDisk(fixture::kPart2Signature, 2);
  ASSERT_EQ(cut({writeImage({part1, part2})}).exitCode, 0);
  const auto got = files();
  auto sectors = [](int seed, int track, int first, int last) {
    Bytes out;
    for (int r = first; r <= last; ++r) {
      const Bytes data = fixture::sectorData(seed, track, r);
      out.insert(out.end(), data.begin(), data.end());
    }
    return out;
  };
  auto join = [](const std::vector<Bytes>& parts) {
    Bytes out;
    for (const Bytes& part : parts) {
      out.insert(out.end(), part.begin(), part.end());
    }
    return out;
  };
  // Track 5 is C 2 H 1: the run goes on at track 6 (C 3 H 0), then track 7.
  EXPECT_TRUE(sameBytes(join({sectors(1, 5, 1, 16), sectors(1, 6, 1, 16), sectors(1, 7, 1, 10)}), got.at("MA100")));
  EXPECT_TRUE(sameBytes(join({sectors(1, 68, 16, 16), sectors(1, 69, 1, 16), sectors(1, 70, 1, 15)}), got.at("MA102")));
  EXPECT_TRUE(sameBytes(join({sectors(2, 64, 5, 16), sectors(2, 65, 1, 16)}), got.at("MA209")));
  EXPECT_TRUE(sameBytes(sectors(2, 65, 1, 16), got.at("MA210")));
  EXPECT_TRUE(sameBytes(join({sectors(2, 70, 1, 16), sectors(2, 68, 5, 13)}), got.at("MA214")));
}

// The disks are three different ones, so the second disagrees with the
// first on every file, from its first sector on, and replaces it.
// DiskNo 1 takes every disk of a set as PART-1: the first disk's files are
// written, and the later disks, whose files hold other data, replace none of
// them; each is said once, with the command that would take its files.
TEST_F(D88cutTest, DiskNoOneCutsEveryDiskAsPart1) {
  Disk third = fixture::signedDisk(fixture::kPart3Signature, 3);
  third.removeSector(64, 15);  // MA101's first sector
  const std::vector<Disk> disks = {fixture::signedDisk(fixture::kPart1Signature, 1),
                                   fixture::signedDisk(fixture::kPart2Signature, 2), third};
  const std::string image = writeImage(disks);
  const auto result = cut({image, "1"});
  EXPECT_EQ(result.exitCode, 1) << "the copies disagree";
  EXPECT_EQ(result.out, kPart1 + disk_set::cuttingLines(disk_set::part1Files()) + kPart1 + kPart1);
  std::string err;
  for (const char* disk : {"2", "3"}) {
    err.append("d88cut: warning: ").append(image).append(" disk ").append(disk);
    err.append(
        " holds other data than the copies written before in every file it holds whole: it is another disk, "
        "or another release, and none of its files was written; to take them, cut it alone: d88cut --disk ");
    err.append(disk).append(" --as 1 ").append(image).append("\n");
  }
  EXPECT_EQ(result.err, err);
  std::map<std::string, Bytes> expected;
  expectFiles(expected, disks[0], disk_set::part1Files());
  EXPECT_TRUE(testing_support::sameFiles(expected, files()));
}

TEST_F(D88cutTest, DiskNoTwoAndThreeHandleTheFirstDiskOnly) {
  const std::vector<Disk> disks = {fixture::signedDisk(fixture::kPart1Signature, 1),
                                   fixture::signedDisk(fixture::kPart2Signature, 2),
                                   fixture::signedDisk(fixture::kPart3Signature, 3)};
  const std::string image = writeImage(disks);

  auto result = cut({image, "3"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.out, kPart3);
  EXPECT_TRUE(files().empty());

  result = cut({image, "2nd"});  // only the first character counts
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.out, kPart2 + disk_set::cuttingLines(disk_set::part2Files()));
  EXPECT_EQ(result.err, "");
  std::map<std::string, Bytes> expected;
  expectFiles(expected, disks[0], disk_set::part2Files());
  EXPECT_TRUE(testing_support::sameFiles(expected, files()));
}

// --disk N cuts only the Nth disk of an image, as its signature says or as
// --as forces it; --as alone forces every disk.
TEST_F(D88cutTest, DiskAndAsChooseTheDisksCutAndAsWhat) {
  const std::vector<Disk> disks = {fixture::signedDisk(fixture::kPart1Signature, 1),
                                   fixture::signedDisk(fixture::kPart2Signature, 2),
                                   fixture::signedDisk(fixture::kPart3Signature, 3)};
  const std::string image = writeImage(disks);
  struct Case {
    std::vector<std::string> args;
    std::string out;
    const std::vector<disk_set::File>* plan;  // the files cut of disk 2; nullptr: none
  };
  const Case cases[] = {
      {{"--disk", "2", image}, kPart2 + disk_set::cuttingLines(disk_set::part2Files()), &disk_set::part2Files()},
      {{"--disk", "2", "--as", "1", image},
       kPart1 + disk_set::cuttingLines(disk_set::part1Files()),
       &disk_set::part1Files()},
      {{image, "--as=3", "--disk=2"}, kPart3, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    std::filesystem::remove_all(work());
    std::filesystem::create_directory(work());
    const auto result = cut(c.args);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, "");
    std::map<std::string, Bytes> expected;
    if (c.plan != nullptr) {
      expectFiles(expected, disks[1], *c.plan);
    }
    EXPECT_TRUE(testing_support::sameFiles(expected, files()));
  }

  // Two dumps of one PART-2 disk whose signatures say PART-1 and PART-3.
  std::filesystem::remove_all(work());
  std::filesystem::create_directory(work());
  const Disk dump = fixture::signedDisk(fixture::kPart2Signature, 4);
  Disk asPart1 = dump;
  asPart1.sector(2, 1)->data[0] = fixture::kPart1Signature;
  Disk asPart3 = dump;
  asPart3.sector(2, 1)->data[0] = fixture::kPart3Signature;
  const std::string part2 = kPart2 + disk_set::cuttingLines(disk_set::part2Files());
  const auto result = cut({"--as", "2", writeImage({asPart1, asPart3})});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.out, part2 + part2);
  EXPECT_EQ(result.err, "");
  std::map<std::string, Bytes> expected;
  expectFiles(expected, dump, disk_set::part2Files());
  EXPECT_TRUE(testing_support::sameFiles(expected, files()));
}

// An image without the disk --disk names is said, nothing of it is cut,
// and the next image still is; the exit status tells.
TEST_F(D88cutTest, AnImageWithoutTheDiskAskedForIsSaidAndTheRunGoesOn) {
  const Disk three2 = fixture::signedDisk(fixture::kPart2Signature, 2);
  const Disk two2 = fixture::signedDisk(fixture::kPart1Signature, 4);
  std::map<std::string, Bytes> expected = {
      {"one.d88", writeImageHere("one.d88", {fixture::signedDisk(fixture::kPart2Signature, 1)})},
      {"three.d88", writeImageHere("three.d88", {fixture::signedDisk(fixture::kPart1Signature, 1), three2,
                                                 fixture::signedDisk(fixture::kPart3Signature, 3)})},
      {"two.d88", writeImageHere("two.d88", {fixture::signedDisk(fixture::kPart3Signature, 3), two2})},
  };
  const std::string noDisk2 = "d88cut: one.d88 holds 1 disk; there is no disk 2\n";
  const std::string three = "==> three.d88 <==\n" + kPart2 + disk_set::cuttingLines(disk_set::part2Files());
  const std::string two = "\n==> two.d88 <==\n" + kPart1 + disk_set::cuttingLines(disk_set::part1Files());
  testing_support::expectRuns(
      [this](const std::vector<std::string>& args) { return cut(args); },
      {
          {{"--disk", "5", "three.d88"}, 1, "", "d88cut: three.d88 holds 3 disks; there is no disk 5\n"},
          {{"--disk", "2", "one.d88", "three.d88", "two.d88"}, 1, three + two, noDisk2},
      });
  expectFiles(expected, three2, disk_set::part2Files());
  expectFiles(expected, two2, disk_set::part1Files());
  EXPECT_TRUE(testing_support::sameFiles(expected, files()));
  testing_support::RunOptions merged;
  merged.mergeErrors = true;
  EXPECT_EQ(cut({"three.d88", "one.d88", "--disk=2"}, merged).out, three + noDisk2);
}

// A disk that is plainly none of the set passes in silence; one whose
// signature sector cannot be read may be any, and is said, with the command
// that cuts it anyway; the set was then not cut whole.
TEST_F(D88cutTest, UnrecognisedDisksAreSkippedAndUnreadableOnesSaid) {
  Disk unreadable = fixture::signedDisk(fixture::kPart2Signature, 4);
  unreadable.removeSector(2, 1);
  const std::vector<Disk> disks = {fixture::signedDisk(fixture::kPart1Signature, 1), fixture::signedDisk(0x55, 2),
                                   unreadable, fixture::signedDisk(fixture::kPart3Signature, 3)};
  const std::string image = writeImage(disks);
  const auto result = cut({image});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.out, kPart1 + disk_set::cuttingLines(disk_set::part1Files()) + kPart3);
  EXPECT_EQ(result.err, "d88cut: warning: " + image +
                            " disk 3 cannot be recognised: its signature sector cannot be read (track 2 C 1 H 0 R 1, "
                            "no such sector on the track); to cut it as PART-1: d88cut --disk 3 --as 1 " +
                            image + " (--as 2 for PART-2)\n");
  std::map<std::string, Bytes> expected;
  expectFiles(expected, disks[0], disk_set::part1Files());
  EXPECT_TRUE(testing_support::sameFiles(expected, files()));
  // A disk taken alone is the one disk read.
  const auto alone = cut({"--disk", "2", image});
  EXPECT_EQ(alone.exitCode, 1);
  EXPECT_EQ(alone.out, "");
  EXPECT_EQ(alone.err,
            "d88cut: no disk of the set in " + image + " (1 disk read: disk 2 has the signature byte 0x55)\n");
}

// --- damaged disks -------------------------------------------------------------------

TEST_F(D88cutTest, RunsThatAreNotWholeWriteNoFile) {
  Disk disk = fixture::signedDisk(fixture::kPart1Signature, 1);
  disk.removeSector(64, 15);             // MA101: first sector missing
  disk.sector(66, 2)->data.resize(128);  // MB103: first sector of 128 bytes
  disk.sector(6, 3)->data.resize(100);   // MA100: short sector inside the run
  const Bytes old = {'o', 'l', 'd'};
  for (const char* name : {"MA100", "MA101", "MB103"}) {
    fixture::writeFile(work() / name, old);
  }
  const auto result = cut({writeImage({disk})});
  EXPECT_EQ(result.exitCode, 1) << "PART-1 was not cut whole";
  std::vector<disk_set::File> written;
  std::map<std::string, Bytes> expected = {{"MA100", old}, {"MA101", old}, {"MB103", old}};
  for (const disk_set::File& file : disk_set::part1Files()) {
    if (expected.count(file.name) == 0) {
      written.push_back(file);
      expected[file.name] = disk_set::contents(disk, file);
    }
  }
  EXPECT_EQ(result.out, kPart1 + disk_set::cuttingLines(written));
  EXPECT_EQ(result.err,
            "d88cut: warning: MA100 not written: 41 of 42 sectors could be read whole; track 6 C 3 H 0 R 3, the "
            "sector holds 100 of 256 bytes\n"
            "d88cut: warning: MA101 not written: 18 of 19 sectors could be read whole; track 64 C 32 H 0 R 15, no "
            "such sector on the track\n"
            "d88cut: warning: MB103 not written: 13 of 14 sectors could be read whole; track 66 C 33 H 0 R 2, the "
            "sector holds 128 of 256 bytes\n"
            "d88cut: 3 of 11 files not written: MA100, MA101, MB103\n");
  EXPECT_TRUE(testing_support::sameFiles(expected, files()));
}

TEST_F(D88cutTest, JoinedFileNeedsBothRunsWhole) {
  Disk firstBroken = fixture::signedDisk(fixture::kPart2Signature, 2);
  firstBroken.removeSector(70, 3);  // only MA214 reads track 70
  Disk secondBroken = fixture::signedDisk(fixture::kPart2Signature, 3);
  secondBroken.sector(68, 9)->data.resize(255);  // MA212 reads track 68 too

  for (const auto& [disk, warnings] : std::vector<std::pair<Disk, std::string>>{
           {firstBroken,
            "d88cut: warning: MA214 not written: 24 of 25 sectors could be read whole; track 70 C 35 H 0 R 3, no "
            "such sector on the track\n"
            "d88cut: 1 of 29 files not written: MA214\n"},
           {secondBroken,
            "d88cut: warning: MA212 not written: 31 of 32 sectors could be read whole; track 68 C 34 H 0 R 9, the "
            "sector holds 255 of 256 bytes\n"
            "d88cut: warning: MA214 not written: 24 of 25 sectors could be read whole; track 68 C 34 H 0 R 9, the "
            "sector holds 255 of 256 bytes\n"
            "d88cut: 2 of 29 files not written: MA212, MA214\n"}}) {
    SCOPED_TRACE(warnings);
    std::filesystem::remove_all(work());
    std::filesystem::create_directory(work());
    const auto result = cut({writeImage({disk})});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, warnings);
    std::map<std::string, Bytes> expected;
    for (const disk_set::File& file : disk_set::part2Files()) {
      Bytes bytes = disk_set::contents(disk, file);
      if (!bytes.empty()) {
        expected[file.name] = bytes;
      }
    }
    EXPECT_EQ(expected.count("MA214"), 0u);
    EXPECT_TRUE(testing_support::sameFiles(expected, files()));
  }
}

// The dump's own marks: the file is written with the bytes the image
// holds, and one warning names the first marked sector and the count.
TEST_F(D88cutTest, SectorsTheDumpMarksAsBadAreCutWithAWarning) {
  Disk disk = fixture::signedDisk(fixture::kPart1Signature, 1);
  disk.sector(5, 3)->status = 0xB0;        // MA100
  disk.sector(7, 12)->deletedMark = 0x10;  // MB100, twice
  disk.sector(7, 13)->status = 0xE0;
  disk.sector(1, 16)->status = 0x42;  // DRIVER: a status no controller gives
  disk.sector(1, 16)->deletedMark = 0x10;
  const auto result = cut({writeImage({disk})});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.out, kPart1 + disk_set::cuttingLines(disk_set::part1Files()));
  EXPECT_EQ(result.err,
            "d88cut: warning: DRIVER: 1 sector marked with a status no controller gives (track 1 C 0 H 1 R 16, "
            "status 0x42, deleted mark 0x10)\n"
            "d88cut: warning: MA100: 1 sector marked as read with a data CRC error (track 5 C 2 H 1 R 3, status "
            "0xB0)\n"
            "d88cut: warning: MB100: 2 sectors marked, the first as deleted data (track 7 C 3 H 1 R 12, deleted mark "
            "0x10)\n");
  std::map<std::string, Bytes> expected;
  expectFiles(expected, disk, disk_set::part1Files());
  EXPECT_TRUE(testing_support::sameFiles(expected, files()));
}

// Standard output is flushed before each warning, so a log of both reads
// in order.
TEST_F(D88cutTest, ACombinedLogReadsInOrder) {
  Disk disk = fixture::signedDisk(fixture::kPart1Signature, 1);
  disk.removeSector(64, 15);          // MA101 not written
  disk.sector(66, 3)->status = 0xB0;  // MB103 marked
  testing_support::RunOptions options;
  options.mergeErrors = true;
  const auto result = cut({writeImage({disk})}, options);
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.out, kPart1 +
                            "cutting ... DRIVER\ncutting ... MA100\n"
                            "d88cut: warning: MA101 not written: 18 of 19 sectors could be read whole; track 64 C 32 "
                            "H 0 R 15, no such sector on the track\n"
                            "cutting ... MA102\ncutting ... MB100\ncutting ... MB101\ncutting ... MB102\n"
                            "cutting ... MB103\n"
                            "d88cut: warning: MB103: 1 sector marked as read with a data CRC error (track 66 C 33 H 0 "
                            "R 3, status 0xB0)\n"
                            "cutting ... MB104\ncutting ... MB105\ncutting ... MB106\n"
                            "d88cut: 1 of 11 files not written: MA101\n");
}

// A freshly formatted disk holds zeros, and its signature byte 0x00 names
// PART-2: cutting it would replace real files with zeros, so it writes
// nothing and says why.
TEST_F(D88cutTest, ABlankDiskWritesNoFile) {
  const Bytes old = {'o', 'l', 'd'};
  Disk missingSector = fixture::blankDisk();
  missingSector.removeSector(28, 7);  // MA200's first
  Disk oneByte = fixture::blankDisk();
  oneByte.sector(60, 16)->data[255] = 1;  // the last byte of the last file, MB213
  struct Case {
    const char* what;
    std::vector<Disk> disks;
    std::vector<std::string> args;
    int exitCode;
    std::string out;
    std::string err;  // IMAGE stands for the image's path
  };
  // A blank disk is no disk of the set: an image of it alone holds none.
  const std::string blank1 =
      "d88cut: warning: disk 1 is blank: its files hold only 0x00; no file written\n"
      "d88cut: no disk of the set in IMAGE (1 disk read: disk 1 is blank)\n";
  const Case cases[] = {
      {"blank", {fixture::blankDisk()}, {}, 1, kPart2, blank1},
      {"blank but for a missing sector", {missingSector}, {}, 1, kPart2, blank1},
      {"blank, taken as PART-1", {fixture::blankDisk()}, {"1"}, 1, kPart1, blank1},
      {"blank between two disks of the set",
       {fixture::signedDisk(fixture::kPart3Signature, 1), fixture::blankDisk(),
        fixture::signedDisk(fixture::kPart3Signature, 2)},
       {},
       0,
       kPart3 + kPart2 + kPart3,
       "d88cut: warning: disk 2 is blank: its files hold only 0x00; no file written\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::map<std::string, Bytes> expected;
    for (const auto& plan : {disk_set::part1Files(), disk_set::part2Files()}) {
      for (const disk_set::File& file : plan) {
        fixture::writeFile(work() / file.name, old);
        expected[file.name] = old;
      }
    }
    std::vector<std::string> args = {writeImage(c.disks)};
    args.insert(args.end(), c.args.begin(), c.args.end());
    std::string err = c.err;
    if (const std::size_t at = err.find("IMAGE"); at != std::string::npos) {
      err.replace(at, 5, args[0]);
    }
    const auto result = cut(args);
    EXPECT_EQ(result.exitCode, c.exitCode);
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, err);
    EXPECT_TRUE(testing_support::sameFiles(expected, files()));
  }
  // One byte that is not zero, in the last sector read, and the disk is cut.
  std::filesystem::remove_all(work());
  std::filesystem::create_directory(work());
  const auto result = cut({writeImage({oneByte})});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.out, kPart2 + disk_set::cuttingLines(disk_set::part2Files()));
  EXPECT_EQ(result.err, "");
  std::map<std::string, Bytes> expected;
  expectFiles(expected, oneByte, disk_set::part2Files());
  EXPECT_TRUE(testing_support::sameFiles(expected, files()));
}

struct UnrecognisedCase {
  const char* what;
  Bytes image;
  std::string err;  // IMAGE stands for the image's path
};

// Run on the wrong file, d88cut stays silent per disk but closes with one
// line that says nothing of the set was found, and why when it is no D88.
TEST_F(D88cutTest, NothingRecognisedSaysSo) {
  Disk other = fixture::signedDisk(0x55, 1);
  Disk pointsOutside = fixture::signedDisk(0x55, 2);
  pointsOutside.trackOffsets[100] = 0x7FFFFFF0;
  Disk huge = fixture::signedDisk(0x55, 3);
  huge.sizeField = 0x10000000;
  Bytes noise(100000);
  for (std::size_t i = 0; i < noise.size(); ++i) {
    noise[i] = static_cast<std::uint8_t>((i * 2654435761u) >> 13);
  }
  // The first disk's size field: bytes 28-31, lowest first.
  auto sizeField = [](const Bytes& bytes) {
    return static_cast<std::uint32_t>(bytes[28]) | static_cast<std::uint32_t>(bytes[29]) << 8 |
           static_cast<std::uint32_t>(bytes[30]) << 16 | static_cast<std::uint32_t>(bytes[31]) << 24;
  };
  const std::uint32_t noiseSize = sizeField(noise);
  std::string words;
  while (words.size() < 2000) {
    words += "A D88 image holds disks stored back to back, each with a header.\n";
  }
  const Bytes text(words.begin(), words.end());
  const std::uint32_t textSize = sizeField(text);
  const UnrecognisedCase cases[] = {
      {"a D88 image of another program", fixture::image({other}),
       "d88cut: no disk of the set in IMAGE (1 disk read: disk 1 has the signature byte 0x55)\n"},
      {"two such disks", fixture::image({other, other}),
       "d88cut: no disk of the set in IMAGE (2 disks read: disk 1 has the signature byte 0x55, disk 2 has the "
       "signature byte 0x55)\n"},
      {"a track table pointing outside the file", fixture::image({pointsOutside}),
       "d88cut: IMAGE does not look like a D88 image: its track table points outside the file (track 100)\n"},
      // A size field no disk has: the verdict comes alone, without a
      // warning worked out from the size, that the disk is cut off.
      {"a size field no disk has", fixture::image({huge}),
       "d88cut: IMAGE does not look like a D88 image: its first disk size, 268435456, fits neither the file "
       "(348848 bytes) nor any disk\n"},
      {"random bytes", noise,
       "d88cut: IMAGE does not look like a D88 image: its first disk size, " + std::to_string(noiseSize) +
           ", fits neither the file (100000 bytes) nor any disk\n"},
      {"a text file", text,
       "d88cut: IMAGE does not look like a D88 image: its first disk size, " + std::to_string(textSize) +
           ", fits neither the file (" + std::to_string(text.size()) + " bytes) nor any disk\n"},
      {"an empty file",
       {},
       "d88cut: IMAGE does not look like a D88 image: 0 bytes are fewer than a disk header's 688\n"},
  };
  ASSERT_GT(noiseSize, 0x400000u) << "the noise must not look like a disk size";
  for (const UnrecognisedCase& c : cases) {
    SCOPED_TRACE(c.what);
    fixture::writeFile(scratch / "image.d88", c.image);
    const std::string image = (scratch / "image.d88").string();
    std::string err = c.err;
    err.replace(err.find("IMAGE"), 5, image);
    const auto result = cut({image});
    EXPECT_EQ(result.exitCode, 1) << "nothing of the set was cut";
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, err);
  }
  EXPECT_TRUE(files().empty());
  // d88info shows what it read of such a file, but gives no command that
  // would cut it as a disk of the set.
  fixture::writeFile(scratch / "text.d88", text);
  const auto info = testing_support::run(D88INFO_PATH, "d88info", {(scratch / "text.d88").string()});
  EXPECT_NE(info.out.find("\n  signature  unreadable: "), std::string::npos) << info.out;
  EXPECT_EQ(info.out.find("to cut it"), std::string::npos) << info.out;
}

// A walk that ran past its disk's end used to find, on the next disk, a
// sector its own disk lacks, and cut the file with the other disk's bytes.
TEST_F(D88cutTest, AFileIsNeverCutFromAnotherDisk) {
  // MB106 is track 71 R 9-16 and track 72 R 1: track 71 lacks R 9, claims
  // more records than it holds and is stored last, at the disk's end.
  Disk first = fixture::signedDisk(fixture::kPart1Signature, 1);
  first.removeSector(71, 9);
  for (auto& s : first.tracks[71].sectors) {
    s.recordCount = 40;
  }
  for (int t = 0; t < 80; ++t) {
    if (t != 71) {
      first.storedOrder.push_back(t);
    }
  }
  // The next disk's name is shaped as a record of 672 bytes, so that a walk
  // running on would land on its first sector, here ID C 35 H 1 R 9.
  Disk second = fixture::signedDisk(fixture::kPart3Signature, 2);
  second.name = std::string("\0\0\0\0\x28\0\0\0\0\0\0\0\0\0\xA0\x02", 16);
  second.tracks[0].sectors[0] = {35, 1, 9, 1, fixture::sectorData(9, 71, 9), {}, {}, 0, 0};
  const auto result = cut({writeImage({first, second})});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.err,
            "d88cut: warning: MB106 not written: 8 of 9 sectors could be read whole; track 71 C 35 H 1 R 9, no such "
            "sector on the track\n"
            "d88cut: 1 of 11 files not written: MB106\n");
  EXPECT_EQ(files().count("MB106"), 0u);
}

// A disk whose size field ends it 100 bytes into the data of its last
// record, MB106's last sector, whether or not another disk follows: the
// image holds the whole disk, so the sector runs past the disk's end, and
// d88info says so in the same words.
TEST_F(D88cutTest, ASectorCutOffByItsDisksSizeIsSaidToBeSoWhereverTheDiskLies) {
  Disk disk = fixture::signedDisk(fixture::kPart1Signature, 1);
  for (int t = 0; t < 80; ++t) {
    if (t != 72) {
      disk.storedOrder.push_back(t);
    }
  }
  auto& track72 = disk.tracks[72].sectors;
  std::rotate(track72.begin(), track72.begin() + 1, track72.end());  // R 1 stored last
  const std::size_t whole = disk.bytes().size();
  ASSERT_EQ(disk.dataOffset(72, 1) + 256, whole);
  disk.sizeField = static_cast<std::uint32_t>(whole - 156);
  Bytes alone = disk.bytes();
  alone.resize(*disk.sizeField);
  Bytes followed = alone;
  const Bytes part3 = fixture::signedDisk(fixture::kPart3Signature, 3).bytes();
  followed.insert(followed.end(), part3.begin(), part3.end());
  const std::string warning =
      "d88cut: warning: MB106 not written: 8 of 9 sectors could be read whole; track 72 C 36 H 0 R 1, the sector "
      "runs past the disk's end\n"
      "d88cut: 1 of 11 files not written: MB106\n";
  for (const auto& [what, bytes] : {std::pair{"alone", alone}, std::pair{"another disk behind it", followed}}) {
    SCOPED_TRACE(what);
    fixture::writeFile(scratch / "image.d88", bytes);
    const std::string image = (scratch / "image.d88").string();
    const auto result = cut({image});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, warning);
    EXPECT_EQ(files().count("MB106"), 0u);
    testing_support::RunOptions options;
    options.workingDir = work();
    const auto info = testing_support::run(D88INFO_PATH, "d88info", {"--disk", "1", image}, options);
    EXPECT_NE(
        info.out.find("    MB106   71/9            2304  -         8 of 9 sectors: track 72 C 36 H 0 R 1, the sector "
                      "runs past the disk's end\n"),
        std::string::npos)
        << info.out;
  }
}

// An image holds 64 disks at most: d88cut says how many bytes past the
// 64th it did not read, as d88info does, once its walk has reached it.
TEST_F(D88cutTest, BytesPastTheLastDiskAnImageHoldsAreNoted) {
  Disk small = fixture::fullDisk(3, 3);  // tracks 0-2, the signature sector among them
  small.sector(2, 1)->data[0] = fixture::kPart3Signature;
  const std::size_t size = small.bytes().size();
  const std::string image = writeImage(std::vector<Disk>(66, small));
  const std::string note =
      std::to_string(2 * size) + " bytes after disk 64 are not read: an image holds 64 disks at most\n";
  std::string recognised;
  for (int i = 0; i < 64; ++i) {
    recognised += kPart3;
  }
  const auto result = cut({image});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.out, recognised);
  EXPECT_EQ(result.err, "d88cut: warning: " + note);
  const auto first = cut({image, "3"});
  EXPECT_EQ(first.out, kPart3);
  EXPECT_EQ(first.err, "") << "the walk never reached the last disk";
  testing_support::RunOptions options;
  options.workingDir = work();
  const auto info = testing_support::run(D88INFO_PATH, "d88info", {"--disk", "1", image}, options);
  EXPECT_EQ(info.out.substr(0, info.out.find("\ndisk 1 ")), image + ": 64 disks\n" + note);
  EXPECT_TRUE(files().empty());
}

// A disk that starts past 2 GiB into its image, behind a sparse first disk:
// positions are 64-bit on every system.
TEST_F(D88cutTest, ADiskPastTwoGibibytesIsCut) {
  constexpr std::uint64_t kSecondDisk = 0x80001000;
  Disk first;
  first.sizeField = static_cast<std::uint32_t>(kSecondDisk);
  const Disk part1 = fixture::signedDisk(fixture::kPart1Signature, 1);
  {
    const Bytes header = first.bytes();
    const Bytes disk = part1.bytes();
    std::ofstream out(scratch / "big.d88", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(header.data()), static_cast<std::streamsize>(header.size()));
    out.seekp(static_cast<std::streamoff>(kSecondDisk));
    out.write(reinterpret_cast<const char*>(disk.data()), static_cast<std::streamsize>(disk.size()));
    ASSERT_TRUE(out) << "cannot write a sparse image of 2 GiB";
  }
  const std::string image = (scratch / "big.d88").string();
  const auto result = cut({image});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.out, kPart1 + disk_set::cuttingLines(disk_set::part1Files()));
  EXPECT_EQ(result.err, "");
  std::map<std::string, Bytes> expected;
  expectFiles(expected, part1, disk_set::part1Files());
  EXPECT_TRUE(testing_support::sameFiles(expected, files()));
  testing_support::RunOptions options;
  options.workingDir = work();
  const auto info = testing_support::run(D88INFO_PATH, "d88info", {"--disk", "2", image}, options);
  EXPECT_EQ(info.exitCode, 0);
  EXPECT_NE(info.out.find("\ndisk 2  offset 2147487744 (0x80001000)  size 348848\n"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("  files      11 of 11 whole\n"), std::string::npos) << info.out;
}

// --- several dumps of one disk -------------------------------------------------------

// "cutting ... NAME" for the files of PART-1 but those named.
std::string part1CuttingExcept(const std::vector<std::string>& names) {
  std::vector<disk_set::File> files;
  for (const disk_set::File& file : disk_set::part1Files()) {
    if (std::find(names.begin(), names.end(), file.name) == names.end()) {
      files.push_back(file);
    }
  }
  return disk_set::cuttingLines(files);
}

// Every "IMAGE" in `text` replaced by `image`.
std::string withImage(std::string text, const std::string& image) {
  for (std::size_t at = text.find("IMAGE"); at != std::string::npos; at = text.find("IMAGE", at + image.size())) {
    text.replace(at, 5, image);
  }
  return text;
}

// A dump of the PART-1 disk with seed 1, every dump of it alike but for
// what a case changes.
Disk part1Dump() { return fixture::signedDisk(fixture::kPart1Signature, 1); }

// Bytes a controller read wrong: another disk's sector.
Bytes misread(int track, int r) { return fixture::sectorData(99, track, r); }

struct DumpsCase {
  const char* what;
  std::vector<Disk> dumps;
  std::string out;  // IMAGE stands for the image's path
  std::string err;
  std::map<std::string, Bytes> changed;  // files that differ from the undamaged dump's; empty bytes: none
  int exitCode;                          // 1 when a file is written by no copy, or the copies disagree
};

// MA100 is track 5 R 1-16, track 6 R 1-16, track 7 R 1-10.
TEST_F(D88cutTest, DumpsOfOneDiskTogetherGiveWhatEachLacks) {
  const Disk good = part1Dump();
  std::vector<DumpsCase> cases;
  {
    Disk a = part1Dump();
    a.removeSector(5, 3);
    Disk b = part1Dump();
    b.removeSector(6, 10);
    b.removeSector(64, 15);  // MA101, which the first gave whole
    cases.push_back({"two dumps missing different sectors",
                     {a, b},
                     kPart1 + part1CuttingExcept({"MA100"}) + kPart1 + part1CuttingExcept({"MA100", "MA101"}) +
                         "cutting ... MA100\n",
                     "d88cut: warning: MA100 not written: 41 of 42 sectors could be read whole; track 5 C 2 H 1 R 3, "
                     "no such sector on the track\n"
                     "d88cut: warning: MA100 not written: 41 of 42 sectors could be read whole; track 6 C 3 H 0 R 10, "
                     "no such sector on the track\n"
                     "d88cut: warning: MA101 not written: 18 of 19 sectors could be read whole; track 64 C 32 H 0 R "
                     "15, no such sector on the track\n"
                     "d88cut: note: MA100 put together from IMAGE disk 1 and IMAGE disk 2\n",
                     {},
                     0});
  }
  {
    // Each sector lacks in two dumps of three; the one the third holds is
    // marked, and the warning names that dump.
    Disk a = part1Dump();
    a.removeSector(5, 1);
    a.removeSector(6, 1);
    Disk b = part1Dump();
    b.removeSector(5, 1);
    b.removeSector(7, 1);
    Disk c = part1Dump();
    c.removeSector(6, 1);
    c.removeSector(7, 1);
    c.sector(5, 1)->status = 0xB0;
    const std::string notWritten = "d88cut: warning: MA100 not written: 40 of 42 sectors could be read whole; track ";
    cases.push_back({"three dumps",
                     {a, b, c},
                     kPart1 + part1CuttingExcept({"MA100"}) + kPart1 + part1CuttingExcept({"MA100"}) + kPart1 +
                         part1CuttingExcept({"MA100"}) + "cutting ... MA100\n",
                     notWritten + "5 C 2 H 1 R 1, no such sector on the track\n" + notWritten +
                         "5 C 2 H 1 R 1, no such sector on the track\n" + notWritten +
                         "6 C 3 H 0 R 1, no such sector on the track\n"
                         "d88cut: warning: MA100: 1 sector marked as read with a data CRC error (track 5 C 2 H 1 R 1, "
                         "status 0xB0)\n"
                         "d88cut: note: MA100 put together from IMAGE disk 1, IMAGE disk 2 and IMAGE disk 3\n"
                         "d88cut: warning: MA100: 1 sector marked as read with a data CRC error (track 5 C 2 H 1 R 1, "
                         "status 0xB0) in IMAGE disk 3\n",
                     {},
                     0});
  }
  {
    // No sector of track 64 R 15 in any dump: MA101 stays lost.
    Disk a = part1Dump();
    a.removeSector(64, 15);
    a.removeSector(64, 16);
    Disk b = part1Dump();
    b.removeSector(64, 15);
    const std::string missing =
        "d88cut: warning: MA101 not written: 17 of 19 sectors could be read whole; track 64 C 32 H 0 R 15, no such "
        "sector on the track\n";
    cases.push_back({"a sector no dump holds",
                     {a, b},
                     kPart1 + part1CuttingExcept({"MA101"}) + kPart1 + part1CuttingExcept({"MA101"}),
                     missing +
                         "d88cut: warning: MA101 not written: 18 of 19 sectors could be read whole; track 64 C 32 H 0 "
                         "R 15, no such sector on the track\n"
                         "d88cut: 1 of 11 files not written: MA101\n",
                     {{"MA101", {}}},
                     1});
  }
  for (const DumpsCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(work());
    std::filesystem::create_directory(work());
    const std::string image = writeImage(c.dumps);
    const auto result = cut({image});
    EXPECT_EQ(result.exitCode, c.exitCode);
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, withImage(c.err, image));
    std::map<std::string, Bytes> expected;
    expectFiles(expected, good, disk_set::part1Files());
    for (const auto& [name, bytes] : c.changed) {
      if (bytes.empty()) {
        expected.erase(name);
      } else {
        expected[name] = bytes;
      }
    }
    EXPECT_TRUE(testing_support::sameFiles(expected, files()));
  }
}

// The disks of one part in the images of a run are dumps of one disk
// taken together: what one image lacks, another gives; and two that hold
// different data are named with their images.
TEST_F(D88cutTest, DumpsInSeveralImagesAreTakenTogether) {
  Disk first = part1Dump();
  first.removeSector(5, 3);  // MA100
  Disk second = part1Dump();
  second.removeSector(6, 10);  // MA100 too
  std::map<std::string, Bytes> expected = {{"a.d88", writeImageHere("a.d88", {first})},
                                           {"b.d88", writeImageHere("b.d88", {second})}};
  const std::string lacksMa100 =
      "d88cut: warning: MA100 not written: 41 of 42 sectors could be read whole; track 5 C 2 H 1 R 3, no such sector "
      "on the track\n";
  auto result = cut({"a.d88", "b.d88"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.out, "==> a.d88 <==\n" + kPart1 + part1CuttingExcept({"MA100"}) + "\n==> b.d88 <==\n" + kPart1 +
                            part1CuttingExcept({"MA100"}) + "cutting ... MA100\n");
  EXPECT_EQ(result.err, lacksMa100 +
                            "d88cut: warning: MA100 not written: 41 of 42 sectors could be read whole; track 6 C 3 H 0 "
                            "R 10, no such sector on the track\n"
                            "d88cut: note: MA100 put together from a.d88 disk 1 and b.d88 disk 1\n");
  expectFiles(expected, part1Dump(), disk_set::part1Files());
  EXPECT_TRUE(testing_support::sameFiles(expected, files()));

  // Another disk altogether: none of its files replaces the first's, each
  // with a warning that names the first sector where they differ and how to
  // take the other copy; the one file the first lacks is written, with a
  // warning that the dumps disagree.
  const Disk other = fixture::signedDisk(fixture::kPart1Signature, 2);
  expected["c.d88"] = writeImageHere("c.d88", {other});
  result = cut({"a.d88", "c.d88"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.out, "==> a.d88 <==\n" + kPart1 + part1CuttingExcept({"MA100"}) + "\n==> c.d88 <==\n" + kPart1 +
                            "cutting ... MA100\n");
  std::string warnings = lacksMa100;
  for (const disk_set::File& file : disk_set::part1Files()) {
    const disk_set::Run& run = file.runs.front();
    const std::string at = "track " + std::to_string(run.track) + " C " + std::to_string(run.track / 2) + " H " +
                           std::to_string(run.track % 2) + " R " + std::to_string(run.r);
    if (file.name == "MA100") {
      warnings += "d88cut: warning: MA100: a.d88 disk 1 and c.d88 disk 1 hold different data, first in " + at + "\n";
    } else {
      warnings += "d88cut: warning: " + file.name +
                  " not written: it holds other data than the copy of a.d88 disk 1 written before, first in " + at +
                  "; to take this copy, cut it alone: d88cut c.d88\n";
    }
  }
  EXPECT_EQ(result.err, warnings);
  expectFiles(expected, first, disk_set::part1Files());
  expected["MA100"] = disk_set::contents(other, disk_set::part1Files()[1]);
  EXPECT_TRUE(testing_support::sameFiles(expected, files()));
}

// A sector the dump marks as bad holds what the controller made of it:
// here other bytes than the sector's, so a copy of the wrong dump shows.
TEST_F(D88cutTest, AnUnmarkedCopyIsNeverReplacedByAMarkedOne) {
  const Disk good = part1Dump();
  Disk marked = part1Dump();
  marked.sector(5, 3)->status = 0xB0;
  marked.sector(5, 3)->data = misread(5, 3);
  Disk markedElsewhere = part1Dump();
  markedElsewhere.sector(6, 7)->status = 0xB0;
  markedElsewhere.sector(6, 7)->data = misread(6, 7);
  Disk gap = part1Dump();
  gap.removeSector(7, 10);
  const std::string marks3 =
      "d88cut: warning: MA100: 1 sector marked as read with a data CRC error (track 5 C 2 H 1 R 3, status 0xB0)\n";
  const std::string marks7 =
      "d88cut: warning: MA100: 1 sector marked as read with a data CRC error (track 6 C 3 H 0 R 7, status 0xB0)\n";
  const std::string all = part1CuttingExcept({});
  const std::string noMA100 = part1CuttingExcept({"MA100"});
  const DumpsCase cases[] = {
      {"marked, then unmarked", {marked, good}, kPart1 + all + kPart1 + all, marks3, {}, 0},
      {"unmarked, then marked",
       {good, marked},
       kPart1 + all + kPart1 + noMA100,
       "d88cut: note: MA100 not written: 1 sector marked as read with a data CRC error (track 5 C 2 H 1 R 3, status "
       "0xB0); kept the unmarked copy of IMAGE disk 1\n",
       {},
       0},
      {"marked, then unmarked there but missing another sector",
       {marked, gap},
       kPart1 + all + kPart1 + noMA100 + "cutting ... MA100\n",
       marks3 +
           "d88cut: warning: MA100 not written: 41 of 42 sectors could be read whole; track 7 C 3 H 1 R 10, no such "
           "sector on the track\n"
           "d88cut: note: MA100 put together from IMAGE disk 1 and IMAGE disk 2\n",
       {},
       0},
      {"marked in different sectors",
       {marked, markedElsewhere},
       kPart1 + all + kPart1 + all + "cutting ... MA100\n",
       marks3 + marks7 + "d88cut: note: MA100 put together from IMAGE disk 1 and IMAGE disk 2\n",
       {},
       0},
  };
  for (const DumpsCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(work());
    std::filesystem::create_directory(work());
    const std::string image = writeImage(c.dumps);
    const auto result = cut({image});
    EXPECT_EQ(result.exitCode, c.exitCode);
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, withImage(c.err, image));
    std::map<std::string, Bytes> expected;
    expectFiles(expected, good, disk_set::part1Files());
    EXPECT_TRUE(testing_support::sameFiles(expected, files()));
  }
}

// Two dumps that hold a sector unmarked with different bytes are another
// release, or a misread: never mixed, the copy written first never replaced
// by the other, and the warning says where.
TEST_F(D88cutTest, DumpsThatDisagreeAreNeverMixed) {
  const Disk good = part1Dump();
  Disk other = part1Dump();
  other.sector(6, 5)->data = misread(6, 5);
  other.sector(7, 1)->data = misread(7, 1);
  Disk otherWithGap = other;
  otherWithGap.removeSector(5, 16);
  Disk gap = part1Dump();
  gap.removeSector(6, 16);
  const auto markedAt = [&](int track, int r) {
    Disk disk = good;
    disk.sector(track, r)->status = 0xB0;
    disk.sector(track, r)->data = misread(track, r);
    return disk;
  };
  const auto releaseAt = [&](int track, int r) {
    Disk disk = good;
    disk.sector(track, r)->data = misread(track, r);
    return disk;
  };
  const std::string disagree =
      "d88cut: warning: MA100: IMAGE disk 1 and IMAGE disk 2 hold different data, first in track 6 C 3 H 0 R 5\n";
  const std::string all = part1CuttingExcept({});
  const std::string noMA100 = part1CuttingExcept({"MA100"});
  const Bytes old = {'o', 'l', 'd'};
  const DumpsCase cases[] = {
      {"both whole: the earlier stays",
       {good, other},
       kPart1 + all + kPart1 + noMA100,
       "d88cut: warning: MA100 not written: it holds other data than the copy of IMAGE disk 1 written before, first "
       "in track 6 C 3 H 0 R 5; to take this copy, cut it alone: d88cut --disk 2 IMAGE\n",
       {},
       1},
      {"whole, then another with a gap",
       {good, otherWithGap},
       kPart1 + all + kPart1 + noMA100,
       "d88cut: warning: MA100 not written: 41 of 42 sectors could be read whole; track 5 C 2 H 1 R 16, no such "
       "sector on the track\n" +
           disagree,
       {},
       1},
      {"each with a gap the other fills",
       {gap, otherWithGap},
       kPart1 + noMA100 + kPart1 + noMA100,
       "d88cut: warning: MA100 not written: 41 of 42 sectors could be read whole; track 6 C 3 H 0 R 16, no such "
       "sector on the track\n"
       "d88cut: warning: MA100 not written: 41 of 42 sectors could be read whole; track 5 C 2 H 1 R 16, no such "
       "sector on the track\n" +
           disagree + "d88cut: 1 of 11 files not written: MA100\n",
       {{"MA100", old}},
       1},
      {"a marked copy between them: the first copy's sectors still count",
       {markedAt(5, 1), markedAt(5, 2), releaseAt(5, 2)},
       kPart1 + all + kPart1 + all + kPart1 + noMA100,
       "d88cut: warning: MA100: 1 sector marked as read with a data CRC error (track 5 C 2 H 1 R 1, status 0xB0)\n"
       "d88cut: warning: MA100: 1 sector marked as read with a data CRC error (track 5 C 2 H 1 R 2, status 0xB0)\n"
       "d88cut: warning: MA100 not written: it holds other data than the copy of IMAGE disk 2 written before, first "
       "in track 5 C 2 H 1 R 2; to take this copy, cut it alone: d88cut --disk 3 IMAGE\n",
       {{"MA100", disk_set::contents(markedAt(5, 2), disk_set::part1Files()[1])}},
       1},
  };
  for (const DumpsCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(work());
    std::filesystem::create_directory(work());
    fixture::writeFile(work() / "MA100", old);
    const std::string image = writeImage(c.dumps);
    const auto result = cut({image});
    EXPECT_EQ(result.exitCode, c.exitCode);
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, withImage(c.err, image));
    std::map<std::string, Bytes> expected;
    expectFiles(expected, good, disk_set::part1Files());
    for (const auto& [name, bytes] : c.changed) {
      expected[name] = bytes;
    }
    EXPECT_TRUE(testing_support::sameFiles(expected, files()));
  }
}

// A foreign disk whose signature byte is 0x00, as many are, passes for
// PART-2; it never replaces a good disk's files, nor a good disk its: the
// disk cut first stays, and the other is said once, with how to take it.
TEST_F(D88cutTest, ADiskOfAnotherProgramNeverReplacesTheSetsFiles) {
  const Disk good = fixture::signedDisk(fixture::kPart2Signature, 2);
  const Disk foreign = fixture::signedDisk(fixture::kPart2Signature, 5);
  std::map<std::string, Bytes> images = {{"good.d88", writeImageHere("good.d88", {good})},
                                         {"foreign.d88", writeImageHere("foreign.d88", {foreign})}};
  const std::string all = disk_set::cuttingLines(disk_set::part2Files());
  const auto stranger = [](const std::string& image) {
    return "d88cut: warning: " + image +
           " disk 1 holds other data than the copies written before in every file it holds whole: it is another "
           "disk, or another release, and none of its files was written; to take them, cut it alone: d88cut " +
           image + "\n";
  };
  for (const auto& [first, second, kept] :
       {std::tuple{"good.d88", "foreign.d88", &good}, std::tuple{"foreign.d88", "good.d88", &foreign}}) {
    SCOPED_TRACE(first);
    std::filesystem::remove_all(work());
    std::filesystem::create_directory(work());
    for (const auto& [name, bytes] : images) {
      fixture::writeFile(work() / name, bytes);
    }
    const auto result = cut({first, second});
    EXPECT_EQ(result.exitCode, 1) << "the second disk's files were not cut";
    std::string out = "==> ";
    out.append(first).append(" <==\n").append(kPart2).append(all).append("\n==> ").append(second);
    out.append(" <==\n").append(kPart2);
    EXPECT_EQ(result.out, out);
    EXPECT_EQ(result.err, stranger(second));
    std::map<std::string, Bytes> expected = images;
    expectFiles(expected, *kept, disk_set::part2Files());
    EXPECT_TRUE(testing_support::sameFiles(expected, files()));
  }
}

// The status is 0 only when the set was cut: every disk of it found cut
// whole, and each image holding one; warnings of marked sectors aside.
TEST_F(D88cutTest, TheExitStatusSaysWhetherTheSetWasCut) {
  Disk marked = fixture::signedDisk(fixture::kPart1Signature, 1);
  marked.sector(5, 3)->status = 0xB0;
  Disk lacking = fixture::signedDisk(fixture::kPart1Signature, 1);
  lacking.removeSector(64, 15);
  Disk lackingOther = fixture::signedDisk(fixture::kPart1Signature, 1);
  lackingOther.removeSector(5, 3);
  Disk release = fixture::signedDisk(fixture::kPart1Signature, 1);
  release.sector(5, 3)->data = fixture::sectorData(99, 5, 3);
  Disk withoutSignature = fixture::signedDisk(fixture::kPart2Signature, 2);
  withoutSignature.removeSector(2, 1);
  struct Case {
    const char* what;
    std::vector<Disk> disks;
    int exitCode;
  };
  const Case cases[] = {
      {"a whole set",
       {fixture::signedDisk(fixture::kPart1Signature, 1), fixture::signedDisk(fixture::kPart2Signature, 2),
        fixture::signedDisk(fixture::kPart3Signature, 3)},
       0},
      {"a sector marked, copied as the image holds it", {marked}, 0},
      {"PART-3 alone, which has no files", {fixture::signedDisk(fixture::kPart3Signature, 3)}, 0},
      {"a disk plainly of another program beside one of the set",
       {fixture::signedDisk(0x55, 4), fixture::signedDisk(fixture::kPart1Signature, 1)},
       0},
      {"a file one dump lacks and another gives", {lacking, lackingOther}, 0},
      {"a file no dump gives", {lacking}, 1},
      {"two copies of a file that disagree", {fixture::signedDisk(fixture::kPart1Signature, 1), release}, 1},
      {"a disk whose signature cannot be read",
       {fixture::signedDisk(fixture::kPart1Signature, 1), withoutSignature},
       1},
      {"no disk of the set", {fixture::signedDisk(0x55, 4)}, 1},
      {"a blank disk alone", {fixture::blankDisk()}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(work());
    std::filesystem::create_directory(work());
    EXPECT_EQ(cut({writeImage(c.disks)}).exitCode, c.exitCode);
  }
  fixture::writeFile(scratch / "notes.txt", Bytes(1000, 'x'));
  EXPECT_EQ(cut({(scratch / "notes.txt").string()}).exitCode, 1) << "a file that is no D88 image";
  writeImageHere("part1.d88", {fixture::signedDisk(fixture::kPart1Signature, 1)});
  writeImageHere("other.d88", {fixture::signedDisk(0x55, 4)});
  EXPECT_EQ(cut({"part1.d88", "other.d88"}).exitCode, 1) << "an image of the run with no disk of the set";
}

// --- output failures -------------------------------------------------------------------

TEST_F(D88cutTest, DirectoryInTheWayIsReportedAndTheRestIsWritten) {
  const Disk disk = fixture::signedDisk(fixture::kPart1Signature, 1);
  std::filesystem::create_directory(work() / "MA100");
  const auto result = cut({writeImage({disk})});
  EXPECT_EQ(result.exitCode, 1);
  std::vector<disk_set::File> written = disk_set::part1Files();
  written.erase(written.begin() + 1);
  EXPECT_EQ(result.out, kPart1 + disk_set::cuttingLines(written));
  // Windows refuses to move a file over a directory with "access denied".
  const std::string reason = testing_support::systemErrorText(testing_support::onWindows() ? 5 : EISDIR);
  EXPECT_EQ(result.err, "d88cut: cannot write MA100: " + reason + "\n" + "d88cut: 1 of 11 files not written: MA100\n");
  std::map<std::string, Bytes> expected = {{"MA100/", {}}};
  expectFiles(expected, disk, written);
  EXPECT_TRUE(testing_support::sameFiles(expected, files()));
}

TEST_F(D88cutTest, FullDiskLeavesNoTruncatedFile) {
  if (testing_support::onWindows()) {
    GTEST_SKIP() << "a full disk is made with RLIMIT_FSIZE, which Windows lacks";
  }
  const Disk disk = fixture::signedDisk(fixture::kPart1Signature, 1);
  const Bytes old = {'o', 'l', 'd'};
  fixture::writeFile(work() / "MA100", old);
  testing_support::RunOptions options;
  options.fileSizeLimit = 5000;  // MA100, MA102, MB100 and MB104 are larger
  const auto result = cut({writeImage({disk})}, options);
  EXPECT_EQ(result.exitCode, 1);
  std::map<std::string, Bytes> expected = {{"MA100", old}};
  std::vector<disk_set::File> written;
  std::string errors;
  std::string names;
  for (const disk_set::File& file : disk_set::part1Files()) {
    if (disk_set::length(file) > 5000) {
      errors += "d88cut: cannot write " + file.name + ": File too large\n";
      names += (names.empty() ? "" : ", ") + file.name;
    } else {
      written.push_back(file);
    }
  }
  expectFiles(expected, disk, written);
  EXPECT_EQ(result.out, kPart1 + disk_set::cuttingLines(written));
  EXPECT_EQ(result.err, errors + "d88cut: 4 of 11 files not written: " + names + "\n");
  EXPECT_TRUE(testing_support::sameFiles(expected, files()));
}

TEST_F(D88cutTest, LinksInTheWayAreReplacedNeverFollowed) {
  if (testing_support::onWindows()) {
    GTEST_SKIP() << "making a symbolic link takes a privilege on Windows";
  }
  const Disk disk = fixture::signedDisk(fixture::kPart1Signature, 1);
  const Bytes victim = {'k', 'e', 'e', 'p'};
  fixture::writeFile(scratch / "victim", victim);
  std::filesystem::create_symlink(scratch / "victim", work() / "DRIVER");
  const auto result = cut({writeImage({disk})});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_TRUE(sameBytes(victim, fixture::readFile(scratch / "victim")));
  std::map<std::string, Bytes> expected;
  expectFiles(expected, disk, disk_set::part1Files());
  EXPECT_TRUE(testing_support::sameFiles(expected, files()));
}

// --- replacing files, temporaries, names, output order --------------------------------

TEST_F(D88cutTest, SecondCutIntoTheSameFolderReplacesEveryFile) {
  const std::string first =
      writeImage({fixture::signedDisk(fixture::kPart1Signature, 1), fixture::signedDisk(fixture::kPart2Signature, 2)});
  ASSERT_EQ(cut({first}).exitCode, 0);
  const std::vector<Disk> disks = {fixture::signedDisk(fixture::kPart1Signature, 7),
                                   fixture::signedDisk(fixture::kPart2Signature, 8)};
  const auto result = cut({writeImage(disks)});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.out, kPart1 + disk_set::cuttingLines(disk_set::part1Files()) + kPart2 +
                            disk_set::cuttingLines(disk_set::part2Files()));
  EXPECT_EQ(result.err, "");
  std::map<std::string, Bytes> expected;
  expectFiles(expected, disks[0], disk_set::part1Files());
  expectFiles(expected, disks[1], disk_set::part2Files());
  ASSERT_EQ(expected.size(), 40u);
  EXPECT_TRUE(testing_support::sameFiles(expected, files()));
}

// Killed runs leave temporaries behind; however many there are, and
// whatever their names, they are neither reused nor in the way.
TEST_F(D88cutTest, LeftoverTemporariesArePassedOver) {
  const Disk disk = fixture::signedDisk(fixture::kPart1Signature, 1);
  std::map<std::string, Bytes> expected;
  expectFiles(expected, disk, disk_set::part1Files());
  for (int i = 0; i < 300; ++i) {
    for (const std::string& name : {".DRIVER.d88cut-" + std::to_string(i), ".MA100.d88cut-" + std::to_string(i)}) {
      const Bytes leftover = {'l', 'e', 'f', 't', static_cast<std::uint8_t>(i)};
      fixture::writeFile(work() / name, leftover);
      expected[name] = leftover;
    }
  }
  const auto result = cut({writeImage({disk})});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.out, kPart1 + disk_set::cuttingLines(disk_set::part1Files()));
  EXPECT_EQ(result.err, "");
  EXPECT_TRUE(testing_support::sameFiles(expected, files()));
}

// Files a cut must not replace: the old file stays, no temporary is left,
// the reason is the system's, and the other files are still written.
TEST_F(D88cutTest, OutputFilesWindowsWillNotReplaceAreReported) {
  if (!testing_support::onWindows()) {
    GTEST_SKIP() << "on POSIX systems neither a file's permissions nor its readers stop its replacement";
  }
  const Disk disk = fixture::signedDisk(fixture::kPart1Signature, 1);
  const std::string image = writeImage({disk});
  const Bytes old = {'o', 'l', 'd'};
  std::vector<disk_set::File> written = disk_set::part1Files();
  written.erase(written.begin() + 1);  // MA100
  std::map<std::string, Bytes> expected = {{"MA100", old}};
  expectFiles(expected, disk, written);
  const std::string notWritten = "d88cut: 1 of 11 files not written: MA100\n";
  // ERROR_ACCESS_DENIED (5) for a read-only file; a file held open without
  // sharing gives ERROR_SHARING_VIOLATION (32) or, on some systems, 5.
  {
    SCOPED_TRACE("read-only");
    fixture::writeFile(work() / "MA100", old);
    std::filesystem::permissions(work() / "MA100", std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    const auto result = cut({image});
    std::filesystem::permissions(work() / "MA100", std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, kPart1 + disk_set::cuttingLines(written));
    EXPECT_EQ(result.err, "d88cut: cannot write MA100: " + testing_support::systemErrorText(5) + "\n" + notWritten);
    EXPECT_TRUE(testing_support::sameFiles(expected, files()));
  }
  {
    SCOPED_TRACE("held open without sharing");
    testing_support::RunResult result;
    {
      const testing_support::ExclusiveHold hold(work() / "MA100");
      ASSERT_TRUE(hold.held());
      result = cut({image});
    }
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, kPart1 + disk_set::cuttingLines(written));
    const std::string prefix = "d88cut: cannot write MA100: ";
    EXPECT_TRUE(result.err == prefix + testing_support::systemErrorText(32) + "\n" + notWritten ||
                result.err == prefix + testing_support::systemErrorText(5) + "\n" + notWritten)
        << result.err;
    EXPECT_TRUE(testing_support::sameFiles(expected, files()));
  }
}

// An output whose name is an image of the run is not written over it;
// every other file is. On Windows a name in another case is the same file;
// on POSIX systems it is another, which is written.
TEST_F(D88cutTest, NoFileIsWrittenOverAnImageOfTheRun) {
  const Disk part1 = fixture::signedDisk(fixture::kPart1Signature, 1);
  const Disk part2 = fixture::signedDisk(fixture::kPart2Signature, 2);
  const Disk part3 = fixture::signedDisk(fixture::kPart3Signature, 3);
  const bool windows = testing_support::onWindows();
  const auto without = [](std::vector<disk_set::File> plan, const std::string& name) {
    std::erase_if(plan, [&](const disk_set::File& file) { return file.name == name; });
    return plan;
  };
  const auto refused = [](const std::string& name, int of) {
    return "d88cut: " + name + " not written: it is an image of this run\nd88cut: 1 of " + std::to_string(of) +
           " files not written: " + name + "\n";
  };
  using Plan = std::vector<disk_set::File>;
  struct Case {
    std::string label;
    std::vector<std::pair<std::string, std::vector<Disk>>> images;  // made in the working directory
    std::vector<std::pair<const Disk*, Plan>> written;              // the files cut, with the disk of each
    int exitCode;
    std::string out;
    std::string err;
    // The image is named through a symbolic link of this path instead, or
    // through the folder that holds the link.
    std::string link;
    bool linkFolder = false;
  };
  const Plan& part1Files = disk_set::part1Files();
  const Plan& part2Files = disk_set::part2Files();
  const std::vector<Case> cases = {
      {"a PART-1 file's name",
       {{"MA100", {part1}}},
       {{&part1, without(part1Files, "MA100")}},
       1,
       kPart1 + disk_set::cuttingLines(without(part1Files, "MA100")),
       refused("MA100", 11),
       ""},
      {"a PART-2 file's name",
       {{"MB205", {part1, part2}}},
       {{&part1, part1Files}, {&part2, without(part2Files, "MB205")}},
       1,
       kPart1 + disk_set::cuttingLines(part1Files) + kPart2 + disk_set::cuttingLines(without(part2Files, "MB205")),
       refused("MB205", 40),
       ""},
      {"a later image",
       {{"set.d88", {part1, part2}}, {"MA100", {part3}}},
       {{&part1, without(part1Files, "MA100")}, {&part2, part2Files}},
       1,
       "==> set.d88 <==\n" + kPart1 + disk_set::cuttingLines(without(part1Files, "MA100")) + kPart2 +
           disk_set::cuttingLines(part2Files) + "\n==> MA100 <==\n" + kPart3,
       refused("MA100", 40),
       ""},
      {"another case",
       {{"ma100", {part1}}},
       {{&part1, windows ? without(part1Files, "MA100") : part1Files}},
       windows ? 1 : 0,
       kPart1 + disk_set::cuttingLines(windows ? without(part1Files, "MA100") : part1Files),
       windows ? refused("MA100", 11) : "",
       ""},
      {"another case, a later image",
       {{"set.d88", {part1}}, {"ma100", {part3}}},
       {{&part1, windows ? without(part1Files, "MA100") : part1Files}},
       windows ? 1 : 0,
       "==> set.d88 <==\n" + kPart1 + disk_set::cuttingLines(windows ? without(part1Files, "MA100") : part1Files) +
           "\n==> ma100 <==\n" + kPart3,
       windows ? refused("MA100", 11) : "",
       ""},
      {"another case, an earlier image",
       {{"ma100", {part3}}, {"set.d88", {part1}}},
       {{&part1, windows ? without(part1Files, "MA100") : part1Files}},
       windows ? 1 : 0,
       "==> ma100 <==\n" + kPart3 + "\n==> set.d88 <==\n" + kPart1 +
           disk_set::cuttingLines(windows ? without(part1Files, "MA100") : part1Files),
       windows ? refused("MA100", 11) : "",
       ""},
      {"a link to it",
       {{"MA100", {part1}}},
       {{&part1, without(part1Files, "MA100")}},
       1,
       kPart1 + disk_set::cuttingLines(without(part1Files, "MA100")),
       refused("MA100", 11),
       "image.d88"},
      {"a link to it in a folder",
       {{"MA100", {part1}}},
       {{&part1, without(part1Files, "MA100")}},
       1,
       kPart1 + disk_set::cuttingLines(without(part1Files, "MA100")),
       refused("MA100", 11),
       "images/x.d88",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    if (windows && !c.link.empty()) {
      continue;  // a link there needs a right that users seldom have
    }
    std::filesystem::remove_all(work());
    std::filesystem::create_directory(work());
    std::map<std::string, Bytes> expected;
    std::vector<std::string> args;
    for (const auto& [name, disks] : c.images) {
      expected[name] = writeImageHere(name, disks);
      args.push_back(name);
    }
    for (const auto& [disk, plan] : c.written) {
      expectFiles(expected, *disk, plan);
    }
    if (!c.link.empty()) {
      const std::filesystem::path link(c.link);
      std::filesystem::create_directories(work() / link.parent_path());
      std::filesystem::create_symlink(std::filesystem::relative(work() / args[0], work() / link.parent_path()),
                                      work() / link);
      expected[(c.linkFolder ? link.parent_path() : link).string() + "/"] = {};  // as a listing shows it
      args = {c.linkFolder ? link.parent_path().string() : c.link};
    }
    const auto result = cut(args);
    EXPECT_EQ(result.exitCode, c.exitCode);
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, c.err);
    EXPECT_TRUE(testing_support::sameFiles(expected, files()));
  }
}

// Names are shown as d88info shows them, so that no byte of one acts on a
// terminal or spoils a log: a control byte or a byte that is not UTF-8 as
// \xNN, and then its backslashes as \\; any other name as it is. So are
// they in the image's line, the messages, the folder and the arguments.
TEST_F(D88cutTest, ControlBytesOfNamesAreShownEscaped) {
  if (testing_support::onWindows()) {
    GTEST_SKIP() << "Windows file names are UTF-16 and hold no control characters";
  }
  struct Case {
    std::string name;
    std::string shown;
  };
  const Case cases[] = {
      {"nx\x1B]0;pwned\a.d88", "nx\\x1B]0;pwned\\x07.d88"},
      {"esc\x1B[31mred\\.d88", "esc\\x1B[31mred\\\\.d88"},
      {"latin1-\xE9t\xE9.d88", "latin1-\\xE9t\\xE9.d88"},
      {"c1-\xC2\x9B"
       "2J.d88",
       "c1-\\xC2\\x9B2J.d88"},
      {"line\nbreak.d88", "line\\x0Abreak.d88"},
      {"plain\\back slash \xE3\x83\x87.d88", "plain\\back slash \xE3\x83\x87.d88"},
  };
  writeImageHere("other.d88", {fixture::signedDisk(fixture::kPart3Signature, 3)});
  const std::string tail = kUsage + kTryHelp;
  // In UTF-8, which shows every name that needs no escape as it is.
  testing_support::RunOptions utf8;
  utf8.environment = {"LC_ALL=C.UTF-8"};
  const auto cutUtf8 = [&](const std::vector<std::string>& args) { return cut(args, utf8); };
  const std::string bothOut = "==> other.d88 <==\n" + disk_set::kPart3Utf8 + "\n==> ";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    writeImageHere(c.name, {fixture::signedDisk(fixture::kPart3Signature, 3)});
    const auto both = cutUtf8({"other.d88", c.name});
    EXPECT_EQ(both.exitCode, 0);
    EXPECT_EQ(both.out, std::string(bothOut).append(c.shown).append(" <==\n").append(disk_set::kPart3Utf8));
    EXPECT_EQ(both.err, "");
    writeImageHere(c.name, {fixture::signedDisk(0x55, 1)});
    const auto none = cutUtf8({c.name});
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_EQ(none.err,
              "d88cut: no disk of the set in " + c.shown + " (1 disk read: disk 1 has the signature byte 0x55)\n");
    std::filesystem::remove(work() / c.name);
    const auto missing = cutUtf8({c.name});
    EXPECT_EQ(missing.err,
              disk_set::kCannotOpenUtf8 + "d88cut: cannot open " + c.shown + ": No such file or directory\n");
    const auto argument = cutUtf8({"--disk", c.name, "other.d88"});
    EXPECT_EQ(argument.err, "d88cut: --disk N takes a disk of the image, 1-64: " + c.shown + "\n" + tail);
    const auto option = cutUtf8({"--" + c.name, "other.d88"});
    EXPECT_EQ(option.err, "d88cut: unknown option '--" + c.shown + "'\n" + tail);
  }
  writeImageHere("part1.d88", {fixture::signedDisk(fixture::kPart1Signature, 1)});
  const auto folder = cutUtf8({"-d", "missing/\x1B[31mred", "part1.d88"});
  EXPECT_EQ(folder.exitCode, 1);
  EXPECT_EQ(folder.err, "d88cut: cannot write in missing/\\x1B[31mred: No such file or directory\n");
}

// A Japanese name, with a character outside the BMP, reaches the reader
// whole (on Windows through the wide command line and the wide open) and
// shows in messages as it is.
TEST_F(D88cutTest, ImageWithAJapaneseNameOpens) {
  const std::string name = "\xE3\x83\x87\xE3\x82\xA3\xE3\x82\xB9\xE3\x82\xAF\xF0\x9D\x84\x9E";  // ディスク𝄞
  const Disk disk = fixture::signedDisk(fixture::kPart1Signature, 1);
  const std::u8string u8name(name.begin(), name.end());
  fixture::writeFile(work() / std::filesystem::path(u8name + u8".d88"), fixture::image({disk}));
  const auto result = cut({name + ".d88"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.out, kPart1 + disk_set::cuttingLines(disk_set::part1Files()));
  EXPECT_EQ(result.err, "");
  testing_support::RunOptions options;
  options.workingDir = work();
  const auto info = testing_support::run(D88INFO_PATH, "d88info", {"--disk", "1", name + ".d88"}, options);
  EXPECT_EQ(info.exitCode, 0);
  EXPECT_EQ(info.out.substr(0, name.size() + 13), name + ".d88: 1 disk\n");
  const auto missing = testing_support::run(D88INFO_PATH, "d88info", {name + "-2.d88"}, options);
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_EQ(missing.err, "d88info: cannot open " + name + "-2.d88: No such file or directory\n");
}

// A log (standard output and standard error in files) outside a UTF-8
// locale is Shift_JIS throughout, as its fixed messages are: the names of
// images and the system's words among them too, a character Shift_JIS
// lacks as '?', so that `iconv -f SHIFT_JIS -t UTF-8` reads all of it. A
// terminal in a UTF-8 locale gets the names as they are.
TEST_F(D88cutTest, ALogIsShiftJisThroughout) {
  const std::string name = "\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88.d88";                     // テスト.d88
  const std::string lacking = "\xEF\xBD\xB6\xEF\xBE\x80\xE2\x91\xA0\xF0\x9F\x98\x80.d88";  // ｶﾀ①😀.d88, not there
  const Disk disk = fixture::signedDisk(fixture::kPart1Signature, 1);
  fixture::writeFile(work() / std::filesystem::path(std::u8string(name.begin(), name.end())), fixture::image({disk}));
  const std::string cutting = disk_set::cuttingLines(disk_set::part1Files());
  const std::string reason = "No such file or directory";
  const auto result = cut({lacking, name});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.out, "==> \x83\x65\x83\x58\x83\x67.d88 <==\n" + kPart1 + cutting);
  EXPECT_EQ(result.err, disk_set::kCannotOpen + "d88cut: cannot open \xB6\xC0??.d88: " + reason + "\n");

  if (testing_support::onWindows()) {
    GTEST_SKIP() << "iconv is a POSIX program; a Windows console is written through WriteConsoleW, which a test "
                    "under wine cannot read back";
  }
  const std::string recognised =
      "PART-1 \xE3\x82\x92\xE8\xAA\x8D\xE8\xAD\x98\xE3\x81\x97\xE3\x81\xBE\xE3\x81\x97\xE3\x81\x9F.\n";
  const std::string cannotOpen =
      "\xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4\xE3\x83\xAB\xE3\x82\x92\xE3\x82\xAA\xE3\x83\xBC\xE3\x83\x97"
      "\xE3\x83\xB3\xE3\x81\xA7\xE3\x81\x8D\xE3\x81\xBE\xE3\x81\x9B\xE3\x82\x93.\n";  // ファイルをオープンできません.
  const std::string shownLacking = "\xEF\xBD\xB6\xEF\xBE\x80??.d88";                  // ｶﾀ??.d88
  fixture::writeFile(scratch / "log", Bytes(result.out.begin(), result.out.end()));
  fixture::writeFile(scratch / "errors", Bytes(result.err.begin(), result.err.end()));
  const auto read = testing_support::run(
      "/usr/bin/iconv", "iconv",
      {"-f", "SHIFT_JIS", "-t", "UTF-8", (scratch / "log").string(), (scratch / "errors").string()});
  EXPECT_EQ(read.exitCode, 0);
  EXPECT_EQ(read.out, "==> " + name + " <==\n" + recognised + cutting + cannotOpen + "d88cut: cannot open " +
                          shownLacking + ": " + reason + "\n");
  EXPECT_EQ(read.err, "");

  testing_support::RunOptions options;
  options.terminal = true;
  options.environment = {"LC_ALL=C.UTF-8"};
  const auto shown = cut({lacking, name}, options);
  EXPECT_EQ(shown.out, cannotOpen + "d88cut: cannot open " + lacking + ": " + reason + "\n==> " + name + " <==\n" +
                           recognised + cutting);
}

// With `>log 2>&1` every warning stands after the lines before it.
TEST_F(D88cutTest, OneLogKeepsTheOrderOfEvents) {
  Disk disk = fixture::signedDisk(fixture::kPart1Signature, 1);
  disk.removeSector(64, 15);  // MA101, the third file
  testing_support::RunOptions options;
  options.mergeErrors = true;
  const auto result = cut({writeImage({disk})}, options);
  EXPECT_EQ(result.exitCode, 1);
  std::vector<disk_set::File> files = disk_set::part1Files();
  EXPECT_EQ(result.out,
            kPart1 + disk_set::cuttingLines({files[0], files[1]}) +
                "d88cut: warning: MA101 not written: 18 of 19 sectors could be read whole; track 64 C 32 H 0 R 15, "
                "no such sector on the track\n" +
                disk_set::cuttingLines({files.begin() + 3, files.end()}) +
                "d88cut: 1 of 11 files not written: MA101\n");
}

// Started hidden (by a script, say), the program has a console of its own
// but no window: nothing to close, and no one to press Enter, so it never
// waits, and the files go to the current directory as ever.
TEST_F(D88cutTest, AProgramStartedHiddenNeverWaits) {
  if (!testing_support::onWindows()) {
    GTEST_SKIP() << "consoles a program has to itself are Windows'";
  }
  const Disk disk = fixture::signedDisk(fixture::kPart1Signature, 1);
  const std::string image = writeImage({disk});
  testing_support::RunOptions hidden;
  hidden.hiddenConsole = true;
  EXPECT_EQ(cut({image}, hidden).exitCode, 0);
  std::map<std::string, Bytes> expected;
  expectFiles(expected, disk, disk_set::part1Files());
  EXPECT_TRUE(testing_support::sameFiles(expected, files()));
  EXPECT_EQ(cut({}, hidden).exitCode, 1);
}

// Files and pipes get the system's text line ends: \n, and \r\n on Windows.
TEST_F(D88cutTest, OutputHasTheSystemsLineEnds) {
  testing_support::RunOptions options;
  options.keepLineEnds = true;
  const auto result = cut({writeImage({fixture::signedDisk(fixture::kPart3Signature, 3)}), "x"}, options);
  const std::string end = testing_support::onWindows() ? "\r\n" : "\n";
  EXPECT_EQ(result.err, "d88cut: DiskNo must be 1, 2 or 3, not 'x'" + end + "Usage: d88cut [d88file] (DiskNo.)" + end +
                            "Try 'd88cut --help' for more information." + end);
  const auto part3 = cut({(scratch / "image.d88").string()}, options);
  EXPECT_EQ(part3.out, kPart3.substr(0, kPart3.size() - 1) + end);
}

// A terminal shows the fixed messages as its locale reads them: UTF-8 in a
// UTF-8 locale, the Shift_JIS bytes as they are in any other.
TEST_F(D88cutTest, TerminalGetsTheMessagesItsLocaleReads) {
  if (testing_support::onWindows()) {
    GTEST_SKIP() << "a Windows console is written through WriteConsoleW, which a test under wine cannot read back";
  }
  const std::string image =
      writeImage({fixture::signedDisk(fixture::kPart1Signature, 1), fixture::signedDisk(fixture::kPart2Signature, 2),
                  fixture::signedDisk(fixture::kPart3Signature, 3)});
  const std::string cutting = disk_set::cuttingLines(disk_set::part1Files());
  const std::string cutting2 = disk_set::cuttingLines(disk_set::part2Files());
  struct Case {
    const char* locale;
    std::string recognised1, recognised2, recognised3, cannotOpen;
  };
  const std::string ninshiki =
      " \xE3\x82\x92\xE8\xAA\x8D\xE8\xAD\x98\xE3\x81\x97\xE3\x81\xBE\xE3\x81\x97\xE3\x81\x9F.\n";
  const std::vector<Case> cases = {
      {"C.UTF-8", "PART-1" + ninshiki, "PART-2" + ninshiki, "PART-3" + ninshiki,
       "\xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4\xE3\x83\xAB\xE3\x82\x92\xE3\x82\xAA\xE3\x83\xBC\xE3\x83\x97"
       "\xE3\x83\xB3\xE3\x81\xA7\xE3\x81\x8D\xE3\x81\xBE\xE3\x81\x9B\xE3\x82\x93.\n"},
      {"C", kPart1, kPart2, kPart3, disk_set::kCannotOpen},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    testing_support::RunOptions options;
    options.terminal = true;
    options.environment = {std::string("LC_ALL=") + c.locale};
    const auto result = cut({image}, options);
    EXPECT_EQ(result.exitCode, 0);
    std::string expected = c.recognised1;
    expected += cutting;
    expected += c.recognised2;
    expected += cutting2;
    expected += c.recognised3;
    EXPECT_EQ(result.out, expected);
    const auto missing = cut({(scratch / "missing.d88").string()}, options);
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.out, c.cannotOpen + "d88cut: cannot open " + (scratch / "missing.d88").string() +
                               ": No such file or directory\n");
  }
}

}  // namespace
