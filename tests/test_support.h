// What the tests share besides the image builder: scratch directories,
// running a built program, and byte comparisons that show where they differ.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "d88_image_builder.h"

namespace testing_support {

// A fresh directory, removed with everything in it at the end of the test.
class ScratchDir {
 public:
  ScratchDir();
  explicit ScratchDir(const std::filesystem::path& base);  // inside `base` instead of the temp directory
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  [[nodiscard]] const std::filesystem::path& path() const { return root; }
  [[nodiscard]] std::filesystem::path operator/(const std::string& name) const { return root / name; }

 private:
  std::filesystem::path root;
};

struct RunResult {
  int exitCode = -1;  // the exit status, or -1 when the program did not exit normally
  std::string out;
  std::string err;
};

struct RunOptions {
  std::filesystem::path workingDir = ".";
  // RLIMIT_FSIZE for the program, run with SIGXFSZ ignored so that a write
  // past it fails with EFBIG like a full disk.
  std::optional<std::uint64_t> fileSizeLimit;
  // Standard output goes to this file instead of being captured (/dev/full,
  // say); with `mergeErrors`, standard error goes where standard output does.
  std::optional<std::filesystem::path> outputFile;
  bool mergeErrors = false;
};

// Runs `program` with `argv0` as its argument 0 and `args` after it; its
// stdout and stderr are captured whole.
RunResult run(const std::string& program, const std::string& argv0, const std::vector<std::string>& args,
              const RunOptions& options = {});

// The regular files of a directory by name, with their bytes; anything else
// in it (directories, links) is listed with empty bytes under "name/".
std::map<std::string, fixture::Bytes> directoryContents(const std::filesystem::path& dir);

// Equal bytes, or the first difference with a hex dump of both around it.
::testing::AssertionResult sameBytes(const fixture::Bytes& expected, const fixture::Bytes& actual);

// The same names with the same bytes, as directoryContents lists them; or
// the names that differ, or the first file whose bytes differ.
::testing::AssertionResult sameFiles(const std::map<std::string, fixture::Bytes>& expected,
                                     const std::map<std::string, fixture::Bytes>& actual);

}  // namespace testing_support
