// Proves that the image builder writes real D88: a third-party reader
// (floptool, from MAME's tools) turns a built 2D image into raw sectors.
#include <gtest/gtest.h>

#include <string>

#include "d88_image_builder.h"
#include "test_support.h"

namespace {

TEST(FloptoolTest, ThirdPartyReaderSeesTheSectorsTheBuilderWrote) {
  const std::string floptool = FLOPTOOL_PATH;
  // FLOPTOOL_PATH is empty where CMake found no floptool.
  // cppcheck-suppress knownConditionTrueFalse
  if (floptool.empty() || !std::filesystem::exists(floptool)) {
    GTEST_SKIP() << "floptool is not installed (Debian package mame-tools); the builder's output is not "
                    "checked against a third-party reader";
  }
  fixture::Disk disk = fixture::fullDisk(42);
  fixture::shuffleSectors(disk, 7);
  testing_support::ScratchDir scratch;
  fixture::writeFile(scratch / "in.d88", disk.bytes());

  const auto result = testing_support::run(
      floptool, "floptool", {"flopconvert", "d88", "2d", (scratch / "in.d88").string(), (scratch / "out.2d").string()});
  ASSERT_EQ(result.exitCode, 0) << result.out << result.err;

  // 2D raw: cylinder by cylinder, head 0 then 1, sectors 1-16 in order.
  fixture::Bytes expected;
  for (int t = 0; t < 80; ++t) {
    for (int r = 1; r <= 16; ++r) {
      const auto data = fixture::sectorData(42, t, r);
      expected.insert(expected.end(), data.begin(), data.end());
    }
  }
  EXPECT_TRUE(testing_support::sameBytes(expected, fixture::readFile(scratch / "out.2d")));
}

}  // namespace
