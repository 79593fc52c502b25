// The image file of the platform layer, in this process: what it refuses to
// open, and how it tells that a file was written after it was opened.
#include "image_file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "d88_image_builder.h"
#include "test_support.h"

namespace {

using fixture::Bytes;

// One object is opened twice, so the second open must also drop the file the first one left in it.
TEST(ImageFileTest, OnlyARegularFileOpens) {
  const testing_support::ScratchDir scratch;
  fixture::writeFile(scratch / "image.d88", Bytes(1000, 0x11));
  platform::ImageFile file;
  EXPECT_FALSE(file.open(testing_support::utf8(scratch / "image.d88").c_str()));
  EXPECT_EQ(file.size(), 1000);
  const char* device = testing_support::onWindows() ? "NUL" : "/dev/null";
  // The failed open must not leave the earlier file behind: the size goes from 1000 to 0.
  EXPECT_EQ(file.open(device), platform::readFault(platform::ReadFault::notRegular)) << device;
  EXPECT_FALSE(file.isOpen());
  EXPECT_EQ(file.size(), 0);
}

// The change is a plain function pointer, so a case's lambda can capture nothing and gets the path
// as its argument.
struct ChangeCase {
  const char* what;
  void (*change)(const std::filesystem::path& path);
};

// Opening with both in and out keeps the contents, where out alone would empty the file. The
// length stays 1000 and only byte 0 goes from 0x11 to 0x22.
void rewriteFirstByte(const std::filesystem::path& path) {
  std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
  out.put('\x22');
}

// Each change comes a while after the file was written, so that the clock
// the file system stamps times with has moved on.
TEST(ImageFileTest, AnyWriteAfterTheOpenIsAChange) {
  const ChangeCase cases[] = {
      {"a byte appended",
       [](const std::filesystem::path& path) {
         std::ofstream out(path, std::ios::binary | std::ios::app);
         out.put('\x22');
       }},
      {"a byte rewritten in place", rewriteFirstByte},
      {"a byte rewritten and the modification time set back",
       [](const std::filesystem::path& path) {
         // Length and modification time both end as they were at the open, so a check comparing
         // only those two would miss this write.
         const auto before = std::filesystem::last_write_time(path);
         rewriteFirstByte(path);
         std::filesystem::last_write_time(path, before);
       }},
      {"cut short", [](const std::filesystem::path& path) { std::filesystem::resize_file(path, 999); }},
  };
  for (const ChangeCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh folder and file for each case keep one change from showing up in the next.
    const testing_support::ScratchDir scratch;
    const std::filesystem::path path = scratch / "image.d88";
    fixture::writeFile(path, Bytes(1000, 0x11));
    platform::ImageFile file;
    ASSERT_FALSE(file.open(testing_support::utf8(path).c_str()));
    Bytes head(100);
    platform::Error error;
    EXPECT_EQ(file.readAt(0, head.data(), head.size(), error), head.size());
    EXPECT_FALSE(file.checkUnchanged()) << "reading is no change";
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    c.change(path);
    EXPECT_FALSE(file.checkUnchanged()) << "every byte read so far was read before the change";
    // What this read returns does not matter. It is needed because the check reports a change only
    // once something has been read after it.
    file.readAt(0, head.data(), head.size(), error);
    EXPECT_EQ(file.checkUnchanged(), platform::readFault(platform::ReadFault::changed)) << "a byte read after it";
    EXPECT_EQ(file.checkUnchanged(), platform::readFault(platform::ReadFault::changed)) << "and every check after";
    // Holds for the appended and the cut file too, which are 1001 and 999 bytes long by now.
    EXPECT_EQ(file.size(), 1000) << "the size noted at open";
  }
}

}  // namespace
