// Proves the tests' writers of the other image formats with a third-party
// reader: floptool (MAME's tools) turns each image into raw 2D sectors,
// which must be the disk's sector bytes; and the reader with a third-party
// writer, floptool's bitstream of a D88 image.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "d88_image_builder.h"
#include "flux_writers.h"
#include "image_writers.h"
#include "test_support.h"

namespace {

struct WriterCase {
  const char* name;
  const char* floptoolFormat;
  fixture::Bytes (*write)(const fixture::Disk&);
};

const std::vector<WriterCase>& writerCases() {
  static const std::vector<WriterCase> cases = {
      {"imd", "imd", [](const fixture::Disk& d) { return fixture::imdImage(d); }},
      {"imd-uncompressed", "imd",
       [](const fixture::Disk& d) {
         return fixture::imdImage(d, {false, false});
       }},
      {"imd-maps", "imd",
       [](const fixture::Disk& d) {
         return fixture::imdImage(d, {true, true});
       }},
      {"td0", "td0", [](const fixture::Disk& d) { return fixture::td0Image(d); }},
      {"td0-raw", "td0",
       [](const fixture::Disk& d) {
         return fixture::td0Image(d, {false, false, fixture::Td0Data::raw});
       }},
      {"td0-run-length", "td0",
       [](const fixture::Disk& d) {
         return fixture::td0Image(d, {false, true, fixture::Td0Data::runLength});
       }},
      {"mfm", "mfm", [](const fixture::Disk& d) { return fixture::hxcMfmImage(d); }},
  };
  return cases;
}

// A disk with sectors of every kind the writers code differently: patterns,
// runs, a single byte value, and the sectors stored out of order.
fixture::Disk mixedDisk() {
  fixture::Disk disk = fixture::fullDisk(42);
  fixture::shuffleSectors(disk, 7);
  for (int t = 0; t < 80; t += 3) {
    fixture::Bytes& fill = disk.sector(t, 4)->data;
    std::fill(fill.begin(), fill.end(), static_cast<std::uint8_t>(t));
    fixture::Bytes& pattern = disk.sector(t, 9)->data;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
      pattern[i] = i % 2 == 0 ? 0xE5 : static_cast<std::uint8_t>(t);
    }
    fixture::Bytes& runs = disk.sector(t, 12)->data;
    for (std::size_t i = 0; i < runs.size(); ++i) {
      // Runs of single bytes, of 4- and of 8-byte patterns, and bytes with none.
      runs[i] = i < 64    ? static_cast<std::uint8_t>(i / 16)
                : i < 128 ? static_cast<std::uint8_t>(i % 4)
                : i < 192 ? static_cast<std::uint8_t>(0x80 + i % 8)
                          : static_cast<std::uint8_t>(i * 7);
    }
  }
  return disk;
}

TEST(ImageWritersTest, ThirdPartyReaderSeesTheSectorsEachWriterWrote) {
  const std::string floptool = FLOPTOOL_PATH;
  // FLOPTOOL_PATH is empty where CMake found no floptool.
  // cppcheck-suppress knownConditionTrueFalse
  if (floptool.empty() || !std::filesystem::exists(floptool)) {
    GTEST_SKIP() << "floptool is not installed (Debian package mame-tools); the image writers are not checked "
                    "against a third-party reader";
  }
  const fixture::Disk disk = mixedDisk();
  fixture::Bytes expected;
  for (int t = 0; t < 80; ++t) {
    for (int r = 1; r <= 16; ++r) {
      const fixture::Bytes& data = disk.sector(t, r)->data;
      expected.insert(expected.end(), data.begin(), data.end());
    }
  }
  EXPECT_TRUE(testing_support::sameBytes(expected, fixture::raw2dImage(disk)));
  for (const WriterCase& each : writerCases()) {
    SCOPED_TRACE(each.name);
    testing_support::ScratchDir scratch;
    fixture::writeFile(scratch / "in", each.write(disk));
    const auto result = testing_support::run(
        floptool, "floptool",
        {"flopconvert", each.floptoolFormat, "2d", (scratch / "in").string(), (scratch / "out.2d").string()});
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_TRUE(testing_support::sameBytes(expected, fixture::readFile(scratch / "out.2d")));
  }
}

// The other way round: floptool's HxC MFM image of a D88 image is cut as
// that D88 image is.
TEST(ImageWritersTest, ABitstreamAThirdPartyWroteCutsAsItsD88Image) {
  const std::string floptool = FLOPTOOL_PATH;
  // cppcheck-suppress knownConditionTrueFalse
  if (floptool.empty() || !std::filesystem::exists(floptool)) {
    GTEST_SKIP() << "floptool is not installed (Debian package mame-tools); no third-party bitstream is cut";
  }
  fixture::Disk disk = fixture::signedDisk(fixture::kPart1Signature, 17);
  fixture::shuffleSectors(disk, 9);
  testing_support::ScratchDir scratch;
  fixture::writeFile(scratch / "disk.d88", fixture::image({disk}));
  const auto converted = testing_support::run(
      floptool, "floptool",
      {"flopconvert", "d88", "mfm", (scratch / "disk.d88").string(), (scratch / "disk.mfm").string()});
  ASSERT_EQ(converted.exitCode, 0) << converted.out << converted.err;
  std::map<std::string, fixture::Bytes> cuts[2];
  for (int i = 0; i < 2; ++i) {
    const std::filesystem::path out = scratch / std::to_string(i);
    std::filesystem::create_directories(out);
    testing_support::RunOptions options;
    options.workingDir = out;
    const auto cut = testing_support::run(
        D88CUT_PATH, "d88cut", {testing_support::utf8(scratch / (i == 0 ? "disk.d88" : "disk.mfm"))}, options);
    EXPECT_EQ(cut.exitCode, 0) << cut.err;
    cuts[i] = testing_support::directoryContents(out);
  }
  EXPECT_EQ(cuts[0].size(), 11U);
  EXPECT_TRUE(testing_support::sameFiles(cuts[0], cuts[1]));
}

}  // namespace
