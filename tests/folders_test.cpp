// End to end: a folder named as an image, in both programs, which take the
// images in it in name order; every byte they print and write is compared.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <string>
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

const std::string kUsage = "Usage: d88cut [d88file] (DiskNo.)\n";
const std::string kPassedOver = " passed over (subfolders and files that are no D88 image)\n";

class FoldersTest : public ::testing::Test {
 protected:
  void SetUp() override { std::filesystem::create_directory(work()); }

  [[nodiscard]] std::filesystem::path work() const { return scratch / "work"; }

  testing_support::RunResult cut(const std::vector<std::string>& args, testing_support::RunOptions options = {}) {
    options.workingDir = work();
    return testing_support::run(D88CUT_PATH, "d88cut", args, options);
  }

  testing_support::RunResult info(const std::vector<std::string>& args) {
    testing_support::RunOptions options;
    options.workingDir = work();
    return testing_support::run(D88INFO_PATH, "d88info", args, options);
  }

  // Writes `bytes` as `name` in the working directory, with the folders
  // the name has.
  void put(const std::string& name, const Bytes& bytes) const {
    std::filesystem::create_directories((work() / name).parent_path());
    fixture::writeFile(work() / name, bytes);
  }

  [[nodiscard]] std::map<std::string, Bytes> files(const std::string& folder = ".") const {
    return testing_support::directoryContents(work() / folder);
  }

  testing_support::ScratchDir scratch;
};

// Every file of `plan` as `disk` gives it, added to `into`.
void expectFiles(std::map<std::string, Bytes>& into, const Disk& disk, const std::vector<disk_set::File>& plan) {
  for (const disk_set::File& file : plan) {
    into[file.name] = disk_set::contents(disk, file);
  }
}

std::string separator() { return testing_support::onWindows() ? "\\" : "/"; }

// A folder holds images, a damaged one among them, and what is none: a
// text file, an empty file, a subfolder (whose image is not taken). Its
// images are cut in name order, each named with the folder's path; the
// rest is passed over with one note, where the folder stands in the run.
TEST_F(FoldersTest, AFolderStandsForTheImagesInItInNameOrder) {
  // Cut off where track 73 would start: every file of PART-1 lies before.
  const Disk part1 = fixture::signedDisk(fixture::kPart1Signature, 1);
  const Bytes whole = fixture::image({part1});
  const Bytes cutOff(whole.begin(), whole.begin() + part1.trackOffset(73));
  const Disk part2 = fixture::signedDisk(fixture::kPart2Signature, 2);
  // A track table pointing outside the file, which is still cut.
  Disk part3 = fixture::signedDisk(fixture::kPart3Signature, 3);
  part3.trackOffsets[100] = 0x7FFFFFF0;
  std::string text;
  while (text.size() < 1000) {
    text += "Disk 1 is cut off where track 73 would start; disk 2 is whole.\n";
  }
  const std::map<std::string, Bytes> inFolder = {
      {"disk1.d88", cutOff},
      {"disk2.d88", fixture::image({part2})},
      {"disk3 notes.txt", Bytes(text.begin(), text.end())},
      {"disk4 odd.d88", fixture::image({part3})},
      {"empty.d88", {}},
      {"sub/", {}},
  };
  for (const auto& [name, bytes] : inFolder) {
    if (name != "sub/") {
      put("disks/" + name, bytes);
    }
  }
  put("disks/sub/disk0.d88", fixture::image({fixture::signedDisk(fixture::kPart1Signature, 4)}));

  const std::string in = "disks" + separator();
  const std::string out = "==> " + in + "disk1.d88 <==\n" + kPart1 + disk_set::cuttingLines(disk_set::part1Files()) +
                          "\n==> " + in + "disk2.d88 <==\n" + kPart2 + disk_set::cuttingLines(disk_set::part2Files()) +
                          "\n==> " + in + "disk4 odd.d88 <==\n" + kPart3;
  const std::string note = "d88cut: note: disks: 3 items" + kPassedOver;
  const std::string cutOffWarning = "d88cut: warning: disk 1 is cut off: the image ends " +
                                    std::to_string(whole.size() - cutOff.size()) +
                                    " bytes before the disk does, and no disk behind it can be found\n";
  auto result = cut({"disks"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.out, out);
  EXPECT_EQ(result.err, note + cutOffWarning);
  std::map<std::string, Bytes> expected = {{"disks/", {}}};
  expectFiles(expected, part1, disk_set::part1Files());
  expectFiles(expected, part2, disk_set::part2Files());
  EXPECT_TRUE(testing_support::sameFiles(expected, files()));
  EXPECT_TRUE(testing_support::sameFiles(inFolder, files("disks")));

  // In one log the note stands where the folder does, before its images.
  testing_support::RunOptions merged;
  merged.mergeErrors = true;
  result = cut({"disks"}, merged);
  EXPECT_EQ(result.out, note + "==> " + in + "disk1.d88 <==\n" + cutOffWarning + out.substr(out.find(kPart1)));
}

// A folder the files were cut into holds them: cut again, it passes them
// over, even one whose bytes look like a disk header.
TEST_F(FoldersTest, TheFilesCutIntoAFolderAreNoneOfItsImages) {
  const Disk part1 = fixture::signedDisk(fixture::kPart1Signature, 1);
  put("disks/disk1.d88", fixture::image({part1}));
  put("disks/MA100", fixture::image({fixture::signedDisk(fixture::kPart2Signature, 2)}));
  put("disks/DRIVER", Bytes(4096, 0));
  const auto result = cut({"disks"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.out, kPart1 + disk_set::cuttingLines(disk_set::part1Files()));
  EXPECT_EQ(result.err, "d88cut: note: disks: 2 items" + kPassedOver);
}

// A folder beside images is cut where it stands among them, and the disks
// of a part in its images and in theirs are dumps of one disk taken
// together: a file each lacks a sector of is put together from both.
TEST_F(FoldersTest, AFolderBesideImagesIsCutWhereItStands) {
  Disk first = fixture::signedDisk(fixture::kPart1Signature, 1);
  first.removeSector(5, 3);  // MA100
  Disk second = fixture::signedDisk(fixture::kPart1Signature, 1);
  second.removeSector(6, 10);  // MA100 too
  std::map<std::string, Bytes> expected = {
      {"b.d88", fixture::image({first})},
      {"c.d88", fixture::image({fixture::signedDisk(fixture::kPart3Signature, 3)})},
      {"disks/", {}},
  };
  put("b.d88", expected["b.d88"]);
  put("c.d88", expected["c.d88"]);
  put("disks/a.d88", fixture::image({second}));
  std::vector<disk_set::File> exceptMa100 = disk_set::part1Files();
  exceptMa100.erase(exceptMa100.begin() + 1);
  const std::string cutting = kPart1 + disk_set::cuttingLines(exceptMa100);

  const auto result = cut({"b.d88", "disks/", "c.d88"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.out, "==> b.d88 <==\n" + cutting + "\n==> disks/a.d88 <==\n" + cutting + "\n==> c.d88 <==\n" +
                            kPart3 + "cutting ... MA100\n");
  EXPECT_EQ(result.err,
            "d88cut: warning: MA100 not written: 41 of 42 sectors could be read whole; track 5 C 2 H 1 R 3, no such "
            "sector on the track\n"
            "d88cut: warning: MA100 not written: 41 of 42 sectors could be read whole; track 6 C 3 H 0 R 10, no such "
            "sector on the track\n"
            "d88cut: note: MA100 put together from b.d88 disk 1 and disks/a.d88 disk 1\n");
  expectFiles(expected, fixture::signedDisk(fixture::kPart1Signature, 1), disk_set::part1Files());
  EXPECT_TRUE(testing_support::sameFiles(expected, files()));
}

// A folder that holds no image says so, and the run fails; the images
// beside it are still cut.
TEST_F(FoldersTest, AFolderWithNoImageFailsTheRun) {
  std::filesystem::create_directories(work() / "empty");
  std::filesystem::create_directories(work() / "notes" / "more");
  put("notes/read me.txt", Bytes(1000, 'x'));
  const std::map<std::string, Bytes> expected = {
      {"1.d88", fixture::image({fixture::signedDisk(fixture::kPart3Signature, 3)})}, {"empty/", {}}, {"notes/", {}}};
  put("1.d88", expected.at("1.d88"));
  testing_support::expectRuns(
      [this](const std::vector<std::string>& args) { return cut(args); },
      {
          {{"empty"}, 1, "", "d88cut: no D88 image in the folder empty\n"},
          {{"notes"},
           1,
           "",
           "d88cut: note: notes: 2 items" + kPassedOver + "d88cut: no D88 image in the folder notes\n"},
          {{"empty", "1.d88"}, 1, "==> 1.d88 <==\n" + kPart3, "d88cut: no D88 image in the folder empty\n"},
      });
  EXPECT_TRUE(testing_support::sameFiles(expected, files()));
}

// A folder the system does not let the program list is an error that names
// it, with the system's reason; the run goes on.
TEST_F(FoldersTest, AFolderThatCannotBeListedIsAnError) {
  if (testing_support::onWindows()) {
    GTEST_SKIP() << "a folder's permissions, which this test takes away, are POSIX's";
  }
  const std::map<std::string, Bytes> expected = {
      {"3.d88", fixture::image({fixture::signedDisk(fixture::kPart3Signature, 3)})}, {"locked/", {}}};
  put("3.d88", expected.at("3.d88"));
  put("locked/1.d88", fixture::image({fixture::signedDisk(fixture::kPart1Signature, 1)}));
  std::filesystem::permissions(work() / "locked", std::filesystem::perms::none);
  std::error_code refused;
  const std::filesystem::directory_iterator listing(work() / "locked", refused);
  if (!refused) {
    std::filesystem::permissions(work() / "locked", std::filesystem::perms::owner_all);
    GTEST_SKIP() << "the test runs as a user (root) whom no permission keeps from listing a folder";
  }
  const std::string denied = testing_support::systemErrorText(EACCES);
  auto result = cut({"locked", "3.d88"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.out, "==> 3.d88 <==\n" + kPart3);
  EXPECT_EQ(result.err, "d88cut: cannot list the folder locked: " + denied + "\n");
  result = info({"locked"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "d88info: cannot list the folder locked: " + denied + "\n");
  std::filesystem::permissions(work() / "locked", std::filesystem::perms::owner_all);
  EXPECT_TRUE(testing_support::sameFiles(expected, files()));
}

// A DiskNo goes with one image: a folder of one image takes it; a folder of
// several is the same wrong command line as several images, and nothing is
// cut.
TEST_F(FoldersTest, ADiskNoGoesWithAFolderOfOneImage) {
  const std::string kWithOneImageOnly =
      "d88cut: a DiskNo goes with one image only\n" + kUsage + "Try 'd88cut --help' for more information.\n";
  std::map<std::string, Bytes> expected = {{"one/", {}}, {"two/", {}}};
  const Disk part1 = fixture::signedDisk(fixture::kPart1Signature, 1);
  for (const char* name : {"one/1.d88", "two/1.d88", "two/2.d88"}) {
    put(name, fixture::image({part1}));
  }
  put("one/notes.txt", Bytes(10, 'x'));
  testing_support::expectRuns([this](const std::vector<std::string>& args) { return cut(args); },
                              {
                                  {{"two", "1"}, 1, "", kWithOneImageOnly},
                                  {{"two", "3"}, 1, "", kWithOneImageOnly},
                                  {{"one", "3"}, 0, kPart3, "d88cut: note: one: 1 item" + kPassedOver},
                              });
  EXPECT_TRUE(testing_support::sameFiles(expected, files()));
  const auto result = cut({"one", "1"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.out, kPart1 + disk_set::cuttingLines(disk_set::part1Files()));
  expectFiles(expected, part1, disk_set::part1Files());
  EXPECT_TRUE(testing_support::sameFiles(expected, files()));
}

// The order of names is the one the system's users see: the bytes of their
// UTF-8 on POSIX systems; on Windows Explorer's, whatever the case of a
// letter, and a run of digits by its value.
TEST_F(FoldersTest, NamesAreTakenInTheOrderTheSystemShows) {
  for (const char* name : {"disk10.d88", "B.d88", "disk9.d88", "a.d88"}) {
    put(std::string("disks/") + name, fixture::image({fixture::signedDisk(fixture::kPart3Signature, 3)}));
  }
  const std::vector<std::string> order = testing_support::onWindows()
                                             ? std::vector<std::string>{"a", "B", "disk9", "disk10"}
                                             : std::vector<std::string>{"B", "a", "disk10", "disk9"};
  std::string out;
  for (const std::string& name : order) {
    out += out.empty() ? "==> disks/" : "\n==> disks/";
    out += name + ".d88 <==\n";
    out += kPart3;
  }
  const auto result = cut({"disks/"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.out, out);
  EXPECT_EQ(result.err, "");
}

// Japanese names, a character outside the BMP among them, reach the
// listing and the reader whole (on Windows through the wide calls); a log
// has them in Shift_JIS, '?' for what it lacks.
TEST_F(FoldersTest, AFolderWithJapaneseNamesIsCut) {
  const std::string folder = "\xE3\x83\x87\xE3\x82\xA3\xE3\x82\xB9\xE3\x82\xAF";  // ディスク
  const std::string image = "\xE3\x82\xA4\xE3\x83\xA1\xE3\x83\xBC\xE3\x82\xB8";   // イメージ
  const std::string clef = "\xF0\x9D\x84\x9E";                                    // 𝄞
  const auto u8 = [](const std::string& text) { return std::u8string(text.begin(), text.end()); };
  const std::filesystem::path there = scratch.path() / std::filesystem::path(u8(folder));
  std::filesystem::create_directory(there);
  fixture::writeFile(there / std::filesystem::path(u8("1 " + image + ".d88")),
                     fixture::image({fixture::signedDisk(fixture::kPart1Signature, 1)}));
  fixture::writeFile(there / std::filesystem::path(u8("2 " + image + clef + ".d88")),
                     fixture::image({fixture::signedDisk(fixture::kPart3Signature, 3)}));
  const std::string in = "../" + folder + "/";
  const auto result = cut({in});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(testing_support::shiftJisToUtf8(result.out), "==> " + in + "1 " + image + ".d88 <==\n" +
                                                             disk_set::kPart1Utf8 +
                                                             disk_set::cuttingLines(disk_set::part1Files()) + "\n==> " +
                                                             in + "2 " + image + "?.d88 <==\n" + disk_set::kPart3Utf8);
  EXPECT_EQ(result.err, "");
  const auto report = info({in});
  EXPECT_EQ(report.exitCode, 0);
  const std::string second = in + "2 " + image + clef + ".d88: 1 disk\n";
  EXPECT_EQ(report.out.rfind(in + "1 " + image + ".d88: 1 disk\n", 0), 0u) << report.out;
  EXPECT_NE(report.out.find("\n\n" + second), std::string::npos) << report.out;
}

// d88info takes a folder as d88cut does: a note of what it passed over,
// then each image as it is reported alone, then the dumps of a part in
// its images together.
TEST_F(FoldersTest, D88infoReportsTheImagesOfAFolder) {
  Disk first = fixture::signedDisk(fixture::kPart1Signature, 1);
  first.removeSector(5, 3);  // MA100
  put("disks/a.d88", fixture::image({first}));
  put("disks/b.d88", fixture::image({fixture::signedDisk(fixture::kPart1Signature, 1)}));
  put("disks/c.txt", Bytes(700, 'x'));
  put("one.d88", fixture::image({fixture::signedDisk(fixture::kPart3Signature, 3)}));
  std::filesystem::create_directory(work() / "disks" / "sub");
  const std::string a = info({"disks/a.d88"}).out;
  const std::string b = info({"disks/b.d88"}).out;
  const std::string one = info({"one.d88"}).out;
  ASSERT_EQ(a.rfind("disks/a.d88: 1 disk\n", 0), 0u) << a;
  const std::string together = "\nPART-1 from disks/a.d88 disk 1 and disks/b.d88 disk 1 together\n";
  auto result = info({"disks/"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.err, "");
  const std::string reports = "disks/: 2 items" + kPassedOver + "\n" + a + "\n" + b;
  EXPECT_EQ(result.out.substr(0, reports.size() + together.size()), reports + together);
  // Beside an image, the note is a block of the report like any other.
  result = info({"one.d88", "disks/"});
  EXPECT_EQ(result.exitCode, 0);
  const std::string both = one + "\ndisks/: 2 items" + kPassedOver + "\n" + a + "\n" + b + together;
  EXPECT_EQ(result.out.substr(0, both.size()), both);
  testing_support::expectRuns([this](const std::vector<std::string>& args) { return info(args); },
                              {
                                  {{"disks/sub"}, 1, "", "d88info: no D88 image in the folder disks/sub\n"},
                                  {{"--disk", "1", "disks/sub", "one.d88"},
                                   1,
                                   info({"--disk", "1", "one.d88"}).out,
                                   "d88info: no D88 image in the folder disks/sub\n"},
                              });
}

}  // namespace
