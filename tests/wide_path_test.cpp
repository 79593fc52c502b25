// Windows only: UTF-8 paths made the wide API's, in the plain form while
// it is short enough and behind \\?\ past that.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>

#include "paths_windows.h"

namespace {

// What widePath gives for `utf8`, or "(false, error N)".
std::wstring widened(const std::string& utf8) {
  static platform::WidePath wide{};
  if (!platform::widePath(utf8.c_str(), wide)) {
    return L"(false, error " + std::to_wstring(GetLastError()) + L")";
  }
  return wide.data();
}

std::wstring wideOf(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end())).wstring();
}

std::wstring failure(DWORD error) { return L"(false, error " + std::to_wstring(error) + L")"; }

TEST(WidePathTest, AShortPathIsGivenAsItIs) {
  const std::string paths[] = {"a.d88",
                               "disks/a.d88",
                               "C:a.d88",
                               "C:/disks/../a.d88",
                               "\\\\server\\share\\x",
                               "",
                               "C:\\" + std::string(244, 'a')};
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    EXPECT_EQ(widened(path), wideOf(path));
  }
}

// The full path is what counts: 248 units and more take \\?\ before the
// full form, which is '\' throughout, with "." and ".." resolved.
TEST(WidePathTest, ALongPathIsFullBehindTheVerbatimPrefix) {
  const std::wstring here = std::filesystem::current_path().wstring();
  const std::string a(130, 'a');
  const std::string b(130, 'b');
  const std::wstring wideA(a.begin(), a.end());
  const std::wstring wideB(b.begin(), b.end());
  const std::string japanese = "\xE3\x83\x87\xE3\x82\xA3\xE3\x82\xB9\xE3\x82\xAF\xF0\x9F\x92\xBE";  // ディスク💾
  struct Case {
    std::string path;
    std::wstring wide;
  };
  const Case cases[] = {
      {"C:\\" + std::string(245, 'a'), L"\\\\?\\C:\\" + std::wstring(245, L'a')},
      {"C:/" + a + "/./" + b + "/../" + b + "/x.d88", L"\\\\?\\C:\\" + wideA + L"\\" + wideB + L"\\x.d88"},
      {a + "/" + b, L"\\\\?\\" + here + L"\\" + wideA + L"\\" + wideB},
      {a + "/" + b + "/" + japanese, L"\\\\?\\" + here + L"\\" + wideA + L"\\" + wideB + L"\\" + wideOf(japanese)},
      {"\\\\server\\share\\" + a + "\\" + b, L"\\\\?\\UNC\\server\\share\\" + wideA + L"\\" + wideB},
      {"//server/share/" + a + "/" + b, L"\\\\?\\UNC\\server\\share\\" + wideA + L"\\" + wideB},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(widened(c.path), c.wide);
  }
}

// A path the caller already gave verbatim, or in the device namespace, is
// left as it is, ".." and '/' too.
TEST(WidePathTest, AVerbatimOrDevicePathIsLeftAsItIs) {
  const std::string a(300, 'a');
  const std::string paths[] = {"\\\\?\\C:\\" + a + "\\..\\x/y", "\\\\.\\C:\\" + a + "\\..\\x"};
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    EXPECT_EQ(widened(path), wideOf(path));
  }
}

// No UTF-8, or no room: a path of 32767 units fits as given, but not once
// the current directory and \\?\ are in front of it.
TEST(WidePathTest, WhatCannotBeWidenedFailsWithTheReason) {
  EXPECT_EQ(widened("a\xFF.d88"), failure(ERROR_NO_UNICODE_TRANSLATION));
  EXPECT_EQ(widened(std::string(32768, 'a')), failure(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(widened(std::string(32767, 'a')), failure(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(widened("C:\\" + std::string(32760, 'a')), L"\\\\?\\C:\\" + std::wstring(32760, L'a'));
}

}  // namespace
