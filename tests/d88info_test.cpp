// End to end: the built d88info on built images, every byte it prints;
// its verdicts agree with what d88cut writes; both programs' --help,
// --version and installation.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "d88_image_builder.h"
#include "disk_set.h"
#include "test_support.h"

namespace {

using fixture::Bytes;
using fixture::Disk;

class D88infoTest : public ::testing::Test {
 protected:
  void SetUp() override { std::filesystem::create_directory(work()); }

  [[nodiscard]] std::filesystem::path work() const { return scratch / "work"; }

  // Writes the image into the working directory, so that the name d88info
  // prints is the same in every run.
  void writeImage(const std::vector<Disk>& disks, const std::string& name = "image.d88") {
    fixture::writeFile(work() / name, fixture::image(disks));
  }

  testing_support::RunResult info(const std::vector<std::string>& args) {
    testing_support::RunOptions options;
    options.workingDir = work();
    return testing_support::run(D88INFO_PATH, "d88info", args, options);
  }

  testing_support::ScratchDir scratch;
};

Disk damagedPart1() {
  Disk disk = fixture::signedDisk(fixture::kPart1Signature, 1);
  disk.name = "DAMAGED\x01";
  disk.removeSector(64, 15);            // MA101 missing
  disk.sector(6, 3)->data.resize(100);  // MA100 short
  return disk;
}

TEST_F(D88infoTest, ReportsADamagedPart1Disk) {
  writeImage({damagedPart1()});
  const auto result = info({"image.d88"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out, R"(image.d88: 1 disk

disk 0  offset 0 (0x0)  size 348420
  name       "DAMAGED\x01"
  media      0x00 2D
  protected  no (0x00)
  tracks     80: 0-79
  sectors    1279: 1278 of 256 bytes, 1 of 100 bytes; 16 a track on 79 tracks, 15 on 1
  signature  0xF3 PART-1
  files      9 of 11 whole, 0 missing, 2 short
    name    track/R        bytes  state
    DRIVER  1/1             4096  whole
    MA100   5/1            10752  41 of 42 sectors: track 6 C 3 H 0 R 3, the sector holds 100 of 256 bytes
    MA101   64/15           4864  18 of 19 sectors: track 64 C 32 H 0 R 15, no such sector on the track
    MA102   68/16           8192  whole
    MB100   7/11            5632  whole
    MB101   63/10           2304  whole
    MB102   64/5            2560  whole
    MB103   66/2            3584  whole
    MB104   66/16           8192  whole
    MB105   70/16           2304  whole
    MB106   71/9            2304  whole
)");
  EXPECT_EQ(testing_support::directoryContents(work()).size(), 1u) << "d88info writes nothing";
}

TEST_F(D88infoTest, ReportsAThreeDiskSet) {
  writeImage({fixture::signedDisk(fixture::kPart1Signature, 1), fixture::signedDisk(fixture::kPart2Signature, 2),
              fixture::signedDisk(fixture::kPart3Signature, 3)});
  const auto result = info({"image.d88"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.err, "");
  std::string part1Files;
  for (const char* line :
       {"DRIVER  1/1             4096", "MA100   5/1            10752", "MA101   64/15           4864",
        "MA102   68/16           8192", "MB100   7/11            5632", "MB101   63/10           2304",
        "MB102   64/5            2560", "MB103   66/2            3584", "MB104   66/16           8192",
        "MB105   70/16           2304", "MB106   71/9            2304"}) {
    part1Files += std::string("    ") + line + "  whole\n";
  }
  const std::string disk =
      "  media      0x00 2D\n"
      "  protected  no (0x00)\n"
      "  tracks     80: 0-79\n"
      "  sectors    1280 of 256 bytes, 16 a track\n";
  const std::string expectedStart =
      "image.d88: 3 disks\n\ndisk 0  offset 0 (0x0)  size 348848\n"
      "  name       \"D88CUT TEST\"\n" +
      disk +
      "  signature  0xF3 PART-1\n"
      "  files      11 of 11 whole\n"
      "    name    track/R        bytes  state\n" +
      part1Files + "\ndisk 1  offset 348848 (0x552B0)  size 348848\n";
  ASSERT_GE(result.out.size(), expectedStart.size());
  EXPECT_EQ(result.out.substr(0, expectedStart.size()), expectedStart);
  EXPECT_NE(result.out.find("  signature  0x00 PART-2\n  files      29 of 29 whole\n"), std::string::npos);
  EXPECT_NE(result.out.find("    MA214   70/1 + 68/5     6400  whole\n"), std::string::npos);
  const std::string expectedEnd =
      "disk 2  offset 697696 (0xAA560)  size 348848\n"
      "  name       \"D88CUT TEST\"\n" +
      disk +
      "  signature  0x8A PART-3\n"
      "  files      none: PART-3 holds no data files to cut\n";
  ASSERT_GE(result.out.size(), expectedEnd.size());
  EXPECT_EQ(result.out.substr(result.out.size() - expectedEnd.size()), expectedEnd);
}

TEST_F(D88infoTest, SignatureSectorThatCannotBeRead) {
  Disk disk = fixture::signedDisk(fixture::kPart1Signature, 2);
  disk.removeSector(2, 1);
  writeImage({disk});
  const auto result = info({"image.d88"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.out, R"(image.d88: 1 disk
no disk of the set in image.d88 (1 disk read)

disk 0  offset 0 (0x0)  size 348576
  name       "D88CUT TEST"
  media      0x00 2D
  protected  no (0x00)
  tracks     80: 0-79
  sectors    1279 of 256 bytes; 16 a track on 79 tracks, 15 on 1
  signature  unreadable
)");
}

TEST_F(D88infoTest, OneDiskWithItsSectorsInStoredOrder) {
  Disk small = fixture::fullDisk(6, 3);
  small.name = "SMALL";
  small.mediaType = 0x20;
  small.writeProtect = 0x10;
  small.sector(2, 1)->data[0] = 0x55;
  small.tracks[2].sectors.resize(6);
  for (auto& s : small.tracks[2].sectors) {
    s.recordCount = 6;
  }
  small.sector(1, 4)->data.resize(128);
  fixture::shuffleSectors(small, 3);
  small.tracks[5] = small.tracks[0];
  writeImage({fixture::fullDisk(5, 2), small});
  const auto result = info({"--disk", "1", "--sectors", "image.d88"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out, R"(image.d88: 2 disks
no disk of the set in image.d88 (2 disks read)

disk 1  offset 9392 (0x24B0)  size 15248
  name       "SMALL"
  media      0x20 2HD
  protected  yes (0x10)
  tracks     4: 0-2, 5
  sectors    54: 53 of 256 bytes, 1 of 128 bytes; 16 a track on 3 tracks, 6 on 1
  signature  0x55 not a disk of the set
  sector IDs C,H,R,N and data bytes, in stored order:
    track   0  0,0,4,1=256   0,0,11,1=256  0,0,9,1=256   0,0,6,1=256   0,0,12,1=256  0,0,7,1=256   0,0,13,1=256  0,0,8,1=256
               0,0,16,1=256  0,0,5,1=256   0,0,2,1=256   0,0,3,1=256   0,0,10,1=256  0,0,1,1=256   0,0,14,1=256  0,0,15,1=256
    track   1  0,1,11,1=256  0,1,10,1=256  0,1,13,1=256  0,1,15,1=256  0,1,5,1=256   0,1,12,1=256  0,1,1,1=256   0,1,4,1=128
               0,1,8,1=256   0,1,14,1=256  0,1,7,1=256   0,1,16,1=256  0,1,6,1=256   0,1,9,1=256   0,1,3,1=256   0,1,2,1=256
    track   2  1,0,3,1=256   1,0,6,1=256   1,0,5,1=256   1,0,1,1=256   1,0,2,1=256   1,0,4,1=256
    track   5  0,0,4,1=256   0,0,11,1=256  0,0,9,1=256   0,0,6,1=256   0,0,12,1=256  0,0,7,1=256   0,0,13,1=256  0,0,8,1=256
               0,0,16,1=256  0,0,5,1=256   0,0,2,1=256   0,0,3,1=256   0,0,10,1=256  0,0,1,1=256   0,0,14,1=256  0,0,15,1=256
)");
}

TEST_F(D88infoTest, AsChecksThePlanOfTheForcedDisk) {
  writeImage({fixture::signedDisk(fixture::kPart2Signature, 2), fixture::signedDisk(fixture::kPart1Signature, 1)});
  auto result = info({"--as", "1", "--disk", "0", "image.d88"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_NE(result.out.find("  signature  0x00 PART-2; checked as PART-1\n  files      11 of 11 whole\n"),
            std::string::npos)
      << result.out;
  result = info({"--as", "3", "image.d88"});
  EXPECT_NE(result.out.find("  signature  0x00 PART-2; checked as PART-3\n"
                            "  files      none: PART-3 holds no data files to cut\n"),
            std::string::npos)
      << result.out;
  EXPECT_NE(result.out.find("  signature  0xF3 PART-1; checked as PART-3\n"), std::string::npos) << result.out;
}

TEST_F(D88infoTest, BadCommandLinesAndMissingFiles) {
  writeImage({fixture::fullDisk(1, 2)});
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::string err;
  };
  const std::string tryHelp = "Try 'd88info --help'.\n";
  const Case cases[] = {
      {{}, 2, "d88info: no image given\n" + tryHelp},
      {{"--bogus", "image.d88"}, 2, "d88info: unknown option --bogus\n" + tryHelp},
      {{"image.d88", "other.d88"}, 2, "d88info: more than one image: other.d88\n" + tryHelp},
      {{"image.d88", "--disk"}, 2, "d88info: a number must follow --disk\n" + tryHelp},
      {{"--disk", "x", "image.d88"}, 2, "d88info: --disk takes a disk of the image, 0-63: x\n" + tryHelp},
      {{"--as", "4", "image.d88"}, 2, "d88info: --as takes a disk of the set, 1-3: 4\n" + tryHelp},
      {{"--disk", "1", "image.d88"}, 2, "d88info: image.d88 holds 1 disk; there is no disk 1\n"},
      {{"missing.d88"}, 1, "d88info: cannot open missing.d88: No such file or directory\n"},
      {{"."}, 1, "d88info: cannot open .: Is a directory\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const auto result = info(c.args);
    EXPECT_EQ(result.exitCode, c.exitCode);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, c.err);
  }
  EXPECT_EQ(info({"--", "image.d88"}).exitCode, 0) << "-- ends the options";
}

TEST_F(D88infoTest, ReadsTheImageMadeByAnotherTool) {
  const std::filesystem::path sample = std::filesystem::path(D88_SAMPLES_DIR) / "hubasic-2d.d88";
  if (!std::filesystem::exists(sample)) {
    GTEST_SKIP() << "the sample image " << sample << " is not there";
  }
  std::filesystem::copy_file(sample, work() / "sample.d88");
  const auto result = info({"sample.d88"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.out, R"(sample.d88: 1 disk
no disk of the set in sample.d88 (1 disk read)

disk 0  offset 0 (0x0)  size 348848
  name       "by_github_ORYZAP"
  media      0x00 2D
  protected  no (0x00)
  tracks     80: 0-79
  sectors    1280 of 256 bytes, 16 a track
  signature  0x2D not a disk of the set
)");
}

// Lines of d88info's report, each of which must stand in it as it is.
void expectLines(const std::string& report, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    EXPECT_NE(report.find("\n" + line + "\n"), std::string::npos) << "missing line: " << line << "\nin:\n" << report;
  }
}

TEST_F(D88infoTest, ReportsMarksCutOffTracksAndBlankDisks) {
  Disk marked = fixture::signedDisk(fixture::kPart1Signature, 1);
  marked.sector(5, 3)->status = 0xB0;
  marked.sector(7, 12)->deletedMark = 0x10;
  Bytes cut = fixture::image({marked, fixture::signedDisk(fixture::kPart2Signature, 2)});
  const std::size_t diskSize = cut.size() / 2;
  cut.resize(diskSize + marked.dataOffset(60, 1));  // just after the first header of disk 1's track 60
  fixture::writeFile(work() / "cut.d88", cut);
  auto result = info({"cut.d88"});
  EXPECT_EQ(result.exitCode, 0);
  const std::string ma100 =
      "    MA100   5/1            10752  whole; 1 sector marked as read with a data CRC error (track 5 C 2 H 1 "
      "R 3, status 0xB0)";
  const std::string mb100 =
      "    MB100   7/11            5632  whole; 1 sector marked as deleted data (track 7 C 3 H 1 R 12, deleted "
      "mark 0x10)";
  expectLines(result.out,
              {"  files      11 of 11 whole; 2 with marked sectors", ma100, mb100,
               "  cut off    the image ends " + std::to_string(diskSize - marked.dataOffset(60, 1)) +
                   " bytes before the disk does; tracks cut off: 60-79",
               "  files      19 of 29 whole, 10 missing, 0 short",
               "    MA206   61/1            4352  0 of 17 sectors: track 61 C 30 H 1 R 1, the image ends before it"});

  Disk blank = fixture::fullDisk(1);
  for (auto& [t, track] : blank.tracks) {
    for (auto& sector : track.sectors) {
      sector.data.assign(256, 0);
    }
  }
  Bytes trailing = fixture::image({blank});
  trailing.resize(trailing.size() + 100, 0x55);
  fixture::writeFile(work() / "blank.d88", trailing);
  result = info({"blank.d88"});
  const std::string blankTop = "blank.d88: 1 disk\n100 bytes after the last disk, disk 0, do not form a disk\n\n";
  EXPECT_EQ(result.out.substr(0, blankTop.size()), blankTop);
  expectLines(result.out, {"  signature  0x00 PART-2, possibly blank: every sector holds only 0x00"});

  Disk zeroSignature = fixture::signedDisk(fixture::kPart2Signature, 3);
  zeroSignature.sector(2, 1)->data.assign(256, 0);
  writeImage({zeroSignature}, "zero.d88");
  expectLines(info({"zero.d88"}).out,
              {"  signature  0x00 PART-2, possibly blank: the signature sector holds only zeros"});

  Disk small = fixture::fullDisk(4, 3);
  small.sector(1, 2)->status = 0xA0;
  small.sector(1, 3)->deletedMark = 0x10;
  writeImage({small}, "small.d88");
  result = info({"--sectors", "small.d88"});
  expectLines(result.out,
              {"    track   1  0,1,1,1=256   0,1,2,1=256 status 0xA0  0,1,3,1=256 deleted 0x10  0,1,4,1=256   "
               "0,1,5,1=256   0,1,6,1=256   0,1,7,1=256   0,1,8,1=256"});
  const std::string smallTop = "small.d88: 1 disk\nno disk of the set in small.d88 (1 disk read)\n\n";
  EXPECT_EQ(result.out.substr(0, smallTop.size()), smallTop);
}

// --- d88info and d88cut agree -------------------------------------------------------

std::set<std::string> reportedWhole(const std::string& report) {
  std::set<std::string> names;
  std::istringstream lines(report);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("    ", 0) == 0 && line.size() > 5 && line.substr(line.size() - 6) == " whole") {
      names.insert(line.substr(4, line.find(' ', 4) - 4));
    }
  }
  return names;
}

TEST_F(D88infoTest, FilesReportedWholeAreExactlyTheFilesCut) {
  auto part1 = [] { return fixture::signedDisk(fixture::kPart1Signature, 1); };
  auto part2 = [] { return fixture::signedDisk(fixture::kPart2Signature, 2); };
  struct Case {
    const char* what;
    std::vector<Disk> disks;
    std::size_t truncateTo = 0;  // 0: keep the whole image
  };
  std::vector<Case> cases;
  cases.push_back({"missing and short sectors", {damagedPart1()}});
  {
    Disk disk = part2();
    disk.removeSector(70, 3);
    disk.sector(68, 9)->data.resize(255);
    disk.sector(30, 6)->data.resize(512);
    cases.push_back({"joined file broken, a long sector", {disk}});
  }
  {
    Disk disk = part1();
    for (auto& s : disk.tracks[66].sectors) {
      s.recordCount = 5;
    }
    disk.trackOffsets[7] = 0;
    cases.push_back({"wrong record counts, an absent track", {disk}});
  }
  {
    Disk disk = part2();
    fixture::shuffleSectors(disk, 9);
    auto& sectors = disk.tracks[64].sectors;
    sectors.insert(sectors.begin(), sectors.back());  // a duplicate ID stored first
    sectors.front().data.resize(10);
    cases.push_back({"a duplicate ID whose first copy is short", {part1(), disk}});
  }
  cases.push_back({"truncated inside the second disk", {part1(), part2()}, 348848 + 40 * 4352});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(work());
    std::filesystem::create_directory(work());
    Bytes bytes = fixture::image(c.disks);
    if (c.truncateTo != 0) {
      bytes.resize(c.truncateTo);
    }
    fixture::writeFile(scratch / "image.d88", bytes);
    const std::string image = (scratch / "image.d88").string();

    const auto report = info({image});
    ASSERT_EQ(report.exitCode, 0);
    testing_support::RunOptions options;
    options.workingDir = work();
    const auto cut = testing_support::run(D88CUT_PATH, "d88cut", {image}, options);
    ASSERT_EQ(cut.exitCode, 0);
    std::set<std::string> written;
    for (const auto& [name, contents] : testing_support::directoryContents(work())) {
      written.insert(name);
    }
    EXPECT_FALSE(written.empty());
    EXPECT_EQ(reportedWhole(report.out), written);
  }
}

// --- --help, --version, installation -------------------------------------------------

TEST(ProgramsTest, HelpAndVersion) {
  for (const std::string& program : {std::string(D88CUT_PATH), std::string(D88INFO_PATH)}) {
    const std::string name = std::filesystem::path(program).filename().string();
    SCOPED_TRACE(name);
    const auto help = testing_support::run(program, name, {"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.err, "");
    EXPECT_EQ(help.out.rfind("Usage: " + name + " ", 0), 0u) << help.out;
    const auto version = testing_support::run(program, name, {"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, name + " " + D88CUT_VERSION + "\n");
  }
}

TEST(ProgramsTest, D88cutTakesOptionsOnlyAlone) {
  testing_support::ScratchDir scratch;
  std::filesystem::create_directory(scratch / "work");
  fixture::writeFile(scratch / "work" / "--help", fixture::image({fixture::signedDisk(fixture::kPart3Signature, 3)}));
  testing_support::RunOptions options;
  options.workingDir = scratch / "work";
  auto result = testing_support::run(D88CUT_PATH, "d88cut", {"./--help"}, options);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.out, disk_set::kPart3);
  result = testing_support::run(D88CUT_PATH, "d88cut", {"--help", "3"}, options);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.out, disk_set::kPart3) << "with a DiskNo, --help is an image name";
  result = testing_support::run(D88CUT_PATH, "d88cut", {"--version", "3"}, options);
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.err, disk_set::kCannotOpen + "d88cut: cannot open --version: No such file or directory\n");
}

TEST(ProgramsTest, InstallPutsProgramsAndManPagesInPlace) {
  testing_support::ScratchDir prefix;
  const auto install =
      testing_support::run(CMAKE_COMMAND_PATH, "cmake", {"--install", D88_BINARY_DIR, "--prefix", prefix.path()});
  ASSERT_EQ(install.exitCode, 0) << install.out << install.err;
  for (const char* file : {"bin/d88cut", "bin/d88info", "share/man/man1/d88cut.1", "share/man/man1/d88info.1"}) {
    EXPECT_TRUE(std::filesystem::exists(prefix / file)) << file;
  }
  const auto version = testing_support::run((prefix / "bin/d88info").string(), "d88info", {"--version"});
  EXPECT_EQ(version.out, std::string("d88info ") + D88CUT_VERSION + "\n");

  const std::filesystem::path groff = "/usr/bin/groff";
  if (!std::filesystem::exists(groff)) {
    GTEST_SKIP() << "groff is not installed; the man pages were not rendered";
  }
  for (const char* page : {"share/man/man1/d88cut.1", "share/man/man1/d88info.1"}) {
    const auto rendered = testing_support::run(groff, "groff", {"-man", "-ww", "-Tutf8", (prefix / page).string()});
    EXPECT_EQ(rendered.exitCode, 0) << page;
    EXPECT_EQ(rendered.err, "") << page;
    EXPECT_GT(rendered.out.size(), 1000u) << page;
  }
}

}  // namespace
