// The test file system itself: the files come through byte for byte, a read
// fails exactly when it touches a failing range, and the file looks like a
// normal one to fseek, ftell and fstat. Skipped where FUSE cannot be used.
#include "faulty_file_system.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "d88_image_builder.h"
#include "test_support.h"

namespace {

using fixture::Bytes;
using testing_support::FailingRange;
using testing_support::FaultyFileSystem;
using testing_support::ScratchDir;

#define SKIP_WITHOUT_FUSE()                                          \
  do {                                                               \
    if (const auto reason = FaultyFileSystem::unavailableReason()) { \
      GTEST_SKIP() << *reason;                                       \
    }                                                                \
  } while (false)

// Not a multiple of any page or block size, and no two pages alike.
Bytes sourceBytes(std::size_t size, unsigned seed) {
  Bytes bytes(size);
  unsigned state = seed;
  for (auto& byte : bytes) {
    state = state * 1103515245U + 12345U;
    byte = static_cast<std::uint8_t>(state >> 16U);
  }
  return bytes;
}

Bytes slice(const Bytes& bytes, std::size_t from, std::size_t to) {
  return {bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.begin() + static_cast<std::ptrdiff_t>(to)};
}

// Bytes [from, to) of the file by pread, or the errno of the failed read.
struct ReadResult {
  Bytes bytes;
  int error = 0;
};

ReadResult readRange(const std::filesystem::path& path, std::size_t from, std::size_t to) {
  ReadResult result;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    result.error = errno;
    return result;
  }
  result.bytes.resize(to - from);
  const ssize_t got = pread(fileno(file), result.bytes.data(), to - from, static_cast<off_t>(from));
  result.error = got < 0 ? errno : 0;
  result.bytes.resize(got < 0 ? 0 : static_cast<std::size_t>(got));
  std::fclose(file);
  return result;
}

bool mountedNow(const std::filesystem::path& mount) {
  std::ifstream table("/proc/self/mountinfo");
  std::stringstream text;
  text << table.rdbuf();
  // The mount point is the fifth field.
  std::string field = " ";
  field += mount.string();
  field += ' ';
  return text.str().find(field) != std::string::npos;
}

constexpr std::size_t sourceSize = 10'000;

TEST(FaultyFileSystem, ServesTheSourceBytesOutsideItsRangesAndUnmountsAtTheEnd) {
  SKIP_WITHOUT_FUSE();
  const ScratchDir source;
  const Bytes image = sourceBytes(sourceSize, 1);
  const Bytes other = sourceBytes(sourceSize, 2);
  fixture::writeFile(source / "image.d88", image);
  fixture::writeFile(source / "other.d88", other);

  std::filesystem::path firstMount;
  {
    // Two at once, failing different ranges of the same file: each fails
    // only its own, and a file with no range is whole.
    const FaultyFileSystem first(source.path(), {{"image.d88", 1000, 1064}, {"image.d88", 5000, 5001}});
    const FaultyFileSystem second(source.path(), {{"image.d88", 0, 10}});
    firstMount = first.mountPoint();
    ASSERT_TRUE(mountedNow(firstMount));

    for (const auto& [from, to] : {std::pair{0UL, 1000UL}, {1064UL, 5000UL}, {5001UL, sourceSize}}) {
      const ReadResult read = readRange(first / "image.d88", from, to);
      EXPECT_EQ(read.error, 0) << "bytes " << from << "-" << to;
      EXPECT_TRUE(testing_support::sameBytes(slice(image, from, to), read.bytes)) << "bytes " << from << "-" << to;
    }
    EXPECT_TRUE(testing_support::sameBytes(other, fixture::readFile(first / "other.d88")));
    EXPECT_EQ(readRange(first / "image.d88", 5, 6).error, 0);
    EXPECT_EQ(readRange(second / "image.d88", 5, 6).error, EIO);
    const ReadResult tail = readRange(second / "image.d88", 10, sourceSize);
    EXPECT_TRUE(testing_support::sameBytes(slice(image, 10, sourceSize), tail.bytes));
    EXPECT_EQ(readRange(second / "image.d88", 1000, 1064).error, 0);
  }
  EXPECT_FALSE(mountedNow(firstMount));
  EXPECT_FALSE(std::filesystem::exists(firstMount));
}

// Reads at the edges of bytes 1000-1063, through an unbuffered FILE* as the
// reader opens its image: errno and the error indicator tell a failure apart
// from the end of the file.
TEST(FaultyFileSystem, FailsExactlyTheReadsThatTouchARange) {
  SKIP_WITHOUT_FUSE();
  const ScratchDir source;
  const Bytes image = sourceBytes(sourceSize, 3);
  fixture::writeFile(source / "image.d88", image);
  const FaultyFileSystem fs(source.path(), {{"image.d88", 1000, 1064}});

  struct Case {
    const char* what;
    std::size_t offset;
    std::size_t size;
    bool fails;
  };
  const std::vector<Case> cases = {
      {"ends just before it", 936, 64, false},  {"starts just after it", 1064, 64, false},
      {"is the byte before it", 999, 1, false}, {"is the byte after it", 1064, 1, false},
      {"takes its first byte", 999, 2, true},   {"takes its last byte", 1063, 2, true},
      {"lies inside it", 1010, 10, true},       {"covers it", 512, 1024, true},
      {"is exactly it", 1000, 64, true},
  };
  std::FILE* file = std::fopen((fs / "image.d88").c_str(), "rb");
  ASSERT_NE(file, nullptr) << std::strerror(errno);
  std::setvbuf(file, nullptr, _IONBF, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("a read that ") + c.what + " (bytes 1000-1063 fail)");
    std::clearerr(file);
    ASSERT_EQ(std::fseek(file, static_cast<long>(c.offset), SEEK_SET), 0);
    Bytes got(c.size);
    errno = 0;
    const std::size_t count = std::fread(got.data(), 1, got.size(), file);
    if (c.fails) {
      EXPECT_EQ(count, 0U);
      EXPECT_EQ(errno, EIO);
      EXPECT_NE(std::ferror(file), 0);
      EXPECT_EQ(std::feof(file), 0);
    } else {
      EXPECT_EQ(std::ferror(file), 0);
      EXPECT_TRUE(testing_support::sameBytes(slice(image, c.offset, c.offset + c.size), got));
    }
  }
  // The end of the file, by contrast, is no error.
  std::clearerr(file);
  ASSERT_EQ(std::fseek(file, static_cast<long>(sourceSize - 3), SEEK_SET), 0);
  Bytes last(8);
  EXPECT_EQ(std::fread(last.data(), 1, last.size(), file), 3U);
  EXPECT_NE(std::feof(file), 0);
  EXPECT_EQ(std::ferror(file), 0);
  std::fclose(file);
}

TEST(FaultyFileSystem, ShowsTheSourceSizeToSeekTellAndStat) {
  SKIP_WITHOUT_FUSE();
  const ScratchDir source;
  const Bytes image = sourceBytes(sourceSize, 4);
  fixture::writeFile(source / "image.d88", image);
  const FaultyFileSystem fs(source.path(), {{"image.d88", sourceSize - 1, sourceSize}});

  std::FILE* file = std::fopen((fs / "image.d88").c_str(), "rb");
  ASSERT_NE(file, nullptr) << std::strerror(errno);
  ASSERT_EQ(std::fseek(file, 0, SEEK_END), 0);
  EXPECT_EQ(std::ftell(file), static_cast<long>(sourceSize));
  struct stat status {};
  ASSERT_EQ(fstat(fileno(file), &status), 0);
  EXPECT_EQ(status.st_size, static_cast<off_t>(sourceSize));
  EXPECT_TRUE(S_ISREG(status.st_mode));
  ASSERT_EQ(std::fseek(file, 16, SEEK_SET), 0);
  EXPECT_EQ(std::ftell(file), 16);
  EXPECT_EQ(std::fgetc(file), image[16]);
  std::fclose(file);
}

// A changing range rewrites its file at the first read that touches it, in
// place: the open file then reads the new bytes, and fstat on it shows the
// new size and times, as for a file another program rewrote.
TEST(FaultyFileSystem, ChangesAFileAtTheFirstReadOfARange) {
  SKIP_WITHOUT_FUSE();
  const ScratchDir source;
  const Bytes image = sourceBytes(sourceSize, 5);
  const Bytes longer = sourceBytes(sourceSize + 100, 6);
  const Bytes shorter = sourceBytes(4000, 7);
  fixture::writeFile(source / "image.d88", image);
  fixture::writeFile(source / "short.d88", image);
  fixture::writeFile(source / "longer.bin", longer);
  fixture::writeFile(source / "shorter.bin", shorter);
  const FaultyFileSystem fs(source.path(), {},
                            {{"image.d88", 6000, 6001, "longer.bin"}, {"short.d88", 100, 200, "shorter.bin"}});

  std::FILE* file = std::fopen((fs / "image.d88").c_str(), "rb");
  ASSERT_NE(file, nullptr) << std::strerror(errno);
  struct stat before {};
  ASSERT_EQ(fstat(fileno(file), &before), 0);
  Bytes head(1000);
  ASSERT_EQ(pread(fileno(file), head.data(), head.size(), 0), 1000);
  EXPECT_TRUE(testing_support::sameBytes(slice(image, 0, 1000), head)) << "no change before the range is read";
  struct stat unchanged {};
  ASSERT_EQ(fstat(fileno(file), &unchanged), 0);
  EXPECT_EQ(unchanged.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  EXPECT_EQ(unchanged.st_ctim.tv_nsec, before.st_ctim.tv_nsec);
  Bytes across(2000);
  ASSERT_EQ(pread(fileno(file), across.data(), across.size(), 5000), 2000);
  EXPECT_TRUE(testing_support::sameBytes(slice(longer, 5000, 7000), across));
  struct stat after {};
  ASSERT_EQ(fstat(fileno(file), &after), 0);
  EXPECT_EQ(after.st_size, static_cast<off_t>(longer.size()));
  EXPECT_TRUE(after.st_mtim.tv_sec != before.st_mtim.tv_sec || after.st_mtim.tv_nsec != before.st_mtim.tv_nsec);
  EXPECT_TRUE(after.st_ctim.tv_sec != before.st_ctim.tv_sec || after.st_ctim.tv_nsec != before.st_ctim.tv_nsec);
  std::fclose(file);
  EXPECT_TRUE(testing_support::sameBytes(longer, fixture::readFile(source / "image.d88"))) << "written in place";

  const ReadResult cut = readRange(fs / "short.d88", 150, 5000);
  EXPECT_EQ(cut.error, 0);
  EXPECT_TRUE(testing_support::sameBytes(slice(shorter, 150, shorter.size()), cut.bytes));
  EXPECT_TRUE(testing_support::sameBytes(shorter, fixture::readFile(fs / "short.d88"))) << "once only";
}

TEST(FaultyFileSystem, RefusesABadRangeWithTheReason) {
  SKIP_WITHOUT_FUSE();
  const ScratchDir source;
  try {
    const FaultyFileSystem fs(source.path(), {{"image.d88", 64, 64}});
    FAIL() << "an empty range was taken";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("bad range 'image.d88:64-64'"), std::string::npos) << error.what();
  }
}

}  // namespace
