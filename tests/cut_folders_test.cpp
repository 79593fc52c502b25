// d88cut's run in this process over the fake system, on every system alike:
// folders named as images whose listing fails, or that hold more than a
// run lists, and what a folder holds besides files.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "d88_image_builder.h"
#include "disk_set.h"
#include "fake_cut.h"
#include "fake_system.h"
#include "image_folders.h"
#include "test_support.h"

namespace {

namespace fake = platform::fake;

class CutFoldersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake::reset();
    fake::putFile("next.d88", fixture::image({fixture::signedDisk(fixture::kPart3Signature, 3)}));
  }
};

const std::string kNext = "\n==> next.d88 <==\n" + disk_set::kPart3Utf8;
const std::string kPassedOver = " passed over (subfolders and files that are no D88 image)\n";
// What the system puts between a folder and a name in it.
const std::string kSeparator = testing_support::onWindows() ? "\\" : "/";

int callsOf(fake::Call call, const std::string& path) {
  int calls = 0;
  for (const fake::Logged& logged : fake::log()) {
    calls += logged.call == call && logged.path == path ? 1 : 0;
  }
  return calls;
}

// A folder the system fails to list, at once or partway, is named with the
// reason; nothing of it is cut, not even what it listed before the
// failure, and the run goes on.
TEST_F(CutFoldersTest, AListingThatFailsCutsNothingOfTheFolder) {
  struct Case {
    const char* what;
    fake::Call call;
    int nth;
    std::string reason;
  };
  const Case cases[] = {
      {"at once", fake::Call::openFolder, 1, "Permission denied"},
      {"at its third entry", fake::Call::readFolder, 3, "Input/output error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    fake::putFolder("disks");
    for (const char* name : {"disks/a.d88", "disks/b.d88", "disks/c.d88"}) {
      fake::putFile(name, fixture::image({fixture::signedDisk(fixture::kPart1Signature, 1)}));
    }
    fake::fail(c.call, platform::cRuntimeError(c.call == fake::Call::openFolder ? EACCES : EIO), c.nth);
    const fake_cut::Result result = fake_cut::cut({"disks", "next.d88"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, kNext.substr(1));
    EXPECT_EQ(result.err, "d88cut: cannot list the folder disks: " + c.reason + "\n");
    EXPECT_EQ(fake::filesIn("").count("DRIVER"), 0u);
    for (const char* name : {"disks/a.d88", "disks/b.d88", "disks/c.d88"}) {
      EXPECT_EQ(callsOf(fake::Call::open, name), 0) << name;
    }
  }
}

// The folders of a run are listed into fixed room: a folder whose items do
// not fit in what is left of it is an error, never a cut short listing;
// the room is kept for the images of the folders before, which are cut.
TEST_F(CutFoldersTest, AFolderPastTheRoomOfTheRunIsAnError) {
  const auto fill = [](const std::string& folder, std::size_t items) {
    fake::putFolder(folder);
    fake::putFile(folder + "/0 image.d88", fixture::image({fixture::signedDisk(fixture::kPart3Signature, 3)}));
    for (std::size_t i = 1; i < items; ++i) {
      fake::putFile(folder + "/" + std::to_string(i), {});
    }
  };
  const std::size_t room = d88cut::ImageFolders::kMaxEntries;
  const std::string tooLarge = ": the folders of one run may hold 4096 items and 4 MiB of their paths in all\n";
  ASSERT_EQ(room, 4096u);
  ASSERT_EQ(d88cut::ImageFolders::kPathRoom, std::size_t{4} << 20);

  fill("full", room);
  fill("over", room + 1);
  fake_cut::Result result = fake_cut::cut({"full"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.out, disk_set::kPart3Utf8);
  EXPECT_EQ(result.err, "d88cut: note: full: 4095 items" + kPassedOver);
  result = fake_cut::cut({"over", "next.d88"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.out, kNext.substr(1));
  EXPECT_EQ(result.err, "d88cut: cannot list the folder over" + tooLarge);
  // What a folder that did not fit had taken of the room is given back.
  result = fake_cut::cut({"over", "full"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.out, "==> full" + kSeparator + "0 image.d88 <==\n" + disk_set::kPart3Utf8);
  EXPECT_EQ(result.err,
            "d88cut: cannot list the folder over" + tooLarge + "d88cut: note: full: 4095 items" + kPassedOver);

  // Two folders that fit one at a time, but not together.
  SetUp();
  fill("first", room / 2);
  fill("second", room / 2 + 1);
  result = fake_cut::cut({"first", "second", "next.d88"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.out, "==> first" + kSeparator + "0 image.d88 <==\n" + disk_set::kPart3Utf8 + kNext);
  EXPECT_EQ(result.err,
            "d88cut: note: first: 2047 items" + kPassedOver + "d88cut: cannot list the folder second" + tooLarge);
  EXPECT_EQ(fake_cut::cut({"second"}).exitCode, 0) << "a new run has all the room";

  // A few items of long names fill the room for paths.
  SetUp();
  fake::putFolder("long");
  for (char name = 'a'; name < 'q'; ++name) {
    fake::putFile("long/" + std::string(300000, name), {});
  }
  result = fake_cut::cut({"long"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.err, "d88cut: cannot list the folder long" + tooLarge);
}

// Anything but a file is passed over, as a file that is plainly no image
// is; a folder named twice is cut twice and listed once.
TEST_F(CutFoldersTest, WhatIsNoFileIsPassedOverAndAFolderIsListedOnce) {
  fake::putFolder("disks");
  fake::putFile("disks/1.d88", fixture::image({fixture::signedDisk(fixture::kPart3Signature, 3)}));
  fake::putSpecial("disks/2 pipe", fake::Kind::pipe);
  fake::putSpecial("disks/3 device", fake::Kind::device);
  fake::putFolder("disks/4 folder");
  fake::putFile("disks/5 short", fixture::Bytes(687, 0));
  const fake_cut::Result result = fake_cut::cut({"disks", "disks"});
  EXPECT_EQ(result.exitCode, 0);
  const std::string header = "==> disks" + kSeparator + "1.d88 <==\n";
  EXPECT_EQ(result.out, header + disk_set::kPart3Utf8 + "\n" + header + disk_set::kPart3Utf8);
  const std::string note = "d88cut: note: disks: 4 items" + kPassedOver;
  EXPECT_EQ(result.err, note + note);
  EXPECT_EQ(callsOf(fake::Call::openFolder, "disks"), 1);
  for (const char* name : {"disks/2 pipe", "disks/3 device", "disks/4 folder"}) {
    EXPECT_EQ(callsOf(fake::Call::open, name), 0) << name << " is opened";
  }
}

}  // namespace
