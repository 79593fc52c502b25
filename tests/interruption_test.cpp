// End to end, on POSIX systems: cuts ended by SIGINT, SIGTERM and SIGHUP at
// random moments leave no temporary file and no damaged file behind, and a
// file-size limit set by the shell makes a file too large a write error.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "d88_image_builder.h"
#include "disk_set.h"
#include "test_support.h"

namespace {

using fixture::Bytes;
using fixture::Disk;

class InterruptionTest : public ::testing::Test {
 protected:
  void SetUp() override { std::filesystem::create_directory(work()); }

  [[nodiscard]] std::filesystem::path work() const { return scratch / "work"; }

  testing_support::RunResult cut(const std::vector<std::string>& args, testing_support::RunOptions options = {}) {
    options.workingDir = work();
    return testing_support::run(D88CUT_PATH, "d88cut", args, options);
  }

  testing_support::ScratchDir scratch;
};

// 16 copies of a PART-1 disk over 11 old files: a run writes and moves the
// files of the first copy and compares each later copy with them. Each
// signal is sent to many runs at moments spread over a whole run; every
// run it reached must have ended by it, leaving each file old or new and
// no temporary.
TEST_F(InterruptionTest, SignalsMidRunLeaveNoTemporaryAndNoDamagedFile) {
  const Disk old = fixture::signedDisk(fixture::kPart1Signature, 1);
  const Disk disk = fixture::signedDisk(fixture::kPart1Signature, 2);
  fixture::writeFile(scratch / "image.d88", fixture::image(std::vector<Disk>(16, disk)));
  const std::string image = (scratch / "image.d88").string();
  auto startOver = [&] {
    std::filesystem::remove_all(work());
    std::filesystem::create_directory(work());
    for (const disk_set::File& file : disk_set::part1Files()) {
      fixture::writeFile(work() / file.name, disk_set::contents(old, file));
    }
  };
  // Moments within the first three quarters of the quickest run so far:
  // timed by a few runs first, and by every run the signal did not reach,
  // since runs timed while the machine was busier than later (beside other
  // tests) would put most moments after the runs they are meant for.
  std::chrono::microseconds whole = std::chrono::microseconds::max();
  auto timedCut = [&](const testing_support::RunOptions& options) {
    const auto started = std::chrono::steady_clock::now();
    auto result = cut({image, "1"}, options);
    if (result.signal == 0 && result.exitCode == 0) {
      whole = std::min(
          whole, std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started));
    }
    return result;
  };
  for (int timing = 0; timing < 3; ++timing) {
    startOver();
    ASSERT_EQ(timedCut({}).exitCode, 0);
  }

  constexpr int kRuns = 60;
  const unsigned seed = std::random_device()();
  SCOPED_TRACE("moments drawn from seed " + std::to_string(seed));
  std::mt19937 random(seed);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    int ended = 0;
    std::vector<std::string> stray;
    for (int run = 0; run < kRuns; ++run) {
      startOver();
      testing_support::RunOptions options;
      std::uniform_int_distribution<long long> moment(0, whole.count() * 3 / 4);
      options.interruption = {signal, std::chrono::microseconds(moment(random))};
      const auto result = timedCut(options);
      EXPECT_TRUE(result.signal == signal || result.exitCode == 0)
          << "exit " << result.exitCode << ", signal " << result.signal << "\n"
          << result.err;
      ended += result.signal == signal ? 1 : 0;
      for (const std::string& name : disk_set::strayEntries(testing_support::directoryContents(work()), old, disk)) {
        stray.push_back(name);
      }
    }
    EXPECT_TRUE(stray.empty()) << stray.size() << " stray entries, the first " << stray.front();
    // A test that never reached a run mid-way would prove nothing.
    EXPECT_GT(ended, kRuns / 4) << "of " << kRuns << " runs";
  }
}

// nohup starts a program with SIGHUP ignored: it stays ignored.
TEST_F(InterruptionTest, ASignalIgnoredAtTheStartStaysIgnored) {
  const Disk disk = fixture::signedDisk(fixture::kPart1Signature, 2);
  fixture::writeFile(scratch / "image.d88", fixture::image(std::vector<Disk>(16, disk)));
  struct sigaction ignore {};
  struct sigaction previous {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGHUP, &ignore, &previous);
  testing_support::RunOptions options;
  options.interruption = {SIGHUP, std::chrono::milliseconds(2)};
  const auto result = cut({(scratch / "image.d88").string(), "1"}, options);
  sigaction(SIGHUP, &previous, nullptr);
  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.exitCode, 0);
  std::map<std::string, Bytes> expected;
  for (const disk_set::File& file : disk_set::part1Files()) {
    expected[file.name] = disk_set::contents(disk, file);
  }
  EXPECT_TRUE(testing_support::sameFiles(expected, testing_support::directoryContents(work())));
}

// `ulimit -f 8` in the shell: every file larger than the limit is a write
// error (the old file stays, no temporary is left), every other is written.
TEST_F(InterruptionTest, AShellsFileSizeLimitMakesLargeFilesWriteErrors) {
  // The shell's unit for -f differs (512 or 1024 bytes): the limit it set
  // is read back from the kernel.
  const auto limits = testing_support::run("/bin/sh", "sh", {"-c", "ulimit -f 8 && exec cat /proc/self/limits"});
  ASSERT_EQ(limits.exitCode, 0) << limits.err;
  std::istringstream lines(limits.out);
  long long limit = -1;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("Max file size", 0) == 0) {
      limit = std::stoll(line.substr(std::string("Max file size").size()));
    }
  }
  ASSERT_GT(limit, 0) << limits.out;
  const Disk disk = fixture::signedDisk(fixture::kPart1Signature, 1);
  fixture::writeFile(scratch / "image.d88", fixture::image({disk}));
  const Bytes old = {'o', 'l', 'd'};
  fixture::writeFile(work() / "MA100", old);
  testing_support::RunOptions options;
  options.workingDir = work();
  const auto result = testing_support::run(
      "/bin/sh", "sh", {"-c", "ulimit -f 8 && exec \"$0\" \"$@\"", D88CUT_PATH, (scratch / "image.d88").string()},
      options);
  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.exitCode, 1);
  std::map<std::string, Bytes> expected = {{"MA100", old}};
  std::string out = disk_set::kPart1;
  std::string err;
  std::string names;
  int failed = 0;
  for (const disk_set::File& file : disk_set::part1Files()) {
    if (disk_set::length(file) > limit) {
      err += "d88cut: cannot write " + file.name + ": File too large\n";
      names += (names.empty() ? "" : ", ") + file.name;
      ++failed;
    } else {
      out += "cutting ... " + file.name + "\n";
      expected[file.name] = disk_set::contents(disk, file);
    }
  }
  ASSERT_FALSE(err.empty()) << "every file fits in " << limit << " bytes";
  EXPECT_EQ(result.out, out);
  EXPECT_EQ(result.err, err + "d88cut: " + std::to_string(failed) + " of 11 files not written: " + names + "\n");
  EXPECT_TRUE(testing_support::sameFiles(expected, testing_support::directoryContents(work())));
}

}  // namespace
