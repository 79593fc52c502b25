// End to end: the built d88cut and d88info on the same disks written in
// every format the reader takes; a cut of each must give what the cut of
// the disk as a D88 image gives, byte for byte, and a damaged image what
// its damage leaves.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "d88_image_builder.h"
#include "disk_set.h"
#include "flux_writers.h"
#include "image_writers.h"
#include "sample_lists.h"
#include "test_support.h"

namespace {

using fixture::Bytes;
using fixture::Disk;

struct Format {
  const char* name;
  const char* file;  // the image's name: only a raw 2D image is told by it
  Bytes (*write)(const Disk&);
};

const Format kD88{"d88", "disk.d88", [](const Disk& d) { return fixture::image({d}); }};
const Format kImd{"imd", "disk.imd", [](const Disk& d) { return fixture::imdImage(d); }};
const Format kTd0{"td0", "disk.td0", [](const Disk& d) { return fixture::td0Image(d); }};
const Format kTd0Advanced{"td0-advanced", "disk.td0", [](const Disk& d) { return fixture::td0Image(d, {true}); }};
const Format kHfe{"hfe", "disk.hfe", [](const Disk& d) { return fixture::hfeImage(d); }};
const Format kMfm{"mfm", "disk.mfm", [](const Disk& d) { return fixture::hxcMfmImage(d); }};
// Version 3 with its opcodes: each side stored from within its revolution
// (SETINDEX where it begins, SKIPBITS where that is within a byte), NOPs
// among the cells.
const Format kHfe3{"hfe3", "disk.hfe", [](const Disk& d) {
                     fixture::Hfe3Options options;
                     options.startCell = 12345;
                     options.nopEvery = 97;
                     return fixture::hfe3Image(d, options);
                   }};

// The formats that can hold a sector without data, a data error and
// deleted data; a raw 2D image holds none of them.
const std::vector<Format>& markingFormats() {
  static const std::vector<Format> formats = {
      kImd,
      {"imd-maps-uncompressed", "disk.imd",
       [](const Disk& d) {
         return fixture::imdImage(d, {false, true});
       }},
      kTd0,
      {"td0-raw-comment", "disk.td0",
       [](const Disk& d) {
         return fixture::td0Image(d, {false, true, fixture::Td0Data::raw});
       }},
      kTd0Advanced,
      {"td0-advanced-run-length", "disk.td0",
       [](const Disk& d) {
         return fixture::td0Image(d, {true, true, fixture::Td0Data::runLength});
       }},
      kHfe,
      kHfe3,
      kMfm,
  };
  return formats;
}

const std::vector<Format>& allFormats() {
  static const std::vector<Format> formats = [] {
    std::vector<Format> all = {{"2d", "disk.2d", [](const Disk& d) { return fixture::raw2dImage(d); }}};
    all.insert(all.end(), markingFormats().begin(), markingFormats().end());
    return all;
  }();
  return formats;
}

struct Cut {
  testing_support::RunResult run;
  std::map<std::string, Bytes> files;
};

using testing_support::replaced;

class ImageFormatsTest : public ::testing::Test {
 protected:
  // Writes each image into a folder of its own (`tag`) and cuts them all
  // there in one run; the image paths in what it prints are IMAGE1, ....
  Cut cut(const std::string& tag, const std::vector<std::pair<std::string, Bytes>>& images) {
    const std::filesystem::path folder = scratch / tag;
    std::filesystem::create_directories(folder / "out");
    std::vector<std::string> args;
    for (std::size_t i = 0; i < images.size(); ++i) {
      std::filesystem::create_directories(folder / std::to_string(i));
      const std::filesystem::path path = folder / std::to_string(i) / images[i].first;
      fixture::writeFile(path, images[i].second);
      args.push_back(testing_support::utf8(path));
    }
    testing_support::RunOptions options;
    options.workingDir = folder / "out";
    Cut result{testing_support::run(D88CUT_PATH, "d88cut", args, options), {}};
    for (std::size_t i = 0; i < args.size(); ++i) {
      result.run.out = replaced(result.run.out, args[i], "IMAGE" + std::to_string(i + 1));
      result.run.err = replaced(result.run.err, args[i], "IMAGE" + std::to_string(i + 1));
    }
    result.files = testing_support::directoryContents(folder / "out");
    return result;
  }

  Cut cutOne(const std::string& tag, const Format& format, const Disk& disk) {
    return cut(tag, {{format.file, format.write(disk)}});
  }

  static void expectSameCut(const Cut& expected, const Cut& actual) {
    EXPECT_EQ(expected.run.exitCode, actual.run.exitCode);
    EXPECT_EQ(expected.run.out, actual.run.out);
    EXPECT_EQ(expected.run.err, actual.run.err);
    EXPECT_TRUE(testing_support::sameFiles(expected.files, actual.files));
  }

  testing_support::ScratchDir scratch;
};

TEST_F(ImageFormatsTest, EveryFormatGivesTheCutOfTheD88Image) {
  struct Part {
    const char* name;
    std::uint8_t signature;
    const std::vector<disk_set::File>& plan;
  };
  for (const Part& part : {Part{"part1", fixture::kPart1Signature, disk_set::part1Files()},
                           Part{"part2", fixture::kPart2Signature, disk_set::part2Files()}}) {
    Disk disk = fixture::signedDisk(part.signature, 11);
    fixture::shuffleSectors(disk, 3);
    const Cut expected = cutOne(std::string(part.name) + "-d88", kD88, disk);
    ASSERT_EQ(expected.run.exitCode, 0) << expected.run.err;
    ASSERT_TRUE(testing_support::sameFiles(disk_set::wholeFiles(disk, part.plan), expected.files));
    for (const Format& format : allFormats()) {
      SCOPED_TRACE(std::string(part.name) + " " + format.name);
      expectSameCut(expected, cutOne(std::string(part.name) + "-" + format.name, format, disk));
    }
  }
}

// A sector without data is missing, as one the image lacks; one read with
// a data error is copied and warned of; deleted data carries its mark.
TEST_F(ImageFormatsTest, MissingSectorsDataErrorsAndDeletedDataAreAsInAD88Image) {
  Disk disk = fixture::signedDisk(fixture::kPart1Signature, 12);
  disk.sector(64, 16)->status = 0xB0;     // in MA101
  disk.sector(1, 2)->deletedMark = 0x10;  // in DRIVER
  disk.sector(1, 2)->status = 0x10;
  disk.sector(66, 16)->deletedMark = 0x10;  // in MB104: deleted, with a data error
  disk.sector(66, 16)->status = 0xB0;
  Disk lacking = disk;
  lacking.removeSector(5, 3);  // in MA100
  disk.sector(5, 3)->data.clear();
  const Cut expected = cutOne("d88", kD88, lacking);
  EXPECT_EQ(expected.run.exitCode, 1);
  EXPECT_EQ(expected.files.count("MA100"), 0U);
  EXPECT_EQ(expected.files.at("MA101"), disk_set::contents(disk, disk_set::part1Files()[2]));
  for (const Format& format : markingFormats()) {
    SCOPED_TRACE(format.name);
    expectSameCut(expected, cutOne(format.name, format, disk));
  }
}

// Where an image is cut off or holds a field no image of its format holds,
// the sectors before are served and nothing after: the files on the tracks
// before are written whole, none is written otherwise, and nothing crashes.
TEST_F(ImageFormatsTest, ACutOffOrMalformedImageServesTheSectorsBefore) {
  const Disk disk = fixture::signedDisk(fixture::kPart1Signature, 13);
  Disk firstTracks = disk;  // tracks 0-9: where track 10 starts in each image
  for (int t = 10; t < 80; ++t) {
    firstTracks.tracks.erase(t);
  }
  const std::map<std::string, Bytes> all = disk_set::wholeFiles(disk, disk_set::part1Files());
  // DRIVER, MA100 and MB100 lie on tracks 1-8; the other files on 63-71.
  const std::map<std::string, Bytes> before = {
      {"DRIVER", all.at("DRIVER")}, {"MA100", all.at("MA100")}, {"MB100", all.at("MB100")}};
  struct Damage {
    const char* name;
    const char* file;
    Bytes bytes;
  };
  Bytes imd = fixture::imdImage(disk);
  const std::size_t imdTrack10 = fixture::imdImage(firstTracks).size();
  Bytes imdBadMode = imd;
  imdBadMode[imdTrack10] = 9;  // modes are 0-5
  Bytes imdBadSize = imd;
  imdBadSize[imdTrack10 + 4] = 7;  // size codes are 0-6 or 0xFF
  Bytes td0 = fixture::td0Image(disk, {false, false, fixture::Td0Data::raw});
  const std::size_t td0Track10 = fixture::td0Image(firstTracks, {false, false, fixture::Td0Data::raw}).size() - 1;
  Bytes td0BadCrc = td0;
  td0BadCrc[td0Track10 + 3] ^= 0x5A;
  Bytes td0BadMethod = td0;
  td0BadMethod[td0Track10 + 4 + 6 + 2] = 3;  // the first sector's data: methods are 0-2
  const Bytes advanced = fixture::td0Image(disk, {true});
  // The advanced form of the bad CRC: the header made "td", the rest coded.
  Bytes advancedBadCrc(td0BadCrc.begin(), td0BadCrc.begin() + 12);
  advancedBadCrc[0] = 't';
  advancedBadCrc[1] = 'd';
  const std::uint16_t crc = fixture::td0Crc16(advancedBadCrc.data(), 10);
  advancedBadCrc[10] = static_cast<std::uint8_t>(crc & 0xFF);
  advancedBadCrc[11] = static_cast<std::uint8_t>(crc >> 8);
  const Bytes coded = fixture::lzhufCompress(Bytes(td0BadCrc.begin() + 12, td0BadCrc.end()));
  advancedBadCrc.insert(advancedBadCrc.end(), coded.begin(), coded.end());
  const std::vector<Damage> cases = {
      {"imd-cut-in-track-10", "disk.imd", Bytes(imd.begin(), imd.begin() + static_cast<long>(imdTrack10) + 600)},
      {"imd-cut-before-track-10", "disk.imd", Bytes(imd.begin(), imd.begin() + static_cast<long>(imdTrack10) + 3)},
      {"imd-bad-mode", "disk.imd", imdBadMode},
      {"imd-bad-size-code", "disk.imd", imdBadSize},
      {"td0-cut-in-track-10", "disk.td0", Bytes(td0.begin(), td0.begin() + static_cast<long>(td0Track10) + 900)},
      {"td0-bad-track-crc", "disk.td0", td0BadCrc},
      {"td0-bad-method", "disk.td0", td0BadMethod},
      {"td0-advanced-bad-track-crc", "disk.td0", advancedBadCrc},
  };
  for (const Damage& damage : cases) {
    SCOPED_TRACE(damage.name);
    const Cut result = cut(damage.name, {{damage.file, damage.bytes}});
    EXPECT_EQ(result.run.exitCode, 1) << result.run.err;
    EXPECT_TRUE(testing_support::sameFiles(before, result.files));
    EXPECT_NE(result.run.err.find("MA101 not written"), std::string::npos) << result.run.err;
  }
  // Cut anywhere, an image of any format serves no byte it does not hold:
  // every file written is whole.
  for (const auto& [name, file, bytes] :
       {Damage{"imd", "disk.imd", imd}, Damage{"td0", "disk.td0", td0}, Damage{"td0-advanced", "disk.td0", advanced}}) {
    for (std::size_t length = 0; length < bytes.size(); length += bytes.size() / 7 + 1) {
      SCOPED_TRACE(std::string(name) + " cut at " + std::to_string(length));
      const Cut result = cut(std::string(name) + "-" + std::to_string(length),
                             {{file, Bytes(bytes.begin(), bytes.begin() + static_cast<long>(length))}});
      EXPECT_EQ(result.run.signal, 0);
      EXPECT_EQ(result.run.exitCode, 1);
      for (const auto& [written, contents] : result.files) {
        EXPECT_EQ(contents, all.at(written)) << written;
      }
    }
  }
}

// A header that is none of its format's: an ImageDisk text never ended,
// a Teledisk header whose CRC fails (then it is no Teledisk image at all).
TEST_F(ImageFormatsTest, AHeaderThatIsNoneOfItsFormat) {
  const std::string text = "IMD 1.18: no end to this text";
  const Cut unended = cut("imd-unended", {{"disk.imd", Bytes(text.begin(), text.end())}});
  EXPECT_EQ(unended.run.exitCode, 1);
  EXPECT_TRUE(unended.files.empty());
  Bytes td0 = fixture::td0Image(fixture::signedDisk(fixture::kPart1Signature, 14));
  td0[10] ^= 1;
  const Cut badCrc = cut("td0-bad-header-crc", {{"disk.td0", td0}});
  EXPECT_EQ(badCrc.run.exitCode, 1);
  EXPECT_TRUE(badCrc.files.empty());
  EXPECT_NE(badCrc.run.err.find("IMAGE1 does not look like a D88 image"), std::string::npos) << badCrc.run.err;
}

// Dumps of one disk in two formats, each lacking a sector of one file that
// the other holds, are pooled as two D88 dumps are.
TEST_F(ImageFormatsTest, DumpsInDifferentFormatsArePooled) {
  const Disk disk = fixture::signedDisk(fixture::kPart1Signature, 15);
  Disk first = disk;
  first.removeSector(64, 16);  // MA101: 64/15-16, 65/1-16, 66/1
  Disk second = disk;
  second.sector(65, 2)->data.clear();
  const Cut pooled = cut("pooled", {{"disk.d88", fixture::image({first})}, {"disk.imd", fixture::imdImage(second)}});
  EXPECT_TRUE(testing_support::sameFiles(disk_set::wholeFiles(disk, disk_set::part1Files()), pooled.files));
  EXPECT_NE(pooled.run.err.find("d88cut: note: MA101 put together from"), std::string::npos) << pooled.run.err;
}

TEST_F(ImageFormatsTest, D88infoNamesTheFormat) {
  const Disk disk = fixture::signedDisk(fixture::kPart1Signature, 16);
  struct Shown {
    Format format;
    const char* line;  // the second line of the report; none for D88
    const char* json;
  };
  const std::string readAs = ", read as the D88 disk it holds: the offsets and sizes below are that disk's\n";
  for (const Shown& shown :
       {Shown{kD88, "", "d88"}, Shown{allFormats()[0], "raw 2D sectors", "2d"}, Shown{kImd, "ImageDisk (IMD)", "imd"},
        Shown{kTd0, "Teledisk (TD0)", "td0"}, Shown{kTd0Advanced, "Teledisk (TD0)", "td0"},
        Shown{kHfe, "HFE bitstream", "hfe"}, Shown{kHfe3, "HFE bitstream (version 3)", "hfe"},
        Shown{kMfm, "HxC MFM bitstream", "mfm"}}) {
    SCOPED_TRACE(shown.format.name);
    const std::filesystem::path path = scratch / (std::string("info-") + shown.format.name) / shown.format.file;
    std::filesystem::create_directories(path.parent_path());
    fixture::writeFile(path, shown.format.write(disk));
    const auto text = testing_support::run(D88INFO_PATH, "d88info", {testing_support::utf8(path)});
    EXPECT_EQ(text.exitCode, 0) << text.err;
    const std::string head = testing_support::utf8(path) + ": 1 disk\n";
    std::string expected = head;
    if (*shown.line != '\0') {
      expected += "  format     ";
      expected += shown.line;
      expected += readAs;
    } else {
      expected += "\n";
    }
    EXPECT_EQ(text.out.substr(0, expected.size()), expected);
    const auto json = testing_support::run(D88INFO_PATH, "d88info", {"--json", testing_support::utf8(path)});
    EXPECT_NE(json.out.find(std::string("\"format\":\"") + shown.json + "\""), std::string::npos) << json.out;
  }
}

// The disks of the set as other programs wrote them: a cut of each gives
// the files its list of digests names, and no other.
TEST(ImageFormatSamplesTest, CutsOfTheSamplesGiveTheListedFiles) {
  const std::filesystem::path samples = std::filesystem::path(D88_SAMPLES_DIR) / "formats";
  if (!std::filesystem::exists(samples / "README.md")) {
    GTEST_SKIP() << "no sample images in " << samples.string() << ": the cuts of images other programs wrote are "
                 << "not checked";
  }
  for (const auto& [image, list] : std::vector<std::pair<std::string, std::string>>{{"part1.2d", "part1.sha256"},
                                                                                    {"part1.imd", "part1.sha256"},
                                                                                    {"part2.imd", "part2.sha256"},
                                                                                    {"part1.hfe", "part1.sha256"},
                                                                                    {"part2.hfe", "part2.sha256"},
                                                                                    {"part1.mfm", "part1.sha256"}}) {
    SCOPED_TRACE(image);
    testing_support::ScratchDir out;
    testing_support::RunOptions options;
    options.workingDir = out.path();
    const auto cut = testing_support::run(D88CUT_PATH, "d88cut", {testing_support::utf8(samples / image)}, options);
    EXPECT_EQ(cut.exitCode, 0) << cut.err;
    EXPECT_EQ(sample_lists::mismatches(samples / list, out.path()), "");
    std::vector<std::string> written;
    for (const auto& [name, bytes] : testing_support::directoryContents(out.path())) {
      written.push_back(name);
    }
    EXPECT_EQ(written, sample_lists::names(samples / list));
  }
}

}  // namespace
