// End to end: the built d88info on built images, every byte it prints;
// its verdicts and what d88cut writes against the tables of the set; both
// programs' --help, --version and installation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "d88_format.h"
#include "d88_image_builder.h"
#include "disk_set.h"
#include "test_support.h"

namespace {

using fixture::Bytes;
using fixture::Disk;

// Each test gets a fresh object of this class, so its images and outputs meet those of no other
// test. The flow is the same throughout: build disks, put them in the working directory as an
// image, run the program there, and compare its exit status and both streams with literal text.
class D88infoTest : public ::testing::Test {
 protected:
  // GoogleTest calls this before each test body. The working directory has to exist by then, since
  // both writeImage and info use it without creating it.
  void SetUp() override { std::filesystem::create_directory(work()); }

  // A directory of its own below the scratch root, so that a test can list it whole and still keep
  // other files beside it, as the comparison with d88cut does with its image.
  [[nodiscard]] std::filesystem::path work() const { return scratch / "work"; }

  // Writes the image into the working directory, so that the name d88info
  // prints is the same in every run.
  void writeImage(const std::vector<Disk>& disks, const std::string& name = "image.d88") {
    // An existing name is the caller's concern: tests that need several images in one directory
    // pass names of their own, the others share image.d88, which the expected reports spell out.
    fixture::writeFile(work() / name, fixture::image(disks));
  }

  // Runs d88info with the working directory as its current one, so relative image names in the
  // arguments find what writeImage wrote and appear without the scratch path in the output. A
  // failing exit status is returned, not asserted, as many tests expect one.
  testing_support::RunResult info(const std::vector<std::string>& args) {
    testing_support::RunOptions options;
    options.workingDir = work();
    return testing_support::run(D88INFO_PATH, "d88info", args, options);
  }

  testing_support::ScratchDir scratch;
};

// A PART-1 disk with two kinds of damage, used for the literal report and again for the comparison
// with the tables. The lost record takes its 16-byte header and 256 data bytes with it and the
// short one loses 156 bytes, so the image shrinks from 348848 to 348848 - 272 - 156 = 348420
// bytes.
Disk damagedPart1() {
  Disk disk = fixture::signedDisk(fixture::kPart1Signature, 1);
  disk.name = "DAMAGED\x01";
  disk.removeSector(64, 15);            // MA101 missing
  disk.sector(6, 3)->data.resize(100);  // MA100 short
  return disk;
}

// Both damaged files count as short, since some of their sectors remain, and neither gets a CRC.
// MA100 starts at 5/1 and runs 42 sectors to 7/10, so the short sector 6/3 is its 19th. MA101 runs
// 19 sectors from 64/15 to 66/1 and lacks its very first. The control byte in the name must come
// out as an escape.
TEST_F(D88infoTest, ReportsADamagedPart1Disk) {
  writeImage({damagedPart1()});
  const auto result = info({"image.d88"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out, R"(image.d88: 1 disk

disk 1  offset 0 (0x0)  size 348420
  name       "DAMAGED\x01"
  media      0x00 2D
  protected  no (0x00)
  tracks     80: 0-79
  sectors    1279: 1278 of 256 bytes, 1 of 100 bytes; 16 a track on 79 tracks, 15 on 1
  signature  0xF3 PART-1
  files      9 of 11 whole, 0 missing, 2 short
    name    track/R        bytes  crc32     state
    DRIVER  1/1             4096  a5d4f312  whole
    MA100   5/1            10752  -         41 of 42 sectors: track 6 C 3 H 0 R 3, the sector holds 100 of 256 bytes
    MA101   64/15           4864  -         18 of 19 sectors: track 64 C 32 H 0 R 15, no such sector on the track
    MA102   68/16           8192  93f3b3cf  whole
    MB100   7/11            5632  b7e11644  whole
    MB101   63/10           2304  942f981d  whole
    MB102   64/5            2560  37d8e3cf  whole
    MB103   66/2            3584  7c0626ba  whole
    MB104   66/16           8192  d6d34e87  whole
    MB105   70/16           2304  e8dea737  whole
    MB106   71/9            2304  7678f680  whole
)");
  // The one entry allowed is the image itself, so any file the program left behind would make the
  // count 2.
  EXPECT_EQ(testing_support::directoryContents(work()).size(), 1u) << "d88info writes nothing";
}

TEST_F(D88infoTest, ReportsAThreeDiskSet) {
  // The CRCs expected below belong to the bytes the fixture generates for these arguments. A
  // change to the generated sector data changes every one of them, here and in the literal report
  // of the damaged disk.
  writeImage({fixture::signedDisk(fixture::kPart1Signature, 1), fixture::signedDisk(fixture::kPart2Signature, 2),
              fixture::signedDisk(fixture::kPart3Signature, 3)});
  const auto result = info({"image.d88"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.err, "");
  std::string part1Files;
  // The rows carry only what differs between files. The loop adds the indent and the state, which
  // here is the same for all eleven because nothing on the disk is damaged.
  for (const char* line : {"DRIVER  1/1             4096  a5d4f312", "MA100   5/1            10752  3ff4aa13",
                           "MA101   64/15           4864  e877ec76", "MA102   68/16           8192  93f3b3cf",
                           "MB100   7/11            5632  b7e11644", "MB101   63/10           2304  942f981d",
                           "MB102   64/5            2560  37d8e3cf", "MB103   66/2            3584  7c0626ba",
                           "MB104   66/16           8192  d6d34e87", "MB105   70/16           2304  e8dea737",
                           "MB106   71/9            2304  7678f680"}) {
    part1Files += std::string("    ") + line + "  whole\n";
  }
  // The same four lines stand in the blocks of disk 1 and disk 3, as the two disks differ in their
  // signature and not in their shape: 80 tracks of 16 sectors give 1280.
  const std::string disk =
      "  media      0x00 2D\n"
      "  protected  no (0x00)\n"
      "  tracks     80: 0-79\n"
      "  sectors    1280 of 256 bytes, 16 a track\n";
  // The text runs on into the heading of disk 2, which fixes the offset too: a disk is 688 bytes
  // of header and 80 tracks of 16 x 272 bytes, 348848 in all, so the second starts at 348848 =
  // 0x552B0 and the third at 697696.
  const std::string expectedStart =
      "image.d88: 3 disks\n\ndisk 1  offset 0 (0x0)  size 348848\n"
      "  name       \"D88CUT TEST\"\n" +
      disk +
      "  signature  0xF3 PART-1\n"
      "  files      11 of 11 whole\n"
      "    name    track/R        bytes  crc32     state\n" +
      part1Files + "\ndisk 2  offset 348848 (0x552B0)  size 348848\n";
  // Without this, a report that broke off early would still be compared, and the failure would
  // show a long difference in place of the plain fact that output is lacking. The same guard
  // stands before the comparison of the end.
  ASSERT_GE(result.out.size(), expectedStart.size());
  EXPECT_EQ(result.out.substr(0, expectedStart.size()), expectedStart);
  EXPECT_NE(result.out.find("  signature  0x00 PART-2\n  files      29 of 29 whole\n"), std::string::npos);
  // MA214 is made of two runs, joined in the order shown: the later track 70 comes first, then
  // track 68. Its 6400 bytes are 25 sectors of both runs together, and the CRC covers the joined
  // bytes.
  EXPECT_NE(result.out.find("    MA214   70/1 + 68/5     6400  31a30901  whole\n"), std::string::npos);
  const std::string expectedEnd =
      "disk 3  offset 697696 (0xAA560)  size 348848\n"
      "  name       \"D88CUT TEST\"\n" +
      disk +
      "  signature  0x8A PART-3\n"
      "  files      none: PART-3 holds no data files to cut\n";
  // The length check also keeps the subtraction in the next statement from wrapping below zero,
  // which would make substr throw.
  ASSERT_GE(result.out.size(), expectedEnd.size());
  EXPECT_EQ(result.out.substr(result.out.size() - expectedEnd.size()), expectedEnd);
}

// The signature is read from the sector with R 1 on track 2. With that record gone the disk counts
// as none of the set, although everything else is there, and the report gives the command that
// would cut it regardless. That is a finding and no failure, so the exit status stays 0.
TEST_F(D88infoTest, SignatureSectorThatCannotBeRead) {
  Disk disk = fixture::signedDisk(fixture::kPart1Signature, 2);
  disk.removeSector(2, 1);
  writeImage({disk});
  const auto result = info({"image.d88"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.out, R"(image.d88: 1 disk
no disk of the set in image.d88 (1 disk read)

disk 1  offset 0 (0x0)  size 348576
  name       "D88CUT TEST"
  media      0x00 2D
  protected  no (0x00)
  tracks     80: 0-79
  sectors    1279 of 256 bytes; 16 a track on 79 tracks, 15 on 1
  signature  unreadable: track 2 C 1 H 0 R 1, no such sector on the track; to cut it as PART-1: d88cut --disk 1 --as 1 image.d88
)");
}

// The second disk is built so that nearly every line of its block departs from the usual: media
// type, write protection, a gap in the tracks, a short track, a short sector and shuffled records.
// Its size is 688 + 3 x 4352 + 6 x 272 - 128 = 15248, and it begins at 9392 because the two-track
// disk before it takes 688 + 2 x 4352 bytes.
TEST_F(D88infoTest, OneDiskWithItsSectorsInStoredOrder) {
  Disk small = fixture::fullDisk(6, 3);
  small.name = "SMALL";
  small.mediaType = 0x20;
  small.writeProtect = 0x10;
  // This byte is what the report gives as the signature. After the shuffle below, the record with
  // R 1 is the last of the six on its track, so the expected 0x55 holds only if the sector is
  // found by its ID and not by its position.
  small.sector(2, 1)->data[0] = 0x55;
  small.tracks[2].sectors.resize(6);
  // The count in each record header has to follow the shortened track. A reader goes by that
  // count, as the case of wrong record counts further down shows, so leaving it as it was would
  // describe a different disk.
  for (auto& s : small.tracks[2].sectors) {
    s.recordCount = 6;
  }
  small.sector(1, 4)->data.resize(128);
  // From here on the stored order differs from the order of R, which is what the listing must
  // reproduce. The argument 3 fixes the order, so the literal text below depends on it.
  fixture::shuffleSectors(small, 3);
  // Copying after the shuffle gives track 5 the same order as track 0. The sector IDs are copied
  // too, so they still say C 0 H 0, and the listing shows what the headers hold rather than what
  // the track's place would suggest. Tracks 3 and 4 stay absent, hence "0-2, 5".
  small.tracks[5] = small.tracks[0];
  writeImage({fixture::fullDisk(5, 2), small});
  // Both disks are still read, as the line "2 disks read" shows, while only the second gets a
  // block. Its number and offset are those it has in the whole image.
  const auto result = info({"--disk", "2", "--sectors", "image.d88"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out, R"(image.d88: 2 disks
no disk of the set in image.d88 (2 disks read)

disk 2  offset 9392 (0x24B0)  size 15248
  name       "SMALL"
  media      0x20 2HD
  protected  yes (0x10)
  tracks     4: 0-2, 5
  sectors    54: 53 of 256 bytes, 1 of 128 bytes; 16 a track on 3 tracks, 6 on 1
  signature  0x55 not a disk of the set
  sector IDs C,H,R,N and data bytes, in stored order:
    track   0  0,0,13,1=256  0,0,16,1=256  0,0,15,1=256  0,0,8,1=256   0,0,2,1=256   0,0,12,1=256  0,0,10,1=256  0,0,6,1=256
               0,0,3,1=256   0,0,1,1=256   0,0,7,1=256   0,0,5,1=256   0,0,14,1=256  0,0,4,1=256   0,0,9,1=256   0,0,11,1=256
    track   1  0,1,4,1=128   0,1,14,1=256  0,1,2,1=256   0,1,5,1=256   0,1,16,1=256  0,1,8,1=256   0,1,11,1=256  0,1,12,1=256
               0,1,7,1=256   0,1,10,1=256  0,1,3,1=256   0,1,9,1=256   0,1,15,1=256  0,1,13,1=256  0,1,1,1=256   0,1,6,1=256
    track   2  1,0,4,1=256   1,0,3,1=256   1,0,5,1=256   1,0,6,1=256   1,0,2,1=256   1,0,1,1=256
    track   5  0,0,13,1=256  0,0,16,1=256  0,0,15,1=256  0,0,8,1=256   0,0,2,1=256   0,0,12,1=256  0,0,10,1=256  0,0,6,1=256
               0,0,3,1=256   0,0,1,1=256   0,0,7,1=256   0,0,5,1=256   0,0,14,1=256  0,0,4,1=256   0,0,9,1=256   0,0,11,1=256
)");
}

// --- names and sector tallies as text ------------------------------------------

// What d88info prints for a one-track disk of `index` whose name shows as
// `shownName`: the fullDisk block, 5040 bytes a disk.
std::string oneTrackBlock(int index, const std::string& shownName) {
  // 5040 is 688 bytes of disk header and one track of 16 x 272 bytes. The second disk, index 1,
  // thus starts at 5040, shown as 0x13B0.
  const int offset = index * 5040;
  std::ostringstream block;
  // std::hex stays in force on a stream until it is changed, so std::dec must come right after the
  // offset; otherwise the disk number in the last line would be written in hexadecimal from the
  // tenth disk on.
  block << "\ndisk " << index + 1 << "  offset " << offset << " (0x" << std::uppercase << std::hex << offset << std::dec
        << ")  size 5040\n"
        << "  name       " << shownName << "\n"
        << "  media      0x00 2D\n"
        << "  protected  no (0x00)\n"
        << "  tracks     1: 0\n"
        << "  sectors    16 of 256 bytes, 16 a track\n"
        << "  signature  unreadable: track 2 C 1 H 0 R 1, the track is absent; to cut it as PART-1: d88cut --disk "
        << index + 1 << " --as 1 image.d88\n";
  return block.str();
}

// One disk for each name, all in one image, so a single run covers every case. The expected bytes
// are given as escapes because the report must be UTF-8 on any system, whatever encoding the
// compiler or the console uses.
TEST_F(D88infoTest, NamesAreShownAsUtf8TextWithEscapes) {
  struct Case {
    // Only the failure messages use this; nothing of it reaches the image.
    const char* what;
    std::string name;  // the name field's bytes
    std::string shown;
  };
  // Raw strings in the last column hold the backslashes as they are printed, while the escapes in
  // the second column are single bytes. A lead byte with no valid trail is escaped alone and
  // reading goes on with the next byte, so the space and X after \x82 stay as text. The last name
  // is 17 bytes long: 16 are shown, which cuts the pair in two and leaves \x82 by itself.
  const Case cases[] = {
      {"quote and backslash", "a\"b\\c", R"("a\"b\\c")"},
      // ＦＭｱ: two double-byte characters and a half-width katakana.
      {"Shift_JIS", "\x82\x65\x82\x6C\xB1", "\"\xEF\xBC\xA6\xEF\xBC\xAD\xEF\xBD\xB1\""},
      // ソフト: the trail byte of ソ is 0x5C, a backslash only in ASCII.
      {"a trail byte 0x5C", "\x83\x5C\x83\x74\x83\x67", "\"\xE3\x82\xBD\xE3\x83\x95\xE3\x83\x88\""},
      // 漢 eight times: the whole 16 bytes, 24 as UTF-8.
      {"16 bytes of double-byte characters", "\x8A\xBF\x8A\xBF\x8A\xBF\x8A\xBF\x8A\xBF\x8A\xBF\x8A\xBF\x8A\xBF",
       "\"\xE6\xBC\xA2\xE6\xBC\xA2\xE6\xBC\xA2\xE6\xBC\xA2\xE6\xBC\xA2\xE6\xBC\xA2\xE6\xBC\xA2\xE6\xBC\xA2\""},
      {"control bytes and bytes outside Shift_JIS", "A\x01\x7F\x80\xA0\xFD\xFE\xFF",
       R"("A\x01\x7F\x80\xA0\xFD\xFE\xFF")"},
      {"a lead byte without its trail", "\x82 X\x82", R"("\x82 X\x82")"},
      {"a pair the code page lacks", "\x85\x40Z", R"("\x85\x40Z")"},
      {"a lead byte whose trail is the 17th byte", "ABCDEFGHIJKLMNO\x82\x65", R"("ABCDEFGHIJKLMNO\x82")"},
  };
  std::vector<Disk> disks;
  const std::string count = std::to_string(std::size(cases)) + " disks";
  // A disk with only track 0 has no signature sector to read, so none of these disks is one of the
  // set and this line follows the heading.
  std::string expected = "image.d88: " + count + "\nno disk of the set in image.d88 (" + count + " read)\n";
  for (const Case& c : cases) {
    Disk disk = fixture::fullDisk(static_cast<int>(disks.size()), 1);
    disk.name = c.name;
    // The expected block and the disk must be added in step: disks.size() is the index of the disk
    // about to be appended, and its offset in the image comes from that index.
    expected += oneTrackBlock(static_cast<int>(disks.size()), c.shown);
    disks.push_back(disk);
  }
  writeImage(disks);
  const auto result = info({"image.d88"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.err, "");
  // The whole text is compared first, so an extra or misplaced byte anywhere fails. The loop after
  // it adds nothing to the strictness, but its message says which kind of name went wrong.
  EXPECT_EQ(result.out, expected);
  for (const Case& c : cases) {
    EXPECT_NE(result.out.find("  name       " + c.shown + "\n"), std::string::npos) << c.what;
  }
}

// A track of `sizes.size()` records with data of these sizes, R 1 on.
fixture::Track trackOfSizes(int track, const std::vector<std::size_t>& sizes) {
  // C and H follow from the track number, two sides to a cylinder, and R counts from 1 in a single
  // byte, so the 256th record gets R 0. N is 1 for any size: the tally must go by the data bytes
  // present and not by what N promises.
  fixture::Track out;
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    out.sectors.push_back({static_cast<std::uint8_t>(track / 2),
                           static_cast<std::uint8_t>(track % 2),
                           static_cast<std::uint8_t>(i + 1),
                           1,
                           Bytes(sizes[i], 0xE5),
                           {},
                           {}});
  }
  return out;
}

// The tally has room for 32 different sizes. The first disk stays within it with seven, listed in
// the order they are met on the disk and not by size; the second goes past it, and its remainder
// must be counted so that the numbers still add up to the total.
TEST_F(D88infoTest, SectorTallyCountsEverySizeOrSaysWhatItLeftOut) {
  // Seven sizes, the last of them on a track of 256 empty sectors.
  Disk seven = fixture::fullDisk(1, 1);
  seven.name = "SEVEN";
  seven.tracks[1] = trackOfSizes(1, {1, 2, 3, 4, 5, 6});
  // Records without data still take a 16-byte header each, so this track is 4096 bytes long and
  // the disk 688 + 4352 + 117 + 4096 = 9253. It is also track 2, so the signature sector exists
  // but holds 0 of 256 bytes.
  seven.tracks[2] = trackOfSizes(2, std::vector<std::size_t>(256, 0));
  // 40 sizes, 8 past the room with the 16 sectors of the next track.
  Disk many = fixture::fullDisk(2, 2);
  many.name = "MANY";
  std::vector<std::size_t> sizes;
  for (std::size_t size = 1; size <= 40; ++size) {
    sizes.push_back(size);
  }
  // Sizes 1 to 32 are listed. Left over are 8 sectors of sizes 33 to 40 and the 16 sectors of 256
  // bytes on the next track, which gives "24 of sizes past the first 32" and a total of 32 + 24 =
  // 56.
  many.tracks[0] = trackOfSizes(0, sizes);
  writeImage({seven, many});
  const auto result = info({"image.d88"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out, R"(image.d88: 2 disks
no disk of the set in image.d88 (2 disks read)

disk 1  offset 0 (0x0)  size 9253
  name       "SEVEN"
  media      0x00 2D
  protected  no (0x00)
  tracks     3: 0-2
  sectors    278: 16 of 256 bytes, 1 of 1 bytes, 1 of 2 bytes, 1 of 3 bytes, 1 of 4 bytes, 1 of 5 bytes, 1 of 6 bytes,
             256 of 0 bytes; 16 a track on 1 track, 6 on 1, 256 on 1
  signature  unreadable: track 2 C 1 H 0 R 1, the sector holds 0 of 256 bytes; to cut it as PART-1: d88cut --disk 1 --as 1 image.d88

disk 2  offset 9253 (0x2425)  size 6500
  name       "MANY"
  media      0x00 2D
  protected  no (0x00)
  tracks     2: 0-1
  sectors    56: 1 of 1 bytes, 1 of 2 bytes, 1 of 3 bytes, 1 of 4 bytes, 1 of 5 bytes, 1 of 6 bytes, 1 of 7 bytes,
             1 of 8 bytes, 1 of 9 bytes, 1 of 10 bytes, 1 of 11 bytes, 1 of 12 bytes, 1 of 13 bytes, 1 of 14 bytes,
             1 of 15 bytes, 1 of 16 bytes, 1 of 17 bytes, 1 of 18 bytes, 1 of 19 bytes, 1 of 20 bytes, 1 of 21 bytes,
             1 of 22 bytes, 1 of 23 bytes, 1 of 24 bytes, 1 of 25 bytes, 1 of 26 bytes, 1 of 27 bytes, 1 of 28 bytes,
             1 of 29 bytes, 1 of 30 bytes, 1 of 31 bytes, 1 of 32 bytes, 24 of sizes past the first 32;
             40 a track on 1 track, 16 on 1
  signature  unreadable: track 2 C 1 H 0 R 1, the track is absent; to cut it as PART-1: d88cut --disk 2 --as 1 image.d88
)");
}

// No more than 256 records of one track are looked at, and the report has to say so in two places:
// in the tally, where the sizes of the other 44 are unknown, and at the end of the listing. The
// total of 316 still counts all of them.
TEST_F(D88infoTest, ATrackOfMoreRecordsThanAreListedSaysHowMany) {
  Disk disk = fixture::fullDisk(1, 1);
  disk.name = "LONG";
  fixture::Track& track = disk.tracks[1];
  track.sectors.clear();
  for (int i = 0; i < 300; ++i) {
    // An R of one byte cannot number 300 records, so C moves on after each hundred: record 0 is C
    // 0 R 1, record 255 is C 2 R 56 and record 299 is C 2 R 100. This keeps all the IDs distinct.
    // The 16 data bytes fit N 0 only loosely, as the listing prints both.
    track.sectors.push_back(
        {static_cast<std::uint8_t>(i / 100), 1, static_cast<std::uint8_t>(i % 100 + 1), 0, Bytes(16, 0x4C), {}, {}});
  }
  writeImage({disk});
  const auto result = info({"--sectors", "image.d88"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.err, "");
  std::string expected = R"(image.d88: 1 disk
no disk of the set in image.d88 (1 disk read)

disk 1  offset 0 (0x0)  size 14640
  name       "LONG"
  media      0x00 2D
  protected  no (0x00)
  tracks     2: 0-1
  sectors    316: 16 of 256 bytes, 256 of 16 bytes, 44 of sizes not read (past record 256 of a track);
             16 a track on 1 track, 300 on 1
  signature  unreadable: track 2 C 1 H 0 R 1, the track is absent; to cut it as PART-1: d88cut --disk 1 --as 1 image.d88
  sector IDs C,H,R,N and data bytes, in stored order:
    track   0  0,0,1,1=256   0,0,2,1=256   0,0,3,1=256   0,0,4,1=256   0,0,5,1=256   0,0,6,1=256   0,0,7,1=256   0,0,8,1=256
               0,0,9,1=256   0,0,10,1=256  0,0,11,1=256  0,0,12,1=256  0,0,13,1=256  0,0,14,1=256  0,0,15,1=256  0,0,16,1=256
    track   1)";
  // The first 256 records, eight to a line in cells of 12 columns.
  for (int i = 0; i < 256; ++i) {
    std::string cell = std::to_string(i / 100) + ",1," + std::to_string(i % 100 + 1) + ",0=16";
    // The last cell of a line is not padded, so that no line ends in blanks. Inside a line,
    // "0,1,1,0=16" has 10 characters and gets two more.
    if (i % 8 != 7 && i != 255) {
      cell.resize(12, ' ');
    }
    expected += (i % 8 == 0 && i > 0 ? "\n               " : "  ") + cell;
  }
  expected += "\n               and 44 more records not listed: 300 in all\n";
  EXPECT_EQ(result.out, expected);
}

// Forcing a part changes which file table is checked, not which signature is reported. The first
// disk carries the signature of PART-2 and still shows 11 of 11 files of PART-1 whole, since whole
// means that every sector is there and full, not that the contents are the right ones.
TEST_F(D88infoTest, AsChecksThePlanOfTheForcedDisk) {
  writeImage({fixture::signedDisk(fixture::kPart2Signature, 2), fixture::signedDisk(fixture::kPart1Signature, 1)});
  auto result = info({"--as", "1", "--disk", "1", "image.d88"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_NE(result.out.find("  signature  0x00 PART-2; checked as PART-1\n  files      11 of 11 whole\n"),
            std::string::npos)
      << result.out;
  // Without --disk the forced part applies to each disk of the image, so the second one, with the
  // signature of PART-1, must show it as well.
  result = info({"--as", "3", "image.d88"});
  EXPECT_NE(result.out.find("  signature  0x00 PART-2; checked as PART-3\n"
                            "  files      none: PART-3 holds no data files to cut\n"),
            std::string::npos)
      << result.out;
  EXPECT_NE(result.out.find("  signature  0xF3 PART-1; checked as PART-3\n"), std::string::npos) << result.out;
}

// Every case must leave standard output empty and exit with 1. Errors in the command line itself
// end with the hint at --help; errors about an image, such as a disk number it does not reach,
// come without it, since the command was well formed.
TEST_F(D88infoTest, BadCommandLinesAndMissingFiles) {
  writeImage({fixture::fullDisk(1, 2)});
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::string err;
  };
  const std::string tryHelp = "Try 'd88info --help'.\n";
  // The image holds a single disk, so --disk 2 is a valid option value that fails later, on the
  // image, while 65 fails at once for being outside 1-64. An option that needs a value takes the
  // next argument whatever it looks like, which is why "--disk --help" complains about the value
  // "--help" instead of printing the help.
  const Case cases[] = {
      {{}, 1, "d88info: no image given\n" + tryHelp},
      {{"--bogus", "image.d88"}, 1, "d88info: unknown option --bogus\n" + tryHelp},
      {{"image.d88", "--disk"}, 1, "d88info: N must follow --disk\n" + tryHelp},
      {{"image.d88", "--as"}, 1, "d88info: PART must follow --as\n" + tryHelp},
      {{"--disk", "x", "image.d88"}, 1, "d88info: --disk N takes a disk of the image, 1-64: x\n" + tryHelp},
      {{"--disk", "65", "image.d88"}, 1, "d88info: --disk N takes a disk of the image, 1-64: 65\n" + tryHelp},
      {{"--as", "4", "image.d88"}, 1, "d88info: --as PART takes a disk of the set, 1-3: 4\n" + tryHelp},
      {{"--as", "0", "image.d88"}, 1, "d88info: --as PART takes a disk of the set, 1-3: 0\n" + tryHelp},
      {{"--disk", "2", "image.d88"}, 1, "d88info: image.d88 holds 1 disk; there is no disk 2\n"},
      // The forms with '=', and a value empty or given where none is taken.
      {{"--disk=x", "image.d88"}, 1, "d88info: --disk N takes a disk of the image, 1-64: x\n" + tryHelp},
      {{"image.d88", "--as=0"}, 1, "d88info: --as PART takes a disk of the set, 1-3: 0\n" + tryHelp},
      {{"--disk=2", "image.d88"}, 1, "d88info: image.d88 holds 1 disk; there is no disk 2\n"},
      {{"--disk=", "image.d88"}, 1, "d88info: --disk N is empty\n" + tryHelp},
      {{"--disk", "", "image.d88"}, 1, "d88info: --disk N is empty\n" + tryHelp},
      {{"image.d88", "--as="}, 1, "d88info: --as PART is empty\n" + tryHelp},
      {{"--sectors=1", "image.d88"}, 1, "d88info: --sectors takes no value\n" + tryHelp},
      {{"--sectors=", "image.d88"}, 1, "d88info: --sectors takes no value\n" + tryHelp},
      {{"--help=yes"}, 1, "d88info: --help takes no value\n" + tryHelp},
      {{"--bogus=1", "image.d88"}, 1, "d88info: unknown option --bogus\n" + tryHelp},
      {{"--Disk=1", "image.d88"}, 1, "d88info: unknown option --Disk\n" + tryHelp},
      {{"--dis", "1", "image.d88"}, 1, "d88info: unknown option --dis\n" + tryHelp},
      {{"-d", "1", "image.d88"}, 1, "d88info: unknown option -d\n" + tryHelp},
      {{"-xh"}, 1, "d88info: unknown option -x\n" + tryHelp},
      // The first option that is wrong is the one named, even before --help.
      {{"image.d88", "--bogus", "--help"}, 1, "d88info: unknown option --bogus\n" + tryHelp},
      {{"--disk", "--help", "image.d88"}, 1, "d88info: --disk N takes a disk of the image, 1-64: --help\n" + tryHelp},
      {{"--", "--disk"}, 1, "d88info: cannot open --disk: No such file or directory\n"},
      {{"missing.d88"}, 1, "d88info: cannot open missing.d88: No such file or directory\n"},
      // A folder stands for the images in it, and this one holds none.
      {{"empty"}, 1, "d88info: no D88 image in the folder empty\n"},
  };
  // The folder is made inside the working directory so that the bare name in the last case finds
  // it.
  std::filesystem::create_directory(work() / "empty");
  for (const Case& c : cases) {
    // Adds the arguments to any failure message inside the loop; the expectations alone would not
    // tell which case they belong to.
    SCOPED_TRACE(testing::PrintToString(c.args));
    const auto result = info(c.args);
    EXPECT_EQ(result.exitCode, c.exitCode);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, c.err);
  }
  // The counterpart of the case with "--" above: there the name after it could not be opened, here
  // it exists, so the marker itself is shown to be no error.
  EXPECT_EQ(info({"--", "image.d88"}).exitCode, 0) << "-- ends the options";
}

// A value after '=' is the value the next argument gives; -h is --help;
// the options stand anywhere among the images.
TEST_F(D88infoTest, EachFormOfAnOptionDoesWhatTheOthersDo) {
  writeImage({fixture::signedDisk(fixture::kPart1Signature, 1), fixture::signedDisk(fixture::kPart2Signature, 2)});
  // The plain spellings are run first and their output is pinned down by the assertions. The table
  // then compares the other spellings with that output, which would prove little if the reference
  // itself were wrong or empty.
  const auto disk1 = info({"--disk", "2", "image.d88"});
  ASSERT_EQ(disk1.exitCode, 0);
  // rfind with position 0 can match only at the very start, so a result of 0 means "begins with".
  // The same test is used throughout for the first words of an output.
  ASSERT_EQ(disk1.out.rfind("image.d88: 2 disks\n\ndisk 2  offset ", 0), 0u) << disk1.out;
  ASSERT_EQ(disk1.out.find("disk 1"), std::string::npos) << disk1.out;
  const auto asPart1 = info({"--as", "1", "--disk", "2", "image.d88"});
  ASSERT_NE(asPart1.out.find("  signature  0x00 PART-2; checked as PART-1\n"), std::string::npos) << asPart1.out;
  const auto sectors = info({"--sectors", "--disk", "1", "image.d88"});
  ASSERT_NE(sectors.out.find("  sector IDs C,H,R,N and data bytes, in stored order:\n"), std::string::npos)
      << sectors.out;
  const auto help = info({"--help"});
  ASSERT_EQ(help.out.rfind("Usage: d88info ", 0), 0u) << help.out;
  // Each row gives the arguments, the exit status, standard output and standard error. The rows
  // with -h show that arguments are handled from left to right: help asked for before a wrong
  // option wins, the reverse of the case "--bogus --help" among the bad command lines, and in
  // "-hx" the h is reached before the x.
  testing_support::expectRuns([this](const std::vector<std::string>& args) { return info(args); },
                              {
                                  {{"--disk=2", "image.d88"}, 0, disk1.out, ""},
                                  {{"image.d88", "--disk=2"}, 0, disk1.out, ""},
                                  {{"image.d88", "--disk", "2"}, 0, disk1.out, ""},
                                  {{"--as=1", "--disk=2", "image.d88"}, 0, asPart1.out, ""},
                                  {{"image.d88", "--disk=2", "--as", "1"}, 0, asPart1.out, ""},
                                  {{"--disk=1", "image.d88", "--sectors"}, 0, sectors.out, ""},
                                  {{"-h"}, 0, help.out, ""},
                                  {{"image.d88", "-h"}, 0, help.out, ""},
                                  {{"--disk=2", "-h", "--bogus"}, 0, help.out, ""},
                                  {{"-hx"}, 0, help.out, ""},
                              });
}

// Several images are each reported as they are alone, one after another,
// a blank line between; one that cannot be opened or lacks the disk asked
// for is said on standard error, and the exit status is the worst.
TEST_F(D88infoTest, SeveralImagesAreReportedInTurn) {
  writeImage({fixture::signedDisk(fixture::kPart1Signature, 1)}, "one.d88");
  writeImage({fixture::signedDisk(fixture::kPart3Signature, 2), fixture::signedDisk(fixture::kPart2Signature, 3)},
             "two.d88");
  const std::string one = info({"one.d88"}).out;
  const std::string two = info({"two.d88"}).out;
  ASSERT_EQ(one.rfind("one.d88: 1 disk\n", 0), 0u) << one;
  ASSERT_EQ(two.rfind("two.d88: 2 disks\n", 0), 0u) << two;
  // The blank line belongs between two reports and not to either, so it must not appear where only
  // one image yields a report, as in the --disk 2 row. A missing image stops nothing: the ones
  // after it are still reported, and each miss is named each time it is given.
  testing_support::expectRuns([this](const std::vector<std::string>& args) { return info(args); },
                              {
                                  {{"one.d88", "two.d88"}, 0, one + "\n" + two, ""},
                                  {{"missing.d88", "one.d88", "missing.d88", "two.d88"},
                                   1,
                                   one + "\n" + two,
                                   "d88info: cannot open missing.d88: No such file or directory\n"
                                   "d88info: cannot open missing.d88: No such file or directory\n"},
                                  {{"--disk", "2", "one.d88", "two.d88"},
                                   1,
                                   info({"--disk", "2", "two.d88"}).out,
                                   "d88info: one.d88 holds 1 disk; there is no disk 2\n"},
                                  {{"one.d88", "--sectors", "two.d88"},
                                   0,
                                   info({"--sectors", "one.d88"}).out + "\n" + info({"--sectors", "two.d88"}).out,
                                   ""},
                              });
  // An image given twice is reported twice, and its PART-2 disk is then
  // two dumps of a cut of them all, shown after them.
  const auto twice = info({"two.d88", "one.d88", "two.d88"});
  EXPECT_EQ(twice.exitCode, 0);
  const std::string reports = two + "\n" + one + "\n" + two;
  ASSERT_EQ(twice.out.substr(0, reports.size()), reports);
  // What follows the reports starts with a newline of its own, so the search for the end of the
  // heading has to begin one character later; from the same place it would find that first newline
  // and cut out an empty string.
  EXPECT_EQ(twice.out.substr(reports.size(), twice.out.find('\n', reports.size() + 1) - reports.size()),
            "\nPART-2 from two.d88 disk 2 and two.d88 disk 2 together");
}

// Windows shells hand `*` and `?` on as written: d88info expands them in
// its images, in the byte order of the names' UTF-8 as a POSIX shell sorts
// them, a folder among them a folder of images; one that matches nothing
// is named as it is. Run from a command prompt too.
TEST_F(D88infoTest, WildcardsInTheImagesAreExpandedOnWindows) {
  if (!testing_support::onWindows()) {
    GTEST_SKIP() << "POSIX shells expand wildcards themselves";
  }
  const std::string japanese = "\xE3\x83\x87\xE3\x82\xA3\xE3\x82\xB9\xE3\x82\xAF.d88";  // ディスク.d88
  // The names are picked for their order. In bytes B (0x42) comes before a (0x61), then z (0x7A),
  // then the Japanese name, which starts with 0xE3; an order that ignores case would put a.d88
  // first. The file c.txt matches none of the patterns and must not appear.
  writeImage({fixture::signedDisk(fixture::kPart1Signature, 1)}, "a.d88");
  writeImage({fixture::signedDisk(fixture::kPart2Signature, 2), fixture::signedDisk(fixture::kPart3Signature, 3)},
             "B.d88");
  writeImage({fixture::signedDisk(fixture::kPart3Signature, 3)}, "c.txt");
  // A path built from plain char would be read in the system's narrow code page on Windows and
  // give another file name. Going through char8_t states that the bytes are UTF-8.
  fixture::writeFile(work() / std::filesystem::path(std::u8string(japanese.begin(), japanese.end())),
                     fixture::image({fixture::signedDisk(fixture::kPart2Signature, 4)}));
  // A folder whose own name matches *.d88. It must be passed on as a folder of images, so that the
  // image in it is found.
  std::filesystem::create_directory(work() / "z.d88");
  fixture::writeFile(work() / "z.d88" / "x.d88", fixture::image({fixture::signedDisk(fixture::kPart1Signature, 5)}));
  const char* comspec = std::getenv("ComSpec");
  const std::filesystem::path shell = comspec != nullptr ? comspec : "C:\\Windows\\System32\\cmd.exe";
  // The program is started from the working directory, so its path must be absolute, and it needs
  // backslashes because the command prompt takes a slash as the start of an option.
  const std::string program = testing_support::utf8(std::filesystem::absolute(D88INFO_PATH).make_preferred());
  struct Case {
    std::vector<std::string> patterns;
    std::vector<std::string> images;  // what a POSIX shell would have given
  };
  // "?" stands for one character, so ?.d88 matches B, a and z but not the Japanese name with its
  // four characters. The pattern none*.d88 stays as it is and gives an error about that name in
  // both runs, and the options between the images are left alone.
  const Case cases[] = {
      {{"*.d88"}, {"B.d88", "a.d88", "z.d88", japanese}},
      {{"--disk", "1", "?.d88", "none*.d88", "z.d88\\*"},
       {"--disk", "1", "B.d88", "a.d88", "z.d88", "none*.d88", "z.d88\\x.d88"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.patterns));
    const auto expected = info(c.images);
    EXPECT_NE(expected.out, "");
    // With /c the command prompt runs the rest as one command and exits with its status, which is
    // why the exit status can be compared below.
    std::vector<std::string> fromShell = {"/c", program};
    fromShell.insert(fromShell.end(), c.patterns.begin(), c.patterns.end());
    testing_support::RunOptions options;
    options.workingDir = work();
    // Each pattern is run twice, once handed straight to the program and once through the command
    // prompt; both must match the run with the names written out.
    for (const auto& result :
         {info(c.patterns), testing_support::run(testing_support::utf8(shell), "cmd", fromShell, options)}) {
      EXPECT_EQ(result.exitCode, expected.exitCode);
      EXPECT_EQ(result.out, expected.out);
      EXPECT_EQ(result.err, expected.err);
    }
  }
  // Only the part before the system's own error text is compared. The pattern has to appear in it
  // unexpanded.
  EXPECT_NE(info({"none*.d88"}).err.find("d88info: cannot open none*.d88: "), std::string::npos);
  // Each "a*" matches a.d88 alone, so 4097 of them make 4097 paths, one more than the limit, while
  // their text stays far below 4 MiB. The limit is met before anything is reported, hence the
  // empty output.
  const auto tooMany = info(std::vector<std::string>(4097, "a*"));
  EXPECT_EQ(tooMany.exitCode, 1);
  EXPECT_EQ(tooMany.out, "");
  EXPECT_EQ(tooMany.err,
            "d88info: the wildcards of one command line may match 4096 paths and 4 MiB of them in all\n"
            "Try 'd88info --help'.\n");
}

// The report is UTF-8 text whatever the image is called: a path with a
// control byte or a byte that is not UTF-8 shows each as \xNN, and then its
// backslashes as \\, in the report and in the errors; any other path, a
// backslash or Japanese in it, shows as it is.
TEST_F(D88infoTest, PathsAreShownAsUtf8TextWithEscapes) {
  if (testing_support::onWindows()) {
    GTEST_SKIP() << "Windows file names are UTF-16 and hold no control characters";
  }
  struct Case {
    std::string name;
    std::string shown;
  };
  // The third name is split into two literals because a hex escape takes in every hex digit that
  // follows, and "\x9B2" would be read as one number. Its bytes C2 9B are valid UTF-8 for a
  // control character, so they are escaped too. C0 AF is an overlong form and ED A0 80 a
  // surrogate, neither of them valid UTF-8. The last name has a backslash but nothing to escape,
  // so it stays single.
  const Case cases[] = {
      {"esc\x1B[31mred\\.d88", "esc\\x1B[31mred\\\\.d88"},
      {"latin1-\xE9t\xE9.d88", "latin1-\\xE9t\\xE9.d88"},
      {"c1-\xC2\x9B"
       "2J.d88",
       "c1-\\xC2\\x9B2J.d88"},
      {"overlong-\xC0\xAF-surrogate-\xED\xA0\x80.d88", "overlong-\\xC0\\xAF-surrogate-\\xED\\xA0\\x80.d88"},
      {"line\nbreak.d88", "line\\x0Abreak.d88"},
      {"plain\\back slash \xE3\x83\x87.d88", "plain\\back slash \xE3\x83\x87.d88"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    // With the signature 0x55 the disk is none of the set, which brings the second heading line
    // into the output and with it the path once more.
    fixture::writeFile(work() / c.name, fixture::image({fixture::signedDisk(0x55, 1)}));
    const auto result = info({"--disk", "1", c.name});
    EXPECT_EQ(result.exitCode, 0);
    // Takes the text up to the blank line before the first disk block. The newline found is that
    // blank line's own, so the part kept still ends with the newline of the second heading line.
    EXPECT_EQ(result.out.substr(0, result.out.find("\ndisk 1 ")),
              c.shown + ": 1 disk\nno disk of the set in " + c.shown + " (1 disk read)\n");
    // The same name is then asked for when no such file exists, so the escaping in the error can
    // be checked with no other difference.
    std::filesystem::remove(work() / c.name);
    const auto missing = info({c.name});
    EXPECT_EQ(missing.err, "d88info: cannot open " + c.shown + ": No such file or directory\n");
    const auto twice = info({"other.d88", c.name});
    EXPECT_EQ(twice.err, "d88info: cannot open other.d88: No such file or directory\nd88info: cannot open " + c.shown +
                             ": No such file or directory\n");
  }
}

TEST_F(D88infoTest, ReadsTheImageMadeByAnotherTool) {
  // The other images in these tests come from the fixture's own writer, so a mistake shared by
  // writer and reader could go unseen; this image does not depend on that writer. It is copied to
  // a fixed name so that the report can be given literally, and without the sample the test is
  // skipped, not failed.
  const std::filesystem::path sample = std::filesystem::path(D88_SAMPLES_DIR) / "hubasic-2d.d88";
  if (!std::filesystem::exists(sample)) {
    GTEST_SKIP() << "the sample image " << sample << " is not there";
  }
  std::filesystem::copy_file(sample, work() / "sample.d88");
  const auto result = info({"sample.d88"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.out, R"(sample.d88: 1 disk
no disk of the set in sample.d88 (1 disk read)

disk 1  offset 0 (0x0)  size 348848
  name       "by_github_ORYZAP"
  media      0x00 2D
  protected  no (0x00)
  tracks     80: 0-79
  sectors    1280 of 256 bytes, 16 a track
  signature  0x2D not a disk of the set
)");
}

// Keeps the document and the program in step: if the report changes, this test fails until the
// README shows the new lines.
TEST_F(D88infoTest, TheReadmeExampleIsWhatItsCommandPrints) {
  // The README shows a command, "$ build/d88info ARGS", then the lines it
  // prints up to a line "...".
  std::ifstream readme(std::filesystem::path(D88_SOURCE_DIR) / "README.md");
  ASSERT_TRUE(readme) << "README.md not found";
  // The four blanks are the indent of a Markdown code block. The command line and the lines of its
  // output both carry them, and so does the closing line "...".
  const std::string prompt = "    $ build/d88info ";
  std::vector<std::string> args;
  std::string shown;
  bool inExample = false;
  // Three states in one loop: before the example other lines are passed over, the command line
  // switches to collecting, and "..." ends it. Only the first example is taken.
  for (std::string line; std::getline(readme, line);) {
    if (!inExample && line.rfind(prompt, 0) == 0) {
      // The command is split at white space with no regard to quotes, so the example in the README
      // has to do without quoted arguments.
      std::istringstream words(line.substr(prompt.size()));
      for (std::string word; words >> word;) {
        args.push_back(word);
      }
      inExample = true;
    } else if (inExample && line == "    ...") {
      break;
    } else if (inExample) {
      // The indent is removed from each line that has one. An empty line in the block carries none
      // and is kept as it is; taking a substring from position 4 of it would throw.
      shown += (line.empty() ? line : line.substr(4)) + "\n";
    }
  }
  ASSERT_FALSE(args.empty()) << "no d88info example in README.md";
  // The image named in the README has to be the one created below, at the same relative path, or
  // the command would fail for want of a file.
  ASSERT_EQ(args.back(), "build/demo.d88");
  std::filesystem::create_directory(work() / "build");
  testing_support::RunOptions options;
  options.workingDir = work();
  const auto made = testing_support::run(MAKE_DEMO_IMAGE_PATH, "make_demo_image", {"build/demo.d88"}, options);
  ASSERT_EQ(made.exitCode, 0) << made.err;
  const auto result = info(args);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.err, "");
  // The example shows only the beginning of the report, so the comparison covers just as many
  // characters as the README gives.
  EXPECT_EQ(result.out.substr(0, shown.size()), shown);
}

// Lines of d88info's report, each of which must stand in it as it is.
void expectLines(const std::string& report, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    EXPECT_NE(report.find("\n" + line + "\n"), std::string::npos) << "missing line: " << line << "\nin:\n" << report;
  }
}

// Four images in turn: marks and a cut-off end, a blank disk with stray bytes after it, a disk on
// which only the signature sector is zero, and marks in the sector listing.
TEST_F(D88infoTest, ReportsMarksCutOffTracksAndBlankDisks) {
  Disk marked = fixture::signedDisk(fixture::kPart1Signature, 1);
  // Marks do not make a file less than whole. The data is untouched, so MA100 and MB100 keep the
  // CRCs they have on an undamaged disk, and the state names the sector and the mark after the
  // word "whole".
  marked.sector(5, 3)->status = 0xB0;
  marked.sector(7, 12)->deletedMark = 0x10;
  Bytes cut = fixture::image({marked, fixture::signedDisk(fixture::kPart2Signature, 2)});
  // Both disks have the same shape, so half the image is one disk, and an offset computed on the
  // first holds for the second as well.
  const std::size_t diskSize = cut.size() / 2;
  // The data of the first record of track 60 would start at 688 + 60 x 4352 + 16 = 261824, so
  // 348848 - 261824 = 87024 bytes are lacking. Track 60 has a header left but no data and counts
  // as cut off with the tracks after it. No file of PART-2 straddles this point, which is why ten
  // are missing and none is short.
  cut.resize(diskSize + marked.dataOffset(60, 1));  // just after the first header of disk 1's track 60
  fixture::writeFile(work() / "cut.d88", cut);
  auto result = info({"cut.d88"});
  EXPECT_EQ(result.exitCode, 0);
  const std::string ma100 =
      "    MA100   5/1            10752  3ff4aa13  whole; 1 sector marked as read with a data CRC error (track 5 C 2 H "
      "1 "
      "R 3, status 0xB0)";
  const std::string mb100 =
      "    MB100   7/11            5632  b7e11644  whole; 1 sector marked as deleted data (track 7 C 3 H 1 R 12, "
      "deleted "
      "mark 0x10)";
  expectLines(
      result.out,
      {"  files      11 of 11 whole; 2 with marked sectors", ma100, mb100,
       "  cut off    the image ends " + std::to_string(diskSize - marked.dataOffset(60, 1)) +
           " bytes before the disk does; tracks cut off: 60-79",
       "  files      19 of 29 whole, 10 missing, 0 short",
       "    MA206   61/1            4352  -         0 of 17 sectors: track 61 C 30 H 1 R 1, the image ends before it"});

  // An all-zero signature byte is the one PART-2 has, so a blank disk would pass for PART-2 if
  // only that byte counted. The report keeps the name of the part but calls the disk possibly
  // blank, and the heading says that no disk of the set was found.
  Bytes trailing = fixture::image({fixture::blankDisk()});
  // The 100 extra bytes are fewer than a disk header of 688, so they cannot be taken for another
  // disk and must be reported as left over.
  trailing.resize(trailing.size() + 100, 0x55);
  fixture::writeFile(work() / "blank.d88", trailing);
  result = info({"blank.d88"});
  // A blank disk is none of the set, as d88cut counts it.
  const std::string blankTop =
      "blank.d88: 1 disk\nno disk of the set in blank.d88 (1 disk read)\n"
      "100 bytes after the last disk, disk 1, do not form a disk\n\n";
  EXPECT_EQ(result.out.substr(0, blankTop.size()), blankTop);
  // Nor does a cut write its files: no CRC.
  expectLines(result.out, {"  signature  0x00 PART-2, possibly blank: every sector holds only 0x00",
                           "    MA200   28/7            7936  -         whole"});

  Disk zeroSignature = fixture::signedDisk(fixture::kPart2Signature, 3);
  // Here only the signature sector is zero and the others keep their data. That earns a remark on
  // the signature line, but unlike on the blank disk the files get their CRCs.
  zeroSignature.sector(2, 1)->data.assign(256, 0);
  writeImage({zeroSignature}, "zero.d88");
  expectLines(info({"zero.d88"}).out,
              {"  signature  0x00 PART-2, possibly blank: the signature sector holds only zeros",
               "    MA200   28/7            7936  d415c8dc  whole"});

  // A cell with a mark grows past its 12 columns and moves the rest of the line to the right; the
  // cells without one keep their padding. That is why the blanks in the expected line are uneven.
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

// --- d88info and d88cut against the tables -------------------------------------------

std::set<std::string> reportedWhole(const std::string& report) {
  std::set<std::string> names;
  std::istringstream lines(report);
  for (std::string line; std::getline(lines, line);) {
    // The length is checked first because substr with size() - 6 would throw on a shorter line.
    if (line.rfind("    ", 0) == 0 && line.size() > 5 && line.substr(line.size() - 6) == " whole") {
      // The name begins in column 4 and ends at the next blank.
      names.insert(line.substr(4, line.find(' ', 4) - 4));
    }
  }
  return names;
}

// `disk` as a reader finds it when the file ends `kept` bytes into it: a
// record whose header is cut off is gone, one whose data is cut off short.
Disk cutOffAt(Disk disk, std::size_t kept) {
  for (auto& [t, track] : disk.tracks) {
    std::size_t header = disk.trackOffset(t);
    auto& sectors = track.sectors;
    for (auto s = sectors.begin(); s != sectors.end(); ++s) {
      const std::size_t data = header + d88::kSectorHeaderSize;
      // The place of the next header must be worked out before the data is shortened below; from
      // the shortened size the next record would seem to start earlier, inside the part that is
      // kept.
      header = data + s->data.size();
      // The header is not complete within the kept bytes, so this record and those after it on the
      // track are lost. With data equal to kept the header is just complete, and the record stays
      // with no data.
      if (data > kept) {
        sectors.erase(s, sectors.end());
        break;
      }
      // The check above guarantees that data does not exceed kept, so the subtraction cannot wrap.
      // A record with 256 bytes of which 112 fall inside the kept part is left with 112.
      s->data.resize(std::min(s->data.size(), kept - data));
    }
  }
  return disk;
}

// Both programs against the tables of tests/disk_set.h: the files d88info
// calls whole, and the files d88cut writes with their bytes, are those
// whose runs the disks as damaged hold whole.
TEST_F(D88infoTest, FilesReportedWholeAndFilesCutAreThoseTheDamagedDisksHoldWhole) {
  auto part1 = [] { return fixture::signedDisk(fixture::kPart1Signature, 1); };
  auto part2 = [] { return fixture::signedDisk(fixture::kPart2Signature, 2); };
  // The disk written to the image and the disk a reader makes of it can differ, for instance when
  // a record count is wrong. Case::disks holds the first, this the second, together with the table
  // of the files its part should have.
  struct Seen {
    Disk disk;  // what a reader finds on the disk
    const std::vector<disk_set::File>* files;
  };
  struct Case {
    const char* what;
    std::vector<Disk> disks;
    std::vector<Seen> seen;
    // Counted from the start of the image and not of the disk that is cut.
    std::size_t truncateTo = 0;  // 0: keep the whole image
  };
  std::vector<Case> cases;
  cases.push_back({"missing and short sectors", {damagedPart1()}, {{damagedPart1(), &disk_set::part1Files()}}});
  {
    Disk disk = part2();
    disk.removeSector(70, 3);
    // One byte under the size a sector needs, and on the next line a sector of twice that size:
    // the two sides of the limit of 256 bytes.
    disk.sector(68, 9)->data.resize(255);
    disk.sector(30, 6)->data.resize(512);
    cases.push_back({"joined file broken, a long sector", {disk}, {{disk, &disk_set::part2Files()}}});
  }
  {
    Disk disk = part1();
    // All 16 records are still stored, but their headers claim 5, and a reader goes by the claim.
    // The disk it sees therefore has 5 sectors on track 66. R 1 is among them, so MA101, which
    // ends there, stays whole, while MB103 from 66/2 does not.
    for (auto& s : disk.tracks[66].sectors) {
      s.recordCount = 5;
    }
    // An offset of 0 in the track table marks the track as absent, although its bytes are still in
    // the image. MA100 ends on track 7 and MB100 begins there, so both are lost.
    disk.trackOffsets[7] = 0;
    Disk seen = disk;
    seen.tracks[66].sectors.resize(5);
    seen.tracks.erase(7);
    cases.push_back({"wrong record counts, an absent track", {disk}, {{seen, &disk_set::part1Files()}}});
  }
  {
    Disk disk = part2();
    fixture::shuffleSectors(disk, 9);
    auto& sectors = disk.tracks[64].sectors;
    // The new element is a reference into the same vector; the standard library requires a
    // single-element insert to cope with that. The copy is then cut to 10 bytes, so the first
    // record with this ID is the bad one and a full one follows later on the track.
    sectors.insert(sectors.begin(), sectors.back());  // a duplicate ID stored first
    sectors.front().data.resize(10);
    cases.push_back({"a duplicate ID whose first copy is short",
                     {part1(), disk},
                     {{part1(), &disk_set::part1Files()}, {disk, &disk_set::part2Files()}}});
  }
  {
    // 40 x 4352 = 174080 bytes are kept. After the 688 bytes of disk header they hold 39 tracks,
    // then 13 records of track 39, then a header of 16 bytes and 112 bytes of data: the cut falls
    // inside a sector and leaves it short.
    const std::size_t kept = std::size_t{40} * 4352;
    cases.push_back({"truncated inside the second disk",
                     {part1(), part2()},
                     {{part1(), &disk_set::part1Files()}, {cutOffAt(part2(), kept), &disk_set::part2Files()}},
                     part1().bytes().size() + kept});
  }

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::map<std::string, Bytes> expected;
    for (const Seen& seen : c.seen) {
      for (const disk_set::File& file : *seen.files) {
        // An empty result stands for a file that the disk does not hold whole, so only whole files
        // enter the map. Its keys are then the names to expect in the report, and its values the
        // bytes d88cut must write.
        if (Bytes bytes = disk_set::contents(seen.disk, file); !bytes.empty()) {
          expected[file.name] = bytes;
        }
      }
    }
    std::set<std::string> expectedWhole;
    for (const auto& [name, bytes] : expected) {
      expectedWhole.insert(name);
    }
    ASSERT_FALSE(expected.empty());
    // The cut fails when a file of a disk it recognised is written by none.
    std::set<std::string> planned;
    for (const Seen& seen : c.seen) {
      for (const disk_set::File& file : *seen.files) {
        planned.insert(file.name);
      }
    }
    // One file lacking is enough for d88cut to exit with 1, even though it has written all the
    // others. d88info exits with 0 for the same image, since damage is something it reports and
    // not a failure of its own.
    const int cutStatus = expectedWhole == planned ? 0 : 1;

    // d88cut writes into this directory and its whole contents are compared below, so what the
    // previous case wrote has to go first.
    std::filesystem::remove_all(work());
    std::filesystem::create_directory(work());
    Bytes bytes = fixture::image(c.disks);
    if (c.truncateTo != 0) {
      bytes.resize(c.truncateTo);
    }
    // The image lies outside the working directory, so that only the files cut are found there.
    // For that reason both programs get its full path.
    fixture::writeFile(scratch / "image.d88", bytes);
    const std::string image = (scratch / "image.d88").string();

    const auto report = info({image});
    ASSERT_EQ(report.exitCode, 0);
    EXPECT_EQ(reportedWhole(report.out), expectedWhole);
    testing_support::RunOptions options;
    options.workingDir = work();
    const auto cut = testing_support::run(D88CUT_PATH, "d88cut", {image}, options);
    ASSERT_EQ(cut.exitCode, cutStatus);
    EXPECT_TRUE(testing_support::sameFiles(expected, testing_support::directoryContents(work())));
  }
}

// Several dumps of one disk: what a cut of them all gives of each file,
// and d88cut writing just that.
TEST_F(D88infoTest, DumpsOfOneDiskAreShownTogether) {
  const Disk good = fixture::signedDisk(fixture::kPart1Signature, 1);
  Disk a = good;
  // The first dump lacks a sector at 5/3 and the second at 6/10, so neither holds MA100 whole, but
  // each has what the other lacks and together they give all 42 sectors.
  a.removeSector(5, 3);    // MA100
  a.removeSector(64, 15);  // MA101, lost in both
  Disk b = good;
  b.removeSector(6, 10);  // MA100
  b.removeSector(64, 15);
  // The different data here is no disagreement, because the sector is marked with a read error and
  // the first dump's copy of it is not. The report says "whole from disk 1" and nothing more.
  b.sector(7, 11)->status = 0xB0;  // MB100: the first dump's copy is kept
  b.sector(7, 11)->data = fixture::sectorData(99, 7, 11);
  // Different data again, but with no mark on either side, so nothing tells which is right. The
  // file of the first dump is kept and the place of the first difference is named: 63/12, the
  // third sector of MB101.
  b.sector(63, 12)->data = fixture::sectorData(99, 63, 12);  // MB101: another release, which replaces nothing
  writeImage({a, fixture::signedDisk(fixture::kPart2Signature, 2), b});
  const auto result = info({"image.d88"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.err, "");
  // Files on which both dumps agree are listed as coming from the later one, disk 3. MB101 counts
  // as whole and also as a disagreement, so the numbers in the summary overlap: 10 whole, of which
  // 1 is put together and 1 is in dispute.
  const std::string pooled = R"(
PART-1 from disk 1 and disk 3 together
  files      10 of 11 whole, 1 put together; 1 where the dumps disagree
    name    state
    DRIVER  whole from disk 3
    MA100   put together from disk 1 and disk 3
    MA101   18 of 19 sectors in some dump: track 64 C 32 H 0 R 15 in none
    MA102   whole from disk 3
    MB100   whole from disk 1
    MB101   whole from disk 1; disk 1 and disk 3 hold different data, first in track 63 C 31 H 1 R 12
    MB102   whole from disk 3
    MB103   whole from disk 3
    MB104   whole from disk 3
    MB105   whole from disk 3
    MB106   whole from disk 3
)";
  ASSERT_GE(result.out.size(), pooled.size());
  EXPECT_EQ(result.out.substr(result.out.size() - pooled.size()), pooled) << result.out;
  EXPECT_EQ(result.out.find("PART-2 from"), std::string::npos) << "one PART-2 disk is no pool";

  // Only the disks shown are pooled, so asking for one of the two dumps must drop the block.
  const auto only = info({"--disk", "3", "image.d88"});
  EXPECT_EQ(only.out.find(" together\n"), std::string::npos) << "one disk shown is no pool";

  testing_support::RunOptions options;
  options.workingDir = work();
  ASSERT_EQ(testing_support::run(D88CUT_PATH, "d88cut", {"image.d88"}, options).exitCode, 1)
      << "MA101 is in no dump, and the dumps disagree on MB101";
  std::map<std::string, Bytes> expected;
  // The contents are taken from the undamaged disk, which is right for MB100 and MB101 too, since
  // the first dump's copies of these were never altered. MA101 is removed afterwards, as its first
  // sector is in neither dump.
  for (const disk_set::File& file : disk_set::part1Files()) {
    expected[file.name] = disk_set::contents(good, file);
  }
  expected.erase("MA101");
  for (const disk_set::File& file : disk_set::part2Files()) {
    expected[file.name] = disk_set::contents(fixture::signedDisk(fixture::kPart2Signature, 2), file);
  }
  // The image lies in the directory d88cut writes to, so it belongs to the expected contents;
  // comparing its bytes also shows that the cut left it unchanged.
  expected["image.d88"] = fixture::image({a, fixture::signedDisk(fixture::kPart2Signature, 2), b});
  EXPECT_TRUE(testing_support::sameFiles(expected, testing_support::directoryContents(work())));
}

// The disks of one part in several images are what a cut of them all
// takes together: after the images, as each would be reported alone, one
// block names each dump by its image. Disks of one image only (PART-2
// here) get no such block.
TEST_F(D88infoTest, DumpsInSeveralImagesAreShownTogetherAfterThem) {
  const Disk good = fixture::signedDisk(fixture::kPart1Signature, 1);
  Disk a = good;
  a.removeSector(5, 3);  // MA100
  Disk b = good;
  b.removeSector(6, 10);                                     // MA100
  b.sector(63, 12)->data = fixture::sectorData(99, 63, 12);  // MB101: another release, which replaces nothing
  writeImage({a}, "a.d88");
  writeImage({b, fixture::signedDisk(fixture::kPart2Signature, 2)}, "b b.d88");
  // The separate reports are used as the first part of the expected text, so this test fixes only
  // what running the images together adds.
  const std::string alone = info({"a.d88"}).out + "\n" + info({"b b.d88"}).out;
  const auto result = info({"a.d88", "b b.d88"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out, alone + R"(
PART-1 from a.d88 disk 1 and b b.d88 disk 1 together
  files      11 of 11 whole, 1 put together; 1 where the dumps disagree
    name    state
    DRIVER  whole from b b.d88 disk 1
    MA100   put together from a.d88 disk 1 and b b.d88 disk 1
    MA101   whole from b b.d88 disk 1
    MA102   whole from b b.d88 disk 1
    MB100   whole from b b.d88 disk 1
    MB101   whole from a.d88 disk 1; a.d88 disk 1 and b b.d88 disk 1 hold different data, first in track 63 C 31 H 1 R 12
    MB102   whole from b b.d88 disk 1
    MB103   whole from b b.d88 disk 1
    MB104   whole from b b.d88 disk 1
    MB105   whole from b b.d88 disk 1
    MB106   whole from b b.d88 disk 1
)");
  // With --disk 1 both images still show a dump of PART-1 each, so the parts would match; even so
  // no block may follow.
  EXPECT_EQ(info({"--disk", "1", "a.d88", "b b.d88"}).out.find(" together\n"), std::string::npos)
      << "one disk of each image shown is no pool";
}

// --- --help, --version, installation -------------------------------------------------

TEST(ProgramsTest, HelpAndVersion) {
  for (const std::string& program : {std::string(D88CUT_PATH), std::string(D88INFO_PATH)}) {
    // The stem drops a suffix such as .exe, so the name is the same in the expected texts on every
    // system.
    const std::string name = std::filesystem::path(program).stem().string();
    SCOPED_TRACE(name);
    const auto help = testing_support::run(program, name, {"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.err, "");
    EXPECT_EQ(help.out.rfind("Usage: " + name + " ", 0), 0u) << help.out;
    std::istringstream lines(help.out);
    for (std::string line; std::getline(lines, line);) {
      // size() counts bytes, so this equals columns only while the help keeps to ASCII; another
      // character would count as more than one.
      EXPECT_LE(line.size(), 80u) << "fits a console 80 columns wide: " << line;
    }
    if (name == "d88info") {
      // An index from 0 and a disk of the set from 1 are named apart.
      EXPECT_EQ(help.out.substr(0, help.out.find('\n')),
                "Usage: d88info [--disk N] [--as PART] [--sectors] [--json | --sums] IMAGE...");
    }
    const auto version = testing_support::run(program, name, {"--version"});
    EXPECT_EQ(version.exitCode, 0);
    // Both programs carry the one version of the project, taken from the build and not repeated
    // here.
    EXPECT_EQ(version.out, name + " " + D88CUT_VERSION + "\n");
  }
}

// On Windows, where no file can be named so, /? is --help wherever an
// option may stand; on POSIX systems it is a path, and after `--` it is an
// image on every system.
TEST(ProgramsTest, SlashQuestionMarkIsTheHelpOnWindowsOnly) {
  testing_support::ScratchDir scratch;
  fixture::writeFile(scratch / "image.d88", fixture::image({fixture::signedDisk(fixture::kPart3Signature, 3)}));
  testing_support::RunOptions options;
  options.workingDir = scratch.path();
  for (const std::string& program : {std::string(D88CUT_PATH), std::string(D88INFO_PATH)}) {
    const std::string name = std::filesystem::path(program).stem().string();
    SCOPED_TRACE(name);
    const std::string help = testing_support::run(program, name, {"--help"}).out;
    ASSERT_EQ(help.rfind("Usage: " + name + " ", 0), 0u) << help;
    // d88cut puts a text of its own in front of the error line, d88info does not, so the expected
    // start is put together for each program.
    const std::string cannotOpen = (name == "d88cut" ? disk_set::kCannotOpen : "") + name + ": cannot open /?: ";
    // In the second list the wrong option comes after /?, so on Windows the help must win, as it
    // does for -h. On other systems /? is an image that cannot be opened and --bogus is an error,
    // so both lists end in failure there.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"/?"}, std::vector<std::string>{"image.d88", "/?", "--bogus"}}) {
      SCOPED_TRACE(testing::PrintToString(args));
      const auto result = testing_support::run(program, name, args, options);
      if (testing_support::onWindows()) {
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(result.out, help);
        EXPECT_EQ(result.err, "");
      } else {
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.out.find("Usage: "), std::string::npos) << result.out;
        EXPECT_NE(result.err, "");
      }
    }
    // Runs on every system, but the exact message is checked only where /? is a path.
    const auto posixPath = testing_support::run(program, name, {"/?"}, options);
    if (!testing_support::onWindows()) {
      EXPECT_EQ(posixPath.out, "");
      EXPECT_EQ(posixPath.err, cannotOpen + "No such file or directory\n");
    }
    const auto image = testing_support::run(program, name, {"--", "/?"}, options);
    EXPECT_EQ(image.exitCode, 1);
    EXPECT_EQ(image.out, "");
    // Only the beginning is compared, which leaves the system's own words for the reason open.
    EXPECT_EQ(image.err.rfind(cannotOpen, 0), 0u) << image.err;
  }
}

// Options stand anywhere among the images; after `--`, a name that starts
// with '-' is an image's.
TEST(ProgramsTest, D88cutReadsANameLikeAnOptionAsAnImageAfterDashDash) {
  testing_support::ScratchDir scratch;
  std::filesystem::create_directory(scratch / "work");
  fixture::writeFile(scratch / "work" / "--help", fixture::image({fixture::signedDisk(fixture::kPart3Signature, 3)}));
  testing_support::RunOptions options;
  options.workingDir = scratch / "work";
  // With more than one image d88cut puts a heading with the name, as given, before each part of
  // its output and a blank line between the parts. With a single image there is no heading, as the
  // other rows show.
  std::string both = "==> ./--help <==\n" + disk_set::kPart3;
  both += "\n==> --help <==\n" + disk_set::kPart3;
  // The third row has a disk number after the image. It is still understood as one after "--", so
  // the marker ends the options but not the reading of the last argument as a number.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"./--help"}, disk_set::kPart3},
      {{"--", "--help"}, disk_set::kPart3},
      {{"--", "--help", "3"}, disk_set::kPart3},
      {{"./--help", "--", "--help"}, both},
  };
  for (const auto& [args, out] : cases) {
    SCOPED_TRACE(testing::PrintToString(args));
    const auto result = testing_support::run(D88CUT_PATH, "d88cut", args, options);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, out);
    EXPECT_EQ(result.err, "");
  }
  // The opposite case: without "--" before it the same word is the option, alone or after an
  // image, even though a file of that name is there.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--help", "3"}, std::vector<std::string>{"./--help", "--help"}}) {
    SCOPED_TRACE(testing::PrintToString(args));
    const auto help = testing_support::run(D88CUT_PATH, "d88cut", args, options);
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.out.rfind("Usage: d88cut [OPTION]... IMAGE... [DiskNo]\n", 0), 0u) << help.out;
  }
}

// A text file whole, as its bytes.
std::string textOf(const std::filesystem::path& path) {
  const Bytes bytes = fixture::readFile(path);
  return {bytes.begin(), bytes.end()};
}

TEST(ProgramsTest, InstallPutsProgramsManPagesAndPackageDocumentsInPlace) {
  if (testing_support::onWindows()) {
    GTEST_SKIP() << "the Windows layout is the .zip package, which .ci/run checks";
  }
  testing_support::ScratchDir prefix;
  // Needs a build tree that is complete, as cmake --install copies what has been built and builds
  // nothing itself. The prefix given here takes the place of the configured one, so nothing
  // outside the scratch directory is written.
  const auto install = testing_support::run(
      CMAKE_COMMAND_PATH, "cmake", {"--install", D88_BINARY_DIR, "--prefix", testing_support::utf8(prefix.path())});
  // The checks below read installed files, so there is no point in going on when the installation
  // failed.
  ASSERT_EQ(install.exitCode, 0) << install.out << install.err;
  for (const char* file : {"bin/d88cut", "bin/d88info"}) {
    EXPECT_TRUE(std::filesystem::exists(prefix / file)) << file;
  }
  const auto version = testing_support::run((prefix / "bin/d88info").string(), "d88info", {"--version"});
  EXPECT_EQ(version.out, std::string("d88info ") + D88CUT_VERSION + "\n");

  // The man pages and the changelog gzip-compressed, as Debian wants them,
  // each the file of the sources; without a name or a time stamp in the
  // header, so that a rebuild gives the same bytes.
  const std::filesystem::path sources = D88_SOURCE_DIR;
  const std::vector<std::pair<std::string, std::string>> compressed = {
      {"share/man/man1/d88cut.1.gz", "docs/d88cut.1"},
      {"share/man/man1/d88info.1.gz", "docs/d88info.1"},
      {"share/doc/d88cut/changelog.gz", "packaging/changelog"},
  };
  for (const auto& [installed, source] : compressed) {
    // With -dc the unpacked text goes to standard output and the .gz file stays as it is, so its
    // header can still be read afterwards.
    const auto unpacked = testing_support::run(GZIP_PATH, "gzip", {"-dc", (prefix / installed).string()});
    EXPECT_EQ(unpacked.exitCode, 0) << installed << unpacked.err;
    EXPECT_EQ(unpacked.out, textOf(sources / source)) << installed;
    const Bytes header = fixture::readFile(prefix / installed);
    // A gzip header has at least ten bytes. The check has to come before the accesses below, as
    // byte 3 holds the flags and bytes 4 to 7 the time stamp.
    ASSERT_GE(header.size(), 10u) << installed;
    const int fileNameFlag = 0x08;
    EXPECT_EQ(header[3] & fileNameFlag, 0) << installed << " names its file";
    EXPECT_EQ(Bytes(header.begin() + 4, header.begin() + 8), Bytes(4, 0)) << installed << " has a time stamp";
  }
  const std::string changelog = textOf(sources / "packaging/changelog");
  // Ties the changelog to the version of the build: raising one without the other fails here. The
  // message shows the first line that was found.
  EXPECT_EQ(changelog.rfind(std::string("d88cut (") + D88CUT_VERSION + ") ", 0), 0u)
      << "the changelog's first entry is not this version:\n"
      << changelog.substr(0, changelog.find('\n'));

  // The copyright file in Debian's format holds LICENSE's copyright line
  // and its licence text, indented by one space, blank lines as " .".
  const std::string license = textOf(sources / "LICENSE");
  const std::string copyrightPrefix = "Copyright (c) ";
  const auto holders = license.find(copyrightPrefix);
  ASSERT_NE(holders, std::string::npos);
  const auto holdersEnd = license.find('\n', holders);
  const std::string expectedHolders =
      license.substr(holders + copyrightPrefix.size(), holdersEnd - holders - copyrightPrefix.size());
  const std::string licenseText = license.substr(holdersEnd + 2);
  const std::string copyright = textOf(prefix / "share/doc/d88cut/copyright");
  EXPECT_NE(copyright.find("\nCopyright: " + expectedHolders + "\n"), std::string::npos) << copyright;
  const std::string licenseHeading = "\n\nLicense: Expat\n";
  // The blank line in front sets this heading apart from a License field inside another paragraph,
  // and the search from the end takes the last such paragraph. Everything after it in the file is
  // read as the licence text.
  const auto text = copyright.rfind(licenseHeading);
  ASSERT_NE(text, std::string::npos) << copyright;
  std::istringstream lines(copyright.substr(text + licenseHeading.size()));
  std::string unindented;
  for (std::string line; std::getline(lines, line);) {
    // Debian's format requires each continuation line to start with a blank, and an empty line to
    // be written as " ." because a truly empty one would end the paragraph. Both rules are checked
    // while the indentation is undone.
    ASSERT_EQ(line.rfind(' ', 0), 0u) << "not indented: " << line;
    ASSERT_NE(line, " ") << "a blank line of the text is \" .\"";
    // Each line gets its newline back, so the comparison below also expects LICENSE to end with
    // one.
    unindented += (line == " ." ? "" : line.substr(1)) + "\n";
  }
  EXPECT_EQ(unindented, licenseText);

  const std::filesystem::path groff = "/usr/bin/groff";
  if (!std::filesystem::exists(groff)) {
    // The skip comes this late because only the rendering needs groff. The checks above have
    // already run, and a failure in one of them still counts.
    GTEST_SKIP() << "groff is not installed; the man pages were not rendered";
  }
  for (const char* page : {"d88cut.1", "d88info.1"}) {
    const auto unpacked = testing_support::run(
        GZIP_PATH, "gzip", {"-dc", (prefix / "share/man/man1" / (std::string(page) + ".gz")).string()});
    // groff is given the unpacked page as a file, written next to the installed tree in the
    // scratch directory.
    fixture::writeFile(prefix / page, Bytes(unpacked.out.begin(), unpacked.out.end()));
    // The option -ww turns on all warnings. They go to standard error and do not change the exit
    // status, so it is the empty error stream that shows a page without mistakes.
    const auto rendered =
        testing_support::run(groff.string(), "groff", {"-man", "-ww", "-Tutf8", (prefix / page).string()});
    EXPECT_EQ(rendered.exitCode, 0) << page;
    EXPECT_EQ(rendered.err, "") << page;
    // A page whose macros produced nothing would pass the two checks before; a real page is well
    // over 1000 bytes long.
    EXPECT_GT(rendered.out.size(), 1000u) << page;
  }
}

}  // namespace
