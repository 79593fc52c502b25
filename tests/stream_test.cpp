// End to end, on POSIX streams that are not plain files: an image that is
// a pipe or a device, an image whose reads fail or that changes while it is
// read (a FUSE file system that fails or rewrites at chosen byte ranges, and
// strace's fault injection), and standard output on a full device.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "d88_image_builder.h"
#include "disk_set.h"
#include "faulty_file_system.h"
#include "flux_writers.h"
#include "test_support.h"

namespace {

using fixture::Bytes;
using fixture::Disk;
using testing_support::FaultyFileSystem;

class StreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directory(work());
    std::filesystem::create_directory(source());
  }

  [[nodiscard]] std::filesystem::path work() const { return scratch / "work"; }
  [[nodiscard]] std::filesystem::path source() const { return scratch / "source"; }

  testing_support::RunResult run(const char* program, const std::vector<std::string>& args,
                                 testing_support::RunOptions options = {}) {
    options.workingDir = work();
    return testing_support::run(program, std::filesystem::path(program).filename().string(), args, options);
  }

  testing_support::ScratchDir scratch;
};

// A FIFO that holds an image's bytes: the programs get the same bytes as from a file,
// but cannot seek in them.
TEST_F(StreamTest, APipeIsRefusedAtOpen) {
  const Bytes image = fixture::image({fixture::signedDisk(fixture::kPart3Signature, 3)});
  const std::filesystem::path fifo = scratch / "image.fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    const char* program;
    std::string err;
  };
  const Case cases[] = {
      {D88CUT_PATH, disk_set::kCannotOpen + "d88cut: cannot open " + fifo.string() + ": not a seekable file\n"},
      {D88INFO_PATH, "d88info: cannot open " + fifo.string() + ": not a seekable file\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    // The test holds the FIFO open at both ends (which Linux allows without
    // waiting) with an image's first bytes in it, so that the program finds
    // a pipe with a writer and data, whenever it opens it.
    const int held = open(fifo.c_str(), O_RDWR);
    ASSERT_GE(held, 0);
    // Less than a pipe holds, so the write does not wait for a reader.
    ASSERT_EQ(write(held, image.data(), 4096), 4096);
    const auto result = run(c.program, {fifo.string()});
    close(held);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, c.err);
  }
  EXPECT_TRUE(testing_support::directoryContents(work()).empty());
}

// A FIFO that no program writes: opening it must not wait for a writer.
// timeout(1) ends a program that would wait for ever (status 124).
TEST_F(StreamTest, AFifoWithoutAWriterIsRefusedAtOnce) {
  const Disk disk = fixture::signedDisk(fixture::kPart3Signature, 3);
  fixture::writeFile(work() / "one.d88", fixture::image({disk}));
  ASSERT_EQ(mkfifo((work() / "ff").c_str(), 0600), 0);
  struct Case {
    const char* program;
    std::vector<std::string> images;
    std::string out;
    std::string err;
  };
  const Case cases[] = {
      {D88INFO_PATH, {"ff"}, "", "d88info: cannot open ff: not a seekable file\n"},
      {D88CUT_PATH, {"ff"}, "", disk_set::kCannotOpen + "d88cut: cannot open ff: not a seekable file\n"},
      {D88CUT_PATH,
       {"one.d88", "ff"},
       "==> one.d88 <==\n" + disk_set::kPart3,
       disk_set::kCannotOpen + "d88cut: cannot open ff: not a seekable file\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.images.back() + " " + c.program);
    std::vector<std::string> args = {"10", c.program};
    args.insert(args.end(), c.images.begin(), c.images.end());
    const auto result = run("/usr/bin/timeout", args);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, c.err);
  }
}

TEST_F(StreamTest, OutputThatFailsIsAFailure) {
  if (!std::filesystem::exists("/dev/full")) {
    GTEST_SKIP() << "there is no /dev/full";
  }
  fixture::writeFile(source() / "image.d88", fixture::image({fixture::signedDisk(fixture::kPart1Signature, 1)}));
  const std::string image = (source() / "image.d88").string();
  testing_support::RunOptions full;
  full.outputFile = "/dev/full";
  struct Case {
    const char* program;
    std::vector<std::string> args;
    std::string err;
  };
  const Case cases[] = {
      {D88CUT_PATH, {image}, "d88cut: write error: No space left on device\n"},
      {D88CUT_PATH, {"--version"}, "d88cut: write error: No space left on device\n"},
      {D88INFO_PATH, {image}, "d88info: write error: No space left on device\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    const auto result = run(c.program, c.args, full);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, c.err);
  }
  EXPECT_TRUE(testing_support::directoryContents(work()).empty())
      << "d88cut stops before it writes a file it could not announce";
}

// The set's first two disks, the image offset of a sector's data.
struct FailingSet {
  std::vector<Disk> disks = {fixture::signedDisk(fixture::kPart1Signature, 1),
                             fixture::signedDisk(fixture::kPart2Signature, 2)};

  [[nodiscard]] std::uint64_t dataAt(std::size_t disk, int track, int r) const {
    std::uint64_t base = 0;
    for (std::size_t d = 0; d < disk; ++d) {
      base += disks[d].bytes().size();
    }
    return base + disks[disk].dataOffset(track, r);
  }
};

struct ReadErrorCase {
  const char* what;
  std::size_t disk;
  int track;
  int r;
  std::string failing;  // PART-1 or PART-2 file not written, or "" for the signature
};

// Reads of the image that fail are errors (exit 1), named with the file
// not written; everything else is cut as from a sound image.
TEST_F(StreamTest, ReadErrorsAreErrors) {
  if (const auto reason = FaultyFileSystem::unavailableReason()) {
    GTEST_SKIP() << *reason;
  }
  const FailingSet set;
  fixture::writeFile(source() / "image.d88", fixture::image(set.disks));
  const ReadErrorCase cases[] = {
      {"inside MB200's run on disk 2", 1, 30, 8, "MB200"},
      {"inside MA100's first track, near the signature", 0, 5, 1, "MA100"},
      {"the signature sector", 0, 2, 1, ""},
  };
  for (const ReadErrorCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(work());
    std::filesystem::create_directory(work());
    const std::uint64_t at = set.dataAt(c.disk, c.track, c.r) + 100;
    const FaultyFileSystem fs(source(), {{"image.d88", at, at + 64}});
    const std::string image = (fs / "image.d88").string();

    const auto result = run(D88CUT_PATH, {image});
    EXPECT_EQ(result.exitCode, 1);
    std::string out;
    std::string err;
    std::map<std::string, Bytes> expected;
    const std::vector<disk_set::File>* plans[] = {&disk_set::part1Files(), &disk_set::part2Files()};
    const std::string messages[] = {disk_set::kPart1, disk_set::kPart2};
    for (std::size_t d = 0; d < 2; ++d) {
      if (c.failing.empty() && d == c.disk) {
        err += "d88cut: cannot read " + image + ": Input/output error; disk " + std::to_string(d + 1) +
               " cannot be recognised\n";
        continue;
      }
      out += messages[d];
      for (const disk_set::File& file : *plans[d]) {
        if (file.name == c.failing) {
          err += "d88cut: cannot read " + image + ": Input/output error; " + file.name + " not written\n";
        } else {
          out += "cutting ... " + file.name + "\n";
          expected[file.name] = disk_set::contents(set.disks[d], file);
        }
      }
    }
    if (!c.failing.empty()) {
      err += "d88cut: 1 of 40 files not written: " + c.failing + "\n";
    }
    EXPECT_EQ(result.out, out);
    EXPECT_EQ(result.err, err);
    EXPECT_TRUE(testing_support::sameFiles(expected, testing_support::directoryContents(work())));

    const auto info = run(D88INFO_PATH, {image});
    EXPECT_EQ(info.exitCode, 1);
    EXPECT_EQ(info.err, "");
    const std::string block = "  read error Input/output error\n";
    EXPECT_NE(info.out.find(block), std::string::npos) << info.out;
    const std::string line = c.failing.empty() ? "  signature  read error: Input/output error\n"
                                               : c.failing + " read error: Input/output error\n";
    EXPECT_NE(info.out.find(line.substr(0, 6)), std::string::npos) << info.out;
  }
}

// A folder no file can be written in, for the whole file system's sake or
// its own permissions, is said once with the system's reason, whether it
// is the current directory or -d names it; no file is written. With -d
// elsewhere, a current directory that cannot be written is no obstacle:
// the temporaries go where the files go.
TEST_F(StreamTest, AFolderThatCannotBeWrittenIsSaidOnce) {
  if (const auto reason = FaultyFileSystem::unavailableReason()) {
    GTEST_SKIP() << *reason;
  }
  const Disk part1 = fixture::signedDisk(fixture::kPart1Signature, 1);
  fixture::writeFile(source() / "image.d88", fixture::image({part1, fixture::signedDisk(fixture::kPart2Signature, 2)}));
  const FaultyFileSystem fs(source(), {});
  const std::string image = (fs / "image.d88").string();
  const std::string mount = std::filesystem::canonical(fs.mountPoint()).string();
  const std::string readOnly = "Read-only file system";
  struct Case {
    std::filesystem::path workingDir;
    std::vector<std::string> args;
    std::string folder;  // the folder named in the message
    std::string reason;
  };
  std::vector<Case> cases = {
      {fs.mountPoint(), {image}, mount, readOnly},
      {work(), {"-d", mount, image}, mount, readOnly},
      {work(), {"-d", mount + "/new", image}, mount + "/new", readOnly},
  };
  // Permissions do not stop root.
  if (geteuid() != 0) {
    std::filesystem::create_directory(scratch / "locked");
    std::filesystem::permissions(scratch / "locked",
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    cases.push_back(
        {work(), {"-d", (scratch / "locked").string(), image}, (scratch / "locked").string(), "Permission denied"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    testing_support::RunOptions options;
    options.workingDir = c.workingDir;
    const auto result = testing_support::run(D88CUT_PATH, "d88cut", c.args, options);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, disk_set::kPart1);
    EXPECT_EQ(result.err, "d88cut: cannot write in " + c.folder + ": " + c.reason + "\n");
    EXPECT_TRUE(testing_support::directoryContents(work()).empty());
  }

  testing_support::RunOptions fromMount;
  fromMount.workingDir = fs.mountPoint();
  const auto result = testing_support::run(D88CUT_PATH, "d88cut", {"-d", (work() / "out").string(), image}, fromMount);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.err, "");
  std::map<std::string, Bytes> expected;
  for (const disk_set::File& file : disk_set::part1Files()) {
    expected[file.name] = disk_set::contents(part1, file);
  }
  for (const disk_set::File& file : disk_set::part2Files()) {
    expected[file.name] = disk_set::contents(fixture::signedDisk(fixture::kPart2Signature, 2), file);
  }
  EXPECT_TRUE(testing_support::sameFiles(expected, testing_support::directoryContents(work() / "out")));
}

// A device has no size an image could have: /dev/zero would give a disk
// of zeros without end, /dev/urandom 64 disks of noise.
TEST_F(StreamTest, DevicesAreRefusedAtOpen) {
  for (const std::string device : {"/dev/zero", "/dev/urandom", "/dev/null"}) {
    if (!std::filesystem::exists(device)) {
      continue;
    }
    SCOPED_TRACE(device);
    const auto cut = run(D88CUT_PATH, {device});
    EXPECT_EQ(cut.exitCode, 1);
    EXPECT_EQ(cut.out, "");
    std::string err = disk_set::kCannotOpen;
    err += "d88cut: cannot open " + device + ": not a regular file\n";
    EXPECT_EQ(cut.err, err);
    const auto info = run(D88INFO_PATH, {device});
    EXPECT_EQ(info.exitCode, 1);
    EXPECT_EQ(info.out, "");
    EXPECT_EQ(info.err, "d88info: cannot open " + device + ": not a regular file\n");
  }
  EXPECT_TRUE(testing_support::directoryContents(work()).empty());
}

// The whole set; and where each disk starts in the image.
struct WholeSet {
  std::vector<Disk> disks = {fixture::signedDisk(fixture::kPart1Signature, 1),
                             fixture::signedDisk(fixture::kPart2Signature, 2),
                             fixture::signedDisk(fixture::kPart3Signature, 3)};

  [[nodiscard]] std::uint64_t diskAt(std::size_t disk) const {
    std::uint64_t base = 0;
    for (std::size_t d = 0; d < disk; ++d) {
      base += disks[d].bytes().size();
    }
    return base;
  }
};

// PART-3's header fails to read: the two disks before it are cut and
// shown as from a sound image, and the failure is named, exit 1.
TEST_F(StreamTest, AHeaderThatCannotBeReadEndsTheDisksThere) {
  if (const auto reason = FaultyFileSystem::unavailableReason()) {
    GTEST_SKIP() << *reason;
  }
  const WholeSet set;
  fixture::writeFile(source() / "image.d88", fixture::image(set.disks));
  const std::uint64_t header = set.diskAt(2);
  const FaultyFileSystem fs(source(), {{"image.d88", header, header + 688}});
  const std::string image = (fs / "image.d88").string();
  const std::string failure =
      "cannot read " + image + ": Input/output error; disk 3 and any disk behind it cannot be found\n";

  const auto result = run(D88CUT_PATH, {image});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.out, disk_set::kPart1 + disk_set::cuttingLines(disk_set::part1Files()) + disk_set::kPart2 +
                            disk_set::cuttingLines(disk_set::part2Files()));
  EXPECT_EQ(result.err, "d88cut: " + failure);
  std::map<std::string, Bytes> expected;
  for (const auto& [disk, plan] : {std::pair{0, &disk_set::part1Files()}, std::pair{1, &disk_set::part2Files()}}) {
    for (const disk_set::File& file : *plan) {
      expected[file.name] = disk_set::contents(set.disks[static_cast<std::size_t>(disk)], file);
    }
  }
  EXPECT_TRUE(testing_support::sameFiles(expected, testing_support::directoryContents(work())));

  const auto info = run(D88INFO_PATH, {image});
  EXPECT_EQ(info.exitCode, 1);
  EXPECT_EQ(info.err, "");
  EXPECT_EQ(info.out.substr(0, info.out.find("\ndisk 1 ")), image + ": 2 disks\n" + failure);
  EXPECT_NE(info.out.find("\ndisk 2  offset 348848 (0x552B0)  size 348848\n"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("  files      29 of 29 whole\n"), std::string::npos) << info.out;
  EXPECT_EQ(info.out.find("read error"), std::string::npos) << info.out;
  EXPECT_EQ(info.out.find("\ndisk 3 "), std::string::npos) << info.out;
  for (const char* disk : {"3", "4"}) {
    const auto asked = run(D88INFO_PATH, {"--disk", disk, image});
    EXPECT_EQ(asked.exitCode, 1);
    EXPECT_EQ(asked.out, "");
    EXPECT_EQ(asked.err, "d88info: " + failure);
  }
}

// An SCP image that fails to read in the middle, where it is read whole
// when it is opened: neither program serves a revolution of it, each names
// the failure, exit 1.
TEST_F(StreamTest, AFluxImageThatCannotBeReadShowsNoRevolution) {
  if (const auto reason = FaultyFileSystem::unavailableReason()) {
    GTEST_SKIP() << *reason;
  }
  fixture::ScpOptions two;
  two.revolutions = 2;
  const Bytes scp = fixture::scpImage(fixture::signedDisk(fixture::kPart1Signature, 1), two);
  fixture::writeFile(source() / "image.scp", scp);
  const std::uint64_t middle = scp.size() / 2;
  const FaultyFileSystem fs(source(), {{"image.scp", middle, middle + 4096}});
  const std::string image = (fs / "image.scp").string();
  const std::string failure =
      "cannot read " + image + ": Input/output error; revolution 1 and any revolution behind it cannot be found\n";

  const auto result = run(D88CUT_PATH, {image});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "d88cut: " + failure);
  EXPECT_TRUE(testing_support::directoryContents(work()).empty());

  const auto info = run(D88INFO_PATH, {image});
  EXPECT_EQ(info.exitCode, 1);
  EXPECT_EQ(info.err, "");
  EXPECT_EQ(info.out, image +
                          ": 0 revolutions\n  format     SCP flux, 0 revolutions, each read as a D88 disk of its own: "
                          "the offsets and sizes below are those disks'\n" +
                          failure);
  const auto asked = run(D88INFO_PATH, {"--disk", "1", image});
  EXPECT_EQ(asked.exitCode, 1);
  EXPECT_EQ(asked.out, "");
  EXPECT_EQ(asked.err, "d88info: " + failure);
}

// Whether strace can inject faults here: it is installed and may trace.
std::optional<std::string> straceUnavailable() {
  if (!std::filesystem::exists("/usr/bin/strace") ||
      testing_support::run("/usr/bin/strace", "strace",
                           {"-o", "/dev/null", "-e", "inject=pread64:error=EIO:when=65535", "/bin/true"})
              .exitCode != 0) {
    return "strace with fault injection cannot run here (Debian: strace; ptrace must be permitted)";
  }
  return std::nullopt;
}

// Runs `program` on `image` under strace, with every pread64 from the
// `nth` of the image on failing with EIO. The program's own reads are
// counted from the open of the image: the loader's before it differ from
// build to build.
testing_support::RunResult withFailingReads(const std::filesystem::path& work, const char* program,
                                            const std::string& image, int nth) {
  const testing_support::ScratchDir counting;
  testing_support::RunOptions options;
  options.workingDir = counting.path();
  // The leak check of a sanitizer build cannot run under ptrace.
  options.environment = {"ASAN_OPTIONS=detect_leaks=0"};
  const std::string log = (counting / "strace.log").string();
  testing_support::run("/usr/bin/strace", "strace", {"-f", "-o", log, "-e", "trace=openat,pread64", program, image},
                       options);
  std::ifstream lines(log);
  auto opensTheImage = [&](const std::string& line) {
    return line.find("openat(") != std::string::npos && line.find(image) != std::string::npos;
  };
  int before = 0;
  std::string line;
  while (std::getline(lines, line) && !opensTheImage(line)) {
    before += line.find("pread64(") != std::string::npos ? 1 : 0;
  }
  options.workingDir = work;
  const std::string inject = "inject=pread64:error=EIO:when=" + std::to_string(before + nth) + "+";
  return testing_support::run("/usr/bin/strace", "strace",
                              {"-f", "-o", "/dev/null", "-e", "trace=pread64", "-e", inject, program, image}, options);
}

// Every read after the open's fails, as a drive that fails while the image
// is read: the disk's header is unreadable where the disk is shown, never a
// disk block made of bytes that were not read.
// --sync flushes each file to the device before it replaces the old one,
// and the folder once after the last move, wherever the files go; without
// it nothing is flushed, as cp does. The files are the same either way.
TEST_F(StreamTest, SyncFlushesEachFileBeforeItsMoveAndTheFolderAfterTheLast) {
  if (const auto reason = straceUnavailable()) {
    GTEST_SKIP() << *reason;
  }
  const WholeSet set;
  fixture::writeFile(source() / "image.d88", fixture::image(set.disks));
  const std::string image = (source() / "image.d88").string();
  std::map<std::string, Bytes> expected;
  std::string moves;
  std::string flushedMoves;
  for (const auto& [disk, plan] : {std::pair{0, &disk_set::part1Files()}, std::pair{1, &disk_set::part2Files()}}) {
    for (const disk_set::File& file : *plan) {
      expected[file.name] = disk_set::contents(set.disks[static_cast<std::size_t>(disk)], file);
      moves += "rename " + file.name + "\n";
      flushedMoves += "fsync\nrename " + file.name + "\n";
    }
  }
  struct Case {
    std::vector<std::string> args;
    std::filesystem::path folder;
    std::string calls;  // the flushes and moves, in order
  };
  const Case cases[] = {
      {{image}, work(), moves},
      {{"--sync", image}, work(), flushedMoves + "open folder .\nfsync\n"},
      {{"--sync", "-d", "out", image}, work() / "out", flushedMoves + "open folder out\nfsync\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const testing_support::ScratchDir tracing;
    const std::string log = (tracing / "strace.log").string();
    std::vector<std::string> args = {
        "-f", "-o", log, "-e", "trace=fsync,fdatasync,rename,renameat,renameat2,openat", D88CUT_PATH};
    args.insert(args.end(), c.args.begin(), c.args.end());
    testing_support::RunOptions options;
    options.workingDir = work();
    options.environment = {"ASAN_OPTIONS=detect_leaks=0"};
    const auto result = testing_support::run("/usr/bin/strace", "strace", args, options);
    EXPECT_EQ(result.exitCode, 0);
    std::ifstream lines(log);
    std::string calls;
    std::string line;
    while (std::getline(lines, line)) {
      if (line.find(" fsync(") != std::string::npos || line.find(" fdatasync(") != std::string::npos) {
        calls += "fsync\n";
      } else if (line.find(" rename") != std::string::npos && line.ends_with(" = 0")) {
        // A move that was made (one that finds an old file in its place
        // fails, and is made again once it is known to replace none of the
        // images). The target: the last quoted name, without its folder.
        const std::size_t end = line.rfind('"');
        const std::size_t start = line.rfind('"', end - 1) + 1;
        calls += "rename " + std::filesystem::path(line.substr(start, end - start)).filename().string() + "\n";
      } else if (line.find("O_DIRECTORY") != std::string::npos) {
        const std::size_t start = line.find('"') + 1;
        calls += "open folder " + line.substr(start, line.find('"', start) - start) + "\n";
      }
    }
    EXPECT_EQ(calls, c.calls);
    EXPECT_TRUE(testing_support::sameFiles(expected, testing_support::directoryContents(c.folder)));
    std::filesystem::remove_all(work() / "out");
  }
}

TEST_F(StreamTest, AHeaderThatFailsAfterTheOpenIsAReadErrorOfItsDisk) {
  if (const auto reason = straceUnavailable()) {
    GTEST_SKIP() << *reason;
  }
  fixture::writeFile(source() / "image.d88", fixture::image({fixture::signedDisk(fixture::kPart1Signature, 1)}));
  const std::string image = (source() / "image.d88").string();
  // The open reads the one header; the second read, the header again, fails.
  const auto info = withFailingReads(work(), D88INFO_PATH, image, 2);
  EXPECT_EQ(info.exitCode, 1);
  EXPECT_EQ(info.err, "");
  EXPECT_EQ(info.out, image + ": 1 disk\nno disk of the set in " + image +
                          " (1 disk read)\n\ndisk 1  offset 0 (0x0)\n  read error Input/output error; the disk's "
                          "header cannot be read\n");
  const auto cut = withFailingReads(work(), D88CUT_PATH, image, 2);
  EXPECT_EQ(cut.exitCode, 1);
  EXPECT_EQ(cut.out, "");
  EXPECT_EQ(cut.err, "d88cut: cannot read " + image +
                         ": Input/output error; disk 1 cannot be recognised\nd88cut: no disk of the set in " + image +
                         " (1 disk read: disk 1 has a header that cannot be read)\n");
  EXPECT_TRUE(testing_support::directoryContents(work()).empty());
}

struct ChangeCase {
  const char* what;
  Bytes replacement;
};

// The image is rewritten in place, or cut short, when the reads reach
// MA101, the third file of PART-1: the files read before are cut from the
// image as it was; MA101, whatever its bytes, and everything after it are
// not, and the change is named, exit 1. d88info shows no disk it read
// across the change.
TEST_F(StreamTest, AnImageThatChangesWhileItIsReadIsNotCutFurther) {
  if (const auto reason = FaultyFileSystem::unavailableReason()) {
    GTEST_SKIP() << *reason;
  }
  const WholeSet set;
  const Bytes original = fixture::image(set.disks);
  const Bytes other = fixture::image({fixture::signedDisk(fixture::kPart1Signature, 7),
                                      fixture::signedDisk(fixture::kPart2Signature, 8),
                                      fixture::signedDisk(fixture::kPart3Signature, 9)});
  ASSERT_EQ(other.size(), original.size());
  const ChangeCase cases[] = {
      {"overwritten in place", other},
      {"cut short inside PART-2", Bytes(original.begin(), original.begin() + 500000)},
      {"cut short inside MA101", Bytes(original.begin(), original.begin() + set.disks[0].dataOffset(64, 16))},
  };
  const std::uint64_t ma101 = set.disks[0].dataOffset(64, 15);
  for (const ChangeCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(work());
    std::filesystem::create_directory(work());
    fixture::writeFile(source() / "image.d88", original);
    fixture::writeFile(source() / "replacement.d88", c.replacement);
    std::map<std::string, Bytes> expected;
    for (const disk_set::File& file : {disk_set::part1Files()[0], disk_set::part1Files()[1]}) {
      expected[file.name] = disk_set::contents(set.disks[0], file);
    }
    {
      const FaultyFileSystem fs(source(), {}, {{"image.d88", ma101, ma101 + 1, "replacement.d88"}});
      const std::string image = (fs / "image.d88").string();
      const auto result = run(D88CUT_PATH, {image});
      EXPECT_EQ(result.exitCode, 1);
      EXPECT_EQ(result.out, disk_set::kPart1 + "cutting ... DRIVER\ncutting ... MA100\n");
      EXPECT_EQ(result.err, "d88cut: " + image +
                                " changed while it was read; MA101 not written\n"
                                "d88cut: 9 of 11 files not written: MA101, MA102, MB100, MB101, MB102, MB103, MB104, "
                                "MB105, MB106\n");
      EXPECT_TRUE(testing_support::sameFiles(expected, testing_support::directoryContents(work())));
    }
    fixture::writeFile(source() / "image.d88", original);
    {
      const FaultyFileSystem fs(source(), {}, {{"image.d88", ma101, ma101 + 1, "replacement.d88"}});
      const std::string image = (fs / "image.d88").string();
      const auto info = run(D88INFO_PATH, {image});
      EXPECT_EQ(info.exitCode, 1);
      EXPECT_EQ(info.out, image + ": 3 disks\n\n");
      EXPECT_EQ(info.err, "d88info: " + image + " changed while it was read; disk 1 not shown\n");
    }
  }

  // The next image of the run is still cut, and the status still says 1.
  std::filesystem::remove_all(work());
  std::filesystem::create_directory(work());
  fixture::writeFile(source() / "image.d88", original);
  Disk lacking = set.disks[0];
  lacking.removeSector(5, 3);  // MA100
  fixture::writeFile(source() / "next.d88", fixture::image({lacking}));
  const std::string next = (source() / "next.d88").string();
  const FaultyFileSystem fs(source(), {}, {{"image.d88", ma101, ma101 + 1, "replacement.d88"}});
  const std::string image = (fs / "image.d88").string();
  const auto result = run(D88CUT_PATH, {image, next});
  EXPECT_EQ(result.exitCode, 1);
  std::string out = "==> " + image + " <==\n" + disk_set::kPart1 + "cutting ... DRIVER\ncutting ... MA100\n";
  out += "\n==> " + next + " <==\n" + disk_set::kPart1;
  std::map<std::string, Bytes> expected;
  for (const disk_set::File& file : disk_set::part1Files()) {
    out += file.name == "MA100" ? "" : "cutting ... " + file.name + "\n";
    expected[file.name] = disk_set::contents(set.disks[0], file);
  }
  EXPECT_EQ(result.out, out);
  EXPECT_EQ(result.err, "d88cut: " + image +
                            " changed while it was read; MA101 not written\n"
                            "d88cut: warning: MA100 not written: 41 of 42 sectors could be read whole; track 5 C 2 H 1 "
                            "R 3, no such sector on the track\n");
  EXPECT_TRUE(testing_support::sameFiles(expected, testing_support::directoryContents(work())));
}

}  // namespace

// An SCP image that changes while it is read (all of it, as it is opened)
// names the revolution it could not recognise or show, in English and in
// Japanese; d88info, which finds no disk of the set in what it read, says
// so first.
TEST_F(StreamTest, AFluxImageThatChangesNamesTheRevolution) {
  if (const auto reason = FaultyFileSystem::unavailableReason()) {
    GTEST_SKIP() << *reason;
  }
  fixture::ScpOptions two;
  two.revolutions = 2;
  const Bytes scp = fixture::scpImage(fixture::signedDisk(fixture::kPart1Signature, 38), two);
  // Track 10's place, in the track list of 4 bytes a track from 0x10.
  const std::uint64_t track10 =
      std::uint64_t{scp[0x38]} | std::uint64_t{scp[0x39]} << 8 | std::uint64_t{scp[0x3A]} << 16;
  fixture::writeFile(source() / "other.scp", fixture::scpImage(fixture::signedDisk(fixture::kPart1Signature, 39), two));
  const std::string english =
      "  format     SCP flux, 2 revolutions, each read as a D88 disk of its own: the offsets and sizes below are those "
      "disks'\n";
  const std::string japanese =
      "  形式       SCP の磁束、2 周。各周を D88 のディスク 1 枚ずつに"
      "読み替えたもので、以下のオフセットとサイズは"
      "それらのディスクのものです\n";
  struct Case {
    const char* program;
    std::vector<std::string> environment;
    std::string out;  // after the image's line, IMAGE standing for it
    std::string err;  // after the image
  };
  const Case cases[] = {
      {D88CUT_PATH, {}, "", " changed while it was read; revolution 1 cannot be recognised\n"},
      {D88CUT_PATH, {"LANG=ja_JP.UTF-8"}, "", " が読み込み中に変更されました。1 周目 を認識できません\n"},
      {D88INFO_PATH,
       {},
       english + "no disk of the set in IMAGE (2 revolutions read)\n\n",
       " changed while it was read; revolution 1 not shown\n"},
      {D88INFO_PATH,
       {"LANG=ja_JP.UTF-8"},
       japanese + "IMAGE に PART-1/2/3 のセットのディスクはありません (読んだのは 2 周)\n\n",
       " が読み込み中に変更されました。1 周目 は表示しません\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.program) + (c.environment.empty() ? "" : " in Japanese"));
    std::filesystem::remove_all(work());
    std::filesystem::create_directory(work());
    fixture::writeFile(source() / "image.scp", scp);  // as it was before the last change
    const FaultyFileSystem fs(source(), {}, {{"image.scp", track10, track10 + 1, "other.scp"}});
    const std::string image = (fs / "image.scp").string();
    testing_support::RunOptions options;
    options.environment = c.environment;
    const auto result = run(c.program, {image}, options);
    const bool cut = std::string(c.program) == D88CUT_PATH;
    EXPECT_EQ(result.exitCode, 1);
    std::string out = cut ? "" : image + ": 2 revolutions\n";
    out += c.out;
    if (const std::size_t at = out.find("IMAGE"); at != std::string::npos) {
      out.replace(at, 5, image);
    }
    std::string err = cut ? "d88cut: " : "d88info: ";
    err += image;
    err += c.err;
    EXPECT_EQ(result.out, out);
    EXPECT_EQ(result.err, err);
    EXPECT_TRUE(testing_support::directoryContents(work()).empty());
  }
}
