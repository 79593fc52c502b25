// Whether a program waits for Enter, says what to do, and (d88cut) writes
// beside its first image, by the facts of the console it was started in;
// and the paths d88cut puts together for that, in the syntax of the system
// the tests run on.
#include "launch.h"

#include <gtest/gtest.h>

#include <span>
#include <string>

#include "paths.h"
#include "test_support.h"

namespace {

TEST(LaunchTest, OnlyAConsoleWindowOfItsOwnWaits) {
  struct Case {
    const char* what;
    console::ConsoleFacts facts;
    bool folderGiven;
    bool waits;
    bool besideImage;
  };
  const Case cases[] = {
      {"Explorer: an image dropped on the program", {1, true, true, true}, false, true, true},
      {"Explorer, with -d in a shortcut", {1, true, true, true}, true, true, false},
      {"cmd.exe or PowerShell: the shell shares the console", {2, true, true, true}, false, false, false},
      {"a batch file run from Explorer: cmd.exe shares the console", {2, true, true, true}, false, false, false},
      {"started hidden (CREATE_NO_WINDOW): no window to close", {1, false, true, true}, false, false, false},
      {"no console at all (DETACHED_PROCESS, a service, POSIX)", {0, false, false, false}, false, false, false},
      {"standard input from a file or a pipe: no Enter to wait for", {1, true, false, true}, false, false, false},
      {"standard output to a file or a pipe", {1, true, true, false}, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const d88cut::Launch launch = d88cut::decideLaunch(c.facts, true, c.folderGiven);
    EXPECT_EQ(launch.waitForEnter, c.waits);
    EXPECT_EQ(launch.filesBesideFirstImage, c.besideImage);
  }
}

// Given nothing, in a window of its own (a double-click), a program says
// what to do and waits; given nothing elsewhere it does as it always did.
TEST(LaunchTest, ADoubleClickIsToldWhatToDo) {
  struct Case {
    const char* what;
    console::ConsoleFacts facts;
    bool anyArgument;
    bool waits;
    bool whatToDo;
  };
  const Case cases[] = {
      {"a double-click", {1, true, true, true}, false, true, true},
      {"images dropped on the program", {1, true, true, true}, true, true, false},
      {"from a shortcut whose target gives options", {1, true, true, true}, true, true, false},
      {"no argument from cmd.exe: the usage line, as ever", {2, true, true, true}, false, false, false},
      {"no argument, started hidden", {1, false, true, true}, false, false, false},
      {"no argument, no console at all (POSIX)", {0, false, false, false}, false, false, false},
      {"no argument, output to a pipe", {1, true, true, false}, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const d88cut::Launch launch = d88cut::decideLaunch(c.facts, c.anyArgument, false);
    EXPECT_EQ(launch.waitForEnter, c.waits);
    EXPECT_EQ(launch.sayWhatToDo, c.whatToDo);
  }
}

// A path beside what the system takes for its folder part.
struct FolderCase {
  const char* path;
  const char* folder;
};

constexpr FolderCase kPosixFolders[] = {
    {"a.d88", ""}, {"disks/a.d88", "disks/"}, {"/a.d88", "/"}, {"disks\\a.d88", ""}, {"C:a.d88", ""},
};

constexpr FolderCase kWindowsFolders[] = {
    {"a.d88", ""},
    {"C:\\disks\\a.d88", "C:\\disks\\"},
    {"C:/disks/a.d88", "C:/disks/"},
    {"C:\\a.d88", "C:\\"},
    {"C:a.d88", "C:"},  // the drive's current directory
    {"\\\\server\\share\\a.d88", "\\\\server\\share\\"},
};

TEST(LaunchTest, TheFolderOfAnImage) {
  for (const FolderCase& c : testing_support::onWindows() ? std::span<const FolderCase>(kWindowsFolders)
                                                          : std::span<const FolderCase>(kPosixFolders)) {
    SCOPED_TRACE(c.path);
    const std::string path = c.path;
    EXPECT_EQ(path.substr(0, platform::folderPartLength(path)), c.folder);
    // A folder part ends where a name can follow.
    EXPECT_STREQ(platform::separatorAfter(c.folder), "");
  }
}

TEST(LaunchTest, WhatGoesBetweenAFolderAndAName) {
  const bool windows = testing_support::onWindows();
  struct Case {
    const char* folder;
    const char* separator;
  };
  const Case cases[] = {
      {"", ""},  // the current directory
      {"out", windows ? "\\" : "/"},
      {"out/", ""},
      {"out\\", windows ? "" : "/"},
      {"C:", windows ? "" : "/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    EXPECT_STREQ(platform::separatorAfter(c.folder), c.separator);
  }
}

}  // namespace
