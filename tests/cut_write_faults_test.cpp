// d88cut's run in this process over the fake system, on every system alike:
// each step of writing a file failing, a folder no file can be written in,
// the flushes of --sync in their order, and no temporary left behind.
#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "d88_image_builder.h"
#include "disk_set.h"
#include "fake_cut.h"
#include "fake_system.h"
#include "test_support.h"

namespace {

using fixture::Bytes;
using fixture::Disk;
namespace fake = platform::fake;

class CutWriteFaultTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake::reset();
    fake::putFile("image.d88", fixture::image({disk}));
  }

  const Disk disk = fixture::signedDisk(fixture::kPart1Signature, 1);
};

// The files of PART-1 as `disk` gives them, but those `skipped`.
std::map<std::string, Bytes> part1Files(const Disk& disk, const std::vector<std::string>& skipped = {}) {
  std::map<std::string, Bytes> files;
  for (const disk_set::File& file : disk_set::part1Files()) {
    if (std::find(skipped.begin(), skipped.end(), file.name) == skipped.end()) {
      files[file.name] = disk_set::contents(disk, file);
    }
  }
  return files;
}

const Bytes kOld = {'o', 'l', 'd'};

struct StepCase {
  const char* what;
  fake::Call call;
  int error;
  std::string reason;
  bool sync = false;
};

// Each step of writing MA100, the second file, fails once: MA100 is not
// written, the old MA100 stays, its temporary is gone; every other file
// is written, and the run fails.
TEST_F(CutWriteFaultTest, EachStepThatFailsFailsItsFileAlone) {
  const StepCase cases[] = {
      {"the temporary cannot be made", fake::Call::create, ENOSPC, "No space left on device"},
      {"the disk is full", fake::Call::write, ENOSPC, "No space left on device"},
      {"the file is past the size limit", fake::Call::write, EFBIG, "File too large"},
      {"the flush fails", fake::Call::flush, EIO, "Input/output error", true},
      {"the close fails", fake::Call::close, EIO, "Input/output error"},
      {"the move fails", fake::Call::replace, EACCES, "Permission denied"},
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    fake::putFolder("out");
    fake::putFile("out/MA100", kOld);
    fake::fail(c.call, platform::cRuntimeError(c.error), 2);
    const fake_cut::Result result = fake_cut::cut({"image.d88"}, {.directory = "out", .sync = c.sync});
    EXPECT_EQ(result.exitCode, 1);
    std::string out = disk_set::kPart1Utf8;
    for (const disk_set::File& file : disk_set::part1Files()) {
      out += file.name == "MA100" ? "" : "cutting ... " + file.name + "\n";
    }
    EXPECT_EQ(result.out, out);
    EXPECT_EQ(result.err,
              "d88cut: cannot write MA100: " + c.reason + "\n" + "d88cut: 1 of 11 files not written: MA100\n");
    std::map<std::string, Bytes> expected = part1Files(disk);
    expected["MA100"] = kOld;
    EXPECT_TRUE(testing_support::sameFiles(expected, fake::filesIn("out")));
  }
}

// A disk that fills up at the third file: each file from there on is a
// failure of its own, said with its name; an old file stays.
TEST_F(CutWriteFaultTest, AStepThatFailsFromSomeCallOnFailsEachFileFromThere) {
  fake::putFile("MB106", kOld);
  fake::fail(fake::Call::write, platform::cRuntimeError(ENOSPC), 3, false);
  const fake_cut::Result result = fake_cut::cut({"image.d88"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.out, disk_set::kPart1Utf8 + "cutting ... DRIVER\ncutting ... MA100\n");
  std::string err;
  std::string names;
  std::vector<std::string> failed;
  for (std::size_t i = 2; i < disk_set::part1Files().size(); ++i) {
    failed.push_back(disk_set::part1Files()[i].name);
    err += "d88cut: cannot write " + failed.back() + ": No space left on device\n";
    names += (names.empty() ? "" : ", ") + failed.back();
  }
  EXPECT_EQ(result.err, err + "d88cut: 9 of 11 files not written: " + names + "\n");
  std::map<std::string, Bytes> expected = part1Files(disk, failed);
  expected["MB106"] = kOld;
  expected["image.d88"] = fixture::image({disk});
  EXPECT_TRUE(testing_support::sameFiles(expected, fake::filesIn("")));
}

// A folder no file can be written in is said once, with the system's
// reason, and the run stops there: no later file or image is tried.
TEST_F(CutWriteFaultTest, AFolderThatCannotBeWrittenIsSaidOnceAndTheRunStops) {
  struct Case {
    const char* what;
    void (*make)();
    const char* directory;
    std::string reason;
  };
  const Case cases[] = {
      {"read-only",
       [] {
         fake::putFolder("out");
         fake::fail(fake::Call::create, platform::cRuntimeError(EROFS), 1, false);
       },
       "out", "Read-only file system"},
      {"not to be written in, said at the first file only",
       [] {
         fake::putFolder("out");
         fake::fail(fake::Call::create, platform::cRuntimeError(EACCES));
       },
       "out", "Permission denied"},
      {"a file", [] { fake::putFile("out", kOld); }, "out", "Not a directory"},
      {"not to be made", [] { fake::fail(fake::Call::makeFolder, platform::cRuntimeError(EACCES)); }, "new",
       "Permission denied"},
      {"in a folder that is missing", [] {}, "missing/new", "No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    fake::putFile("second.d88", fixture::image({disk}));
    c.make();
    const fake_cut::Result result = fake_cut::cut({"image.d88", "second.d88"}, {.directory = c.directory});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "==> image.d88 <==\n" + disk_set::kPart1Utf8);
    EXPECT_EQ(result.err, "d88cut: cannot write in " + std::string(c.directory) + ": " + c.reason + "\n");
    EXPECT_TRUE(testing_support::sameFiles({}, fake::filesIn(c.directory)));
    int tries = 0;
    for (const fake::Logged& call : fake::log()) {
      EXPECT_FALSE(call.call == fake::Call::open && call.path == "second.d88");
      tries += call.call == fake::Call::create ? 1 : 0;
    }
    EXPECT_LE(tries, 1);
  }
}

// A temporary's path in the log (".NAME.d88cut-" and 12 hex digits) as
// "(temporary of NAME)" behind its folder; any other path as it is.
std::string shown(const std::string& path) {
  const std::size_t start = path.rfind('/') + 1;  // 0 with no folder
  const std::string_view name = std::string_view(path).substr(start);
  const std::size_t mark = name.find(".d88cut-");
  if (!name.starts_with('.') || mark == std::string_view::npos || name.size() != mark + 8 + 12 ||
      name.find_first_not_of("0123456789abcdef", mark + 8) != std::string_view::npos) {
    return path;
  }
  return path.substr(0, start) + "(temporary of " + std::string(name.substr(1, mark - 1)) + ")";
}

// The flushes and moves of the log, in order.
std::string flushesAndMoves() {
  std::string calls;
  for (const fake::Logged& call : fake::log()) {
    if (call.call == fake::Call::flush) {
      calls += "flush " + shown(call.path) + "\n";
    } else if (call.call == fake::Call::replace) {
      calls += "move " + shown(call.path) + " over " + call.target + "\n";
    } else if (call.call == fake::Call::flushFolder) {
      calls += "flush folder " + (call.path.empty() ? "." : call.path) + "\n";
    }
  }
  return calls;
}

// --sync flushes each file to the device before it replaces the old one,
// and the folder once after the last move, wherever the files go; without
// it nothing is flushed. The files are the same either way.
TEST_F(CutWriteFaultTest, SyncFlushesEachFileBeforeItsMoveAndTheFolderAfterTheLast) {
  const std::vector<Disk> disks = {fixture::signedDisk(fixture::kPart1Signature, 1),
                                   fixture::signedDisk(fixture::kPart2Signature, 2),
                                   fixture::signedDisk(fixture::kPart3Signature, 3)};
  struct Case {
    fake_cut::Options options;
    std::string folder;
  };
  const Case cases[] = {
      {{}, ""},
      {{.sync = true}, ""},
      {{.directory = "out", .sync = true}, "out"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder + (c.options.sync ? " with --sync" : ""));
    fake::reset();
    fake::putFile("image.d88", fixture::image(disks));
    const fake_cut::Result result = fake_cut::cut({"image.d88"}, c.options);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err, "");
    const std::string in = c.folder.empty() ? "" : c.folder + "/";
    std::string calls;
    std::map<std::string, Bytes> expected;
    for (std::size_t d = 0; d < 2; ++d) {
      for (const disk_set::File& file : d == 0 ? disk_set::part1Files() : disk_set::part2Files()) {
        const std::string temporary = in + "(temporary of " + file.name + ")";
        if (c.options.sync) {
          calls.append("flush ").append(temporary).append("\n");
        }
        calls.append("move ").append(temporary).append(" over ").append(in).append(file.name).append("\n");
        expected[file.name] = disk_set::contents(disks[d], file);
      }
    }
    calls += c.options.sync ? "flush folder " + (c.folder.empty() ? "." : c.folder) + "\n" : "";
    EXPECT_EQ(flushesAndMoves(), calls);
    if (c.folder.empty()) {
      expected["image.d88"] = fixture::image(disks);
    }
    EXPECT_TRUE(testing_support::sameFiles(expected, fake::filesIn(c.folder)));
  }
}

// The folder's flush fails: said with the folder and the reason; the files
// are all in place, and the run fails.
TEST_F(CutWriteFaultTest, AFolderThatCannotBeFlushedIsAFailure) {
  fake::fail(fake::Call::flushFolder, platform::cRuntimeError(EIO));
  const fake_cut::Result result = fake_cut::cut({"image.d88"}, {.directory = "out", .sync = true});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.out, disk_set::kPart1Utf8 + disk_set::cuttingLines(disk_set::part1Files()));
  EXPECT_EQ(result.err, "d88cut: cannot flush the folder out to the device: Input/output error\n");
  EXPECT_TRUE(testing_support::sameFiles(part1Files(disk), fake::filesIn("out")));
}

// Whichever step of whichever file fails, the failure names that file, and
// no temporary is left beside the files.
TEST_F(CutWriteFaultTest, NoTemporaryIsLeftAfterAnyFailure) {
  const StepCase steps[] = {
      {"write", fake::Call::write, ENOSPC, "No space left on device"},
      {"flush", fake::Call::flush, EIO, "Input/output error", true},
      {"close", fake::Call::close, EIO, "Input/output error"},
      {"move", fake::Call::replace, EACCES, "Permission denied"},
  };
  for (const StepCase& step : steps) {
    for (std::size_t i = 0; i < disk_set::part1Files().size(); ++i) {
      const std::string& name = disk_set::part1Files()[i].name;
      SCOPED_TRACE(std::string(step.what) + " of " + name);
      SetUp();
      fake::fail(step.call, platform::cRuntimeError(step.error), static_cast<int>(i) + 1);
      const fake_cut::Result result = fake_cut::cut({"image.d88"}, {.directory = "out", .sync = step.sync});
      EXPECT_EQ(result.exitCode, 1);
      std::string err = "d88cut: cannot write " + name + ": " + step.reason + "\n";
      err.append("d88cut: 1 of 11 files not written: ").append(name).append("\n");
      EXPECT_EQ(result.err, err);
      EXPECT_TRUE(testing_support::sameFiles(part1Files(disk, {name}), fake::filesIn("out")));
    }
  }
}

}  // namespace
