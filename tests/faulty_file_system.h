// A real file that fails to read at chosen byte ranges, for the tests of how
// read errors are reported: a FUSE mount of tests/faulty_fs.cpp. POSIX only.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "test_support.h"

namespace testing_support {

// Reads of `file` (a path below the source directory) that overlap bytes
// [from, to) fail with EIO.
struct FailingRange {
  std::string file;
  std::uint64_t from = 0;
  std::uint64_t to = 0;
};

// The first read of `file` that overlaps bytes [from, to) finds it
// rewritten in place with the bytes of `replacement` (a file below the
// source directory), as a program that overwrites the image, or cuts it
// short, while it is read would leave it.
struct ChangingRange {
  std::string file;
  std::uint64_t from = 0;
  std::uint64_t to = 0;
  std::string replacement;
};

// The files of `source`, read-only under mountPoint(), with every read that
// touches a failing range failing, and each changing range changing its
// file once; reads reach the file system with their
// exact offset and size (no page cache). Mounted in a scratch directory of
// its own, so tests may mount at once; unmounted at the end of the test,
// pass or fail. Create it on the test's own thread: the file system ends
// itself when the thread that started it ends.
class FaultyFileSystem {
 public:
  // Why such a file system cannot be mounted here (no /dev/fuse, not
  // permitted, built without libfuse3, ...), or nothing when it can. Tried
  // once per process with a real mount; tests skip with the reason.
  static std::optional<std::string> unavailableReason();

  // Throws std::runtime_error with the file system's own message when the
  // mount fails.
  FaultyFileSystem(const std::filesystem::path& source, const std::vector<FailingRange>& failing,
                   const std::vector<ChangingRange>& changing = {});
  ~FaultyFileSystem();
  FaultyFileSystem(const FaultyFileSystem&) = delete;
  FaultyFileSystem& operator=(const FaultyFileSystem&) = delete;

  [[nodiscard]] const std::filesystem::path& mountPoint() const { return mount; }
  [[nodiscard]] std::filesystem::path operator/(const std::string& name) const { return mount / name; }

 private:
  ScratchDir scratch;
  std::filesystem::path mount;
  pid_t server = -1;
};

}  // namespace testing_support
