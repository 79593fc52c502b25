// End to end: the built d88cut and d88info on HFE version 3 images, whose
// opcodes the tests' writer puts among the cells. Each image has a twin:
// the same cells as version 1 stores them, or a D88 image of what a
// controller reads, whose outcome, byte for byte, it must give.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "d88_image_builder.h"
#include "disk_set.h"
#include "flux_writers.h"
#include "test_support.h"

namespace {

using fixture::Bytes;
using fixture::Disk;
using testing_support::replaced;

struct Outcome {
  testing_support::RunResult run;
  std::map<std::string, Bytes> files;
};

class Hfe3ImagesTest : public ::testing::Test {
 protected:
  // Runs `program` with `options` on the image, written as `name` into a
  // folder of its own (`tag`), in an empty folder; its path in what it
  // prints is IMAGE (in JSON too).
  Outcome run(const std::string& program, const std::string& tag, const std::string& name, const Bytes& bytes,
              const std::vector<std::string>& options = {}) {
    const std::filesystem::path folder = scratch / tag;
    std::filesystem::create_directories(folder / "out");
    fixture::writeFile(folder / name, bytes);
    const std::string path = testing_support::utf8(folder / name);
    std::vector<std::string> args = options;
    args.push_back(path);
    testing_support::RunOptions how;
    how.workingDir = folder / "out";
    Outcome result{testing_support::run(program, std::filesystem::path(program).stem().string(), args, how), {}};
    for (const std::string& shown : {path, replaced(path, "\\", "\\\\")}) {
      result.run.out = replaced(result.run.out, shown, "IMAGE");
      result.run.err = replaced(result.run.err, shown, "IMAGE");
    }
    result.files = testing_support::directoryContents(folder / "out");
    return result;
  }

  Outcome cut(const std::string& tag, const std::string& name, const Bytes& bytes) {
    return run(D88CUT_PATH, tag, name, bytes);
  }

  testing_support::ScratchDir scratch;
};

void expectSame(const Outcome& expected, const Outcome& actual) {
  EXPECT_EQ(expected.run.exitCode, actual.run.exitCode);
  EXPECT_EQ(expected.run.out, actual.run.out);
  EXPECT_EQ(expected.run.err, actual.run.err);
  EXPECT_TRUE(testing_support::sameFiles(expected.files, actual.files));
}

// A disk of PART-1, its sectors out of order, track 0 of 16 sectors of 128
// bytes as FM holds them.
Disk part1Disk(int seed) {
  Disk disk = fixture::signedDisk(fixture::kPart1Signature, seed);
  fixture::shuffleSectors(disk, static_cast<unsigned>(seed) + 1);
  disk.tracks[0].sectors.clear();
  for (int r = 1; r <= 16; ++r) {
    disk.tracks[0].sectors.push_back(
        {0, 0, static_cast<std::uint8_t>(r), 0, fixture::sectorData(seed, 0, r, 128), {}, {}, 0, 0});
  }
  return disk;
}

fixture::Hfe3Options withFmTrack0(fixture::Hfe3Options options) {
  options.fmTracks = {0};
  return options;
}

// Each form of a version 3 image reads as its version 1 twin: d88info's
// report (with --sectors the order in which each track holds its sectors,
// from the index) and its JSON, and the cut, which is the D88 image's.
TEST_F(Hfe3ImagesTest, EachFormReadsAsItsVersion1Twin) {
  const Disk disk = part1Disk(41);
  fixture::BitstreamOptions fm;
  fm.fmTracks = {0};
  const Bytes twin = fixture::hfeImage(disk, fm);
  const Outcome cutOfD88 = cut("d88", "disk.d88", fixture::image({disk}));
  ASSERT_EQ(cutOfD88.run.exitCode, 0) << cutOfD88.run.err;
  ASSERT_TRUE(testing_support::sameFiles(disk_set::wholeFiles(disk, disk_set::part1Files()), cutOfD88.files));
  const Outcome text = run(D88INFO_PATH, "twin-text", "disk.hfe", twin, {"--sectors"});
  const Outcome json = run(D88INFO_PATH, "twin-json", "disk.hfe", twin, {"--json", "--sectors"});
  ASSERT_EQ(text.run.exitCode, 0) << text.run.err;
  struct Form {
    const char* name;
    fixture::Hfe3Options options;
  };
  auto form = [](std::size_t startCell, unsigned divisor, std::size_t nopEvery) {
    fixture::Hfe3Options options;
    options.startCell = startCell;
    options.divisor = divisor;
    options.nopEvery = nopEvery;
    return withFmTrack0(options);
  };
  for (const Form& each : {
           Form{"index-first", form(0, 72, 0)},
           // SETINDEX within the stored cells, after SKIPBITS: the cells
           // before it are the revolution's last.
           Form{"index-within", form(12345, 72, 0)},
           Form{"index-one-cell-in", form(1, 72, 0)},
           Form{"index-one-cell-before-the-end", form(fixture::kTrackCells - 1, 72, 0)},
           Form{"nops-among-the-cells", form(40003, 72, 1)},
           // Cells that last longer or shorter than the header's rate, as a
           // spindle a little slow or fast: the controller's clock follows.
           Form{"rate-3-percent-slow", form(777, 74, 0)},
           Form{"rate-3-percent-fast", form(0, 70, 13)},
       }) {
    SCOPED_TRACE(each.name);
    const Bytes image = fixture::hfe3Image(disk, each.options);
    expectSame(cutOfD88, cut(each.name, "disk.hfe", image));
    Outcome shown = run(D88INFO_PATH, std::string(each.name) + "-text", "disk.hfe", image, {"--sectors"});
    shown.run.out = replaced(shown.run.out, "HFE bitstream (version 3)", "HFE bitstream");
    expectSame(text, shown);
    expectSame(json, run(D88INFO_PATH, std::string(each.name) + "-json", "disk.hfe", image, {"--json", "--sectors"}));
  }
}

// Cells at a rate far from the header's, which no controller's clock
// follows, read as no sector: the disk is that of a track-less D88 image.
TEST_F(Hfe3ImagesTest, CellsAtARateNoClockFollowsReadAsNoSector) {
  const Disk disk = fixture::signedDisk(fixture::kPart1Signature, 42);
  Disk none;
  none.name = "";
  const Outcome expected = cut("d88", "disk.d88", fixture::image({none}));
  EXPECT_EQ(expected.run.exitCode, 1);
  for (const unsigned divisor : {36U, 60U, 86U, 144U}) {
    SCOPED_TRACE(divisor);
    fixture::Hfe3Options options;
    options.divisor = divisor;
    expectSame(expected, cut("rate-" + std::to_string(divisor), "disk.hfe", fixture::hfe3Image(disk, options)));
  }
}

// RAND's cells read as noise: a data field across them reads as a data
// error whatever its bytes (its cells read as no flux, data bits of 0),
// an ID across them as none, as a mark across them; as a D88 dump of the
// disk holds them.
TEST_F(Hfe3ImagesTest, RandomCellsNeverReadAsAGoodSector) {
  Disk disk = fixture::signedDisk(fixture::kPart1Signature, 43);
  fixture::shuffleSectors(disk, 44);
  Disk zeros = disk;
  std::fill(zeros.sector(65, 3)->data.begin(), zeros.sector(65, 3)->data.end(), std::uint8_t{0});
  // MA101 lies on 64/15-16, 65/1-16 and 66/1; the data field of 65/3 (its
  // sync, three A1 bytes, then the mark) and its ID's sync before it (the
  // ID's sync and 7 bytes, the gap of 22, the data field's 12 zeros).
  constexpr std::size_t kByteCells = 16;
  constexpr std::size_t kIdToData = 48 + (7 + 22 + 12) * kByteCells;
  const std::size_t dataSync = fixture::dataFieldCell(disk, 65, 3);
  const std::size_t idSync = dataSync - kIdToData;
  const std::size_t firstData = dataSync + 4 * kByteCells;
  // Data bytes 40 to 43 of 65/3, from the stored byte that holds their
  // first cell to the one that holds their last (as the stored cells
  // begin on a byte at the index).
  const fixture::Stretch inData{65, firstData + 40 * kByteCells, 4 * kByteCells};
  const std::size_t randomFrom = inData.fromCell / 8 * 8;
  const std::size_t randomTo = (inData.fromCell + inData.cells + 7) / 8 * 8;
  auto asRead = [&](Disk read) {
    fixture::Sector& sector = *read.sector(65, 3);
    for (std::size_t i = 0; i < sector.data.size(); ++i) {
      for (int bit = 0; bit < 8; ++bit) {
        const std::size_t cell = firstData + i * kByteCells + static_cast<std::size_t>(bit) * 2 + 1;
        if (cell >= randomFrom && cell < randomTo) {
          sector.data[i] = static_cast<std::uint8_t>(sector.data[i] & ~(0x80U >> bit));
        }
      }
    }
    sector.status = 0xB0;
    return read;
  };
  Disk lacking = disk;
  lacking.removeSector(65, 3);
  struct Case {
    const char* name;
    Disk written;
    fixture::Stretch random;
    std::size_t startCell;
    unsigned divisor;
    Disk read;  // what a D88 dump of it holds
  };
  const std::vector<Case> cases = {
      {"over-the-data-mark", disk, {65, dataSync, 800}, 0, 72, lacking},
      {"over-the-data-mark-rotated-slow", disk, {65, dataSync, 800}, 33333, 74, lacking},
      {"over-the-id", disk, {65, idSync + 4 * kByteCells, 4 * kByteCells}, 0, 72, lacking},
      {"over-the-id-rotated-slow", disk, {65, idSync + 4 * kByteCells, 4 * kByteCells}, 5, 74, lacking},
      {"over-data-bytes", disk, inData, 0, 72, asRead(disk)},
      {"over-data-bytes-of-zeros", zeros, inData, 0, 72, asRead(zeros)},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    fixture::Hfe3Options options;
    options.random = {each.random};
    options.startCell = each.startCell;
    options.divisor = each.divisor;
    const Outcome expected = cut(std::string(each.name) + "-d88", "disk.d88", fixture::image({each.read}));
    expectSame(expected, cut(each.name, "disk.hfe", fixture::hfe3Image(each.written, options)));
  }
  // What those cuts are, apart from the reader: MA101 not written where
  // its sector is lost, written as read where it is a data error.
  const std::map<std::string, Bytes> all = disk_set::wholeFiles(disk, disk_set::part1Files());
  fixture::Hfe3Options overMark;
  overMark.random = {cases[0].random};
  const Outcome lost = cut("lost", "disk.hfe", fixture::hfe3Image(disk, overMark));
  EXPECT_EQ(lost.run.exitCode, 1);
  std::map<std::string, Bytes> allButMa101 = all;
  allButMa101.erase("MA101");
  EXPECT_TRUE(testing_support::sameFiles(allButMa101, lost.files));
  EXPECT_NE(lost.run.err.find("d88cut: warning: MA101 not written: 18 of 19 sectors could be read whole; track 65 C "
                              "32 H 1 R 3, no such sector on the track\n"),
            std::string::npos)
      << lost.run.err;
  fixture::Hfe3Options overZeros;
  overZeros.random = {inData};
  const Outcome error = cut("error", "disk.hfe", fixture::hfe3Image(zeros, overZeros));
  EXPECT_EQ(error.files.at("MA101"), disk_set::contents(zeros, disk_set::part1Files()[2]));
  EXPECT_NE(error.run.err.find("MA101"), std::string::npos) << error.run.err;
  EXPECT_NE(error.run.err.find("track 65 C 32 H 1 R 3"), std::string::npos) << error.run.err;
}

// Where a version 3 image is cut off or holds what no image holds (an
// opcode reserved, cut off or with a count out of range, a second index),
// the sectors before are served and nothing after, as where a version 1
// image is cut off on the same track. Cut anywhere, an image serves no
// byte it does not hold.
TEST_F(Hfe3ImagesTest, ACutOffOrMalformedImageServesTheSectorsBefore) {
  const Disk disk = fixture::signedDisk(fixture::kPart1Signature, 45);
  const std::map<std::string, Bytes> all = disk_set::wholeFiles(disk, disk_set::part1Files());
  // DRIVER, MA100 and MB100 lie on tracks 1-8; the other files on 63-71.
  const std::map<std::string, Bytes> before = {
      {"DRIVER", all.at("DRIVER")}, {"MA100", all.at("MA100")}, {"MB100", all.at("MB100")}};
  // Each side: SETBITRATE 72, SETINDEX, 12,500 bytes of cells, NOPs to
  // 12,544 bytes; a cylinder 49 blocks after the header and list.
  const std::size_t cylinder5 = std::size_t{2 + 5 * 49} * 512;
  auto side0 = [&](std::size_t k) { return cylinder5 + k / 256 * 512 + k % 256; };
  const Bytes v1 = fixture::hfeImage(disk);
  const Outcome expected =
      cut("version-1-cut-in-track-10", "disk.hfe", Bytes(v1.begin(), v1.begin() + static_cast<long>(cylinder5) + 900));
  ASSERT_EQ(expected.run.exitCode, 1);
  ASSERT_TRUE(testing_support::sameFiles(before, expected.files));
  const Bytes image = fixture::hfe3Image(disk);
  // Bytes of track 10 set as the cells come (stored the other way round).
  auto with = [&](const std::vector<std::pair<std::size_t, std::uint8_t>>& bytes) {
    Bytes changed = image;
    for (const auto& [k, value] : bytes) {
      std::uint8_t stored = 0;
      for (int bit = 0; bit < 8; ++bit) {
        stored = static_cast<std::uint8_t>(stored | (((value >> bit) & 1U) << (7 - bit)));
      }
      changed[side0(k)] = stored;
    }
    return changed;
  };
  EXPECT_EQ(image[side0(0)], 0x4F);  // SETBITRATE as stored
  EXPECT_EQ(image[side0(2)], 0x8F);  // SETINDEX
  struct Damage {
    const char* name;
    Bytes bytes;
  };
  for (const Damage& damage : {
           Damage{"cut-in-track-10", Bytes(image.begin(), image.begin() + static_cast<long>(cylinder5) + 900)},
           Damage{"reserved-opcode", with({{100, 0xF5}})},
           Damage{"last-reserved-opcode", with({{100, 0xFF}})},
           Damage{"bit-rate-of-0", with({{1, 0}})},
           Damage{"skip-of-8", with({{100, 0xF3}, {101, 8}})},
           Damage{"skip-before-an-opcode", with({{100, 0xF3}, {101, 3}, {102, 0xF0}})},
           Damage{"second-index", with({{100, 0xF1}})},
           Damage{"bit-rate-cut-off-by-the-side", with({{12543, 0xF2}})},
           Damage{"skip-cut-off-by-the-side", with({{12542, 0xF3}, {12543, 2}})},
       }) {
    SCOPED_TRACE(damage.name);
    expectSame(expected, cut(damage.name, "disk.hfe", damage.bytes));
  }
  for (std::size_t length = 0; length < image.size(); length += image.size() / 5 + 1) {
    SCOPED_TRACE("cut at " + std::to_string(length));
    const Outcome result = cut("cut-" + std::to_string(length), "disk.hfe",
                               Bytes(image.begin(), image.begin() + static_cast<long>(length)));
    EXPECT_EQ(result.run.signal, 0);
    EXPECT_EQ(result.run.exitCode, 1);
    for (const auto& [written, contents] : result.files) {
      EXPECT_EQ(contents, all.at(written)) << written;
    }
  }
}

}  // namespace
