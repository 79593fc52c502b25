// End to end, on Windows (and under wine): a cut that Ctrl+C, Ctrl+Break or
// the console closing ends while it writes its files leaves no temporary
// and no damaged file, and ends with STATUS_CONTROL_C_EXIT, never 0; Ctrl+C
// ignored from the start stays ignored. tests/console_event_windows.cpp
// sends each event once a temporary is there.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "d88_image_builder.h"
#include "disk_set.h"
#include "test_support.h"

namespace {

using fixture::Bytes;
using fixture::Disk;

// 16 PART-1 disks cut as PART-1 replace the 11 files 16 times over; each
// event comes once a temporary of the run is there, so that most runs are
// ended while one is being written and every run is ended mid-way.
TEST(ConsoleEventsTest, EachEventMidRunRemovesTheTemporaryAndEndsWithControlCExit) {
  testing_support::ScratchDir scratch;
  const Disk old = fixture::signedDisk(fixture::kPart1Signature, 1);
  const Disk disk = fixture::signedDisk(fixture::kPart1Signature, 2);
  fixture::writeFile(scratch / "image.d88", fixture::image(std::vector<Disk>(16, disk)));
  const std::filesystem::path work = scratch / "work";
  const std::string temporaries = testing_support::utf8(work / ".*.d88cut-*");
  struct Case {
    const char* event;
    int exitCode;
  };
  const int controlCExit = static_cast<int>(STATUS_CONTROL_C_EXIT);
  const Case cases[] = {
      {"c", controlCExit},
      {"break", controlCExit},
      {"close", controlCExit},
      // Ignored from the start, as in a new process group: the cut is done.
      {"ignored-c", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.event);
    for (int run = 0; run < 3; ++run) {
      std::filesystem::remove_all(work);
      std::filesystem::create_directory(work);
      for (const disk_set::File& file : disk_set::part1Files()) {
        fixture::writeFile(work / file.name, disk_set::contents(old, file));
      }
      testing_support::RunOptions options;
      options.workingDir = work;
      const auto result = testing_support::run(
          CONSOLE_EVENT_PATH, "console_event",
          {c.event, temporaries, D88CUT_PATH, testing_support::utf8(scratch / "image.d88"), "1"}, options);
      EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
      EXPECT_EQ(disk_set::strayEntries(testing_support::directoryContents(work), old, disk),
                std::vector<std::string>());
      if (c.exitCode == 0) {
        std::map<std::string, Bytes> expected;
        for (const disk_set::File& file : disk_set::part1Files()) {
          expected[file.name] = disk_set::contents(disk, file);
        }
        EXPECT_TRUE(testing_support::sameFiles(expected, testing_support::directoryContents(work)));
      }
    }
  }
}

}  // namespace
