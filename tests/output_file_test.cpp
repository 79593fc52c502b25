// Replacing an output file, in this process: the temporary's name comes
// from a seed the test chooses, so a test can put a leftover in its way.
#include "output_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "d88_image_builder.h"
#include "test_support.h"

namespace {

using fixture::Bytes;

// The name OutputFolder::save first tries for `name` with names from `seed`.
std::string firstTemporary(const std::string& name, std::uint64_t seed) {
  platform::TemporaryNames names(seed);
  char text[64];
  std::snprintf(text, sizeof text, ".%s.d88cut-%012llx", name.c_str(), static_cast<unsigned long long>(names.next()));
  return text;
}

// Runs `body` with `dir` as the current directory.
template <class Body>
void inDirectory(const std::filesystem::path& dir, Body body) {
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  body();
  std::filesystem::current_path(previous);
}

TEST(OutputFileTest, TemporaryNamesDifferAndFollowTheirSeed) {
  platform::TemporaryNames a(1);
  platform::TemporaryNames b(1);
  platform::TemporaryNames c(2);
  std::uint64_t previous = 0;
  for (int i = 0; i < 1000; ++i) {
    const std::uint64_t next = a.next();
    EXPECT_EQ(next, b.next());
    EXPECT_NE(next, c.next());
    EXPECT_NE(next, previous);
    EXPECT_LT(next, std::uint64_t{1} << 48);
    previous = next;
  }
}

// A leftover of a killed run under the very name a cut draws first is
// neither written through nor removed: the temporary is created exclusively,
// and the next name is drawn.
TEST(OutputFileTest, ALeftoverUnderTheTemporarysNameIsPassedOver) {
  testing_support::ScratchDir scratch;
  constexpr std::uint64_t kSeed = 0x5EED;
  const std::string leftover = firstTemporary("MA100", kSeed);
  const Bytes old = {'l', 'e', 'f', 't'};
  fixture::writeFile(scratch / leftover, old);
  const Bytes data = fixture::sectorData(1, 5, 1, 10752);
  platform::Error error;
  inDirectory(scratch.path(), [&] {
    platform::OutputFiles output{platform::TemporaryNames(kSeed)};
    platform::OutputFolder here;
    error = here.save("MA100", data, output);
  });
  EXPECT_FALSE(error) << error.code;
  EXPECT_TRUE(testing_support::sameFiles({{"MA100", data}, {leftover, old}},
                                         testing_support::directoryContents(scratch.path())));
}

TEST(OutputFileTest, ALinkUnderTheTemporarysNameIsNeverFollowed) {
  if (testing_support::onWindows()) {
    GTEST_SKIP() << "making a symbolic link takes a privilege on Windows";
  }
  testing_support::ScratchDir scratch;
  std::filesystem::create_directory(scratch / "work");
  constexpr std::uint64_t kSeed = 77;
  const std::string leftover = firstTemporary("DRIVER", kSeed);
  const Bytes victim = {'k', 'e', 'e', 'p'};
  fixture::writeFile(scratch / "victim", victim);
  std::filesystem::create_symlink(scratch / "victim", scratch / "work" / leftover);
  const Bytes data = fixture::sectorData(1, 1, 1, 4096);
  platform::Error error;
  inDirectory(scratch / "work", [&] {
    platform::OutputFiles output{platform::TemporaryNames(kSeed)};
    platform::OutputFolder here;
    error = here.save("DRIVER", data, output);
  });
  EXPECT_FALSE(error) << error.code;
  EXPECT_TRUE(testing_support::sameBytes(victim, fixture::readFile(scratch / "victim")));
  EXPECT_TRUE(testing_support::sameFiles({{"DRIVER", data}, {leftover + "/", {}}},
                                         testing_support::directoryContents(scratch / "work")));
}

}  // namespace
