// Paths on Windows: '\' or '/' between folders, a drive letter and its
// colon in front; the names go to the wide API, as UTF-16.
#include <windows.h>

#include <array>
#include <cstdio>

#include "paths.h"

namespace platform {

namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

// A drive letter and its colon, "C:", with nothing behind it: the drive's
// current directory, in which "C:" + "MA100" is a file.
bool isBareDrive(std::string_view path) { return path.size() == 2 && path[1] == ':'; }

}  // namespace

bool pathExists(const char* utf8Path) {
  // The longest path Windows accepts, in UTF-16 units, with its NUL.
  static std::array<wchar_t, 32768> wide{};
  return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8Path, -1, wide.data(), static_cast<int>(wide.size())) >
             0 &&
         GetFileAttributesW(wide.data()) != INVALID_FILE_ATTRIBUTES;
}

std::size_t folderPartLength(std::string_view path) {
  for (std::size_t i = path.size(); i > 0; --i) {
    if (isSeparator(path[i - 1])) {
      return i;
    }
  }
  return path.size() >= 2 && path[1] == ':' ? 2 : 0;
}

const char* separatorAfter(std::string_view folder) {
  return folder.empty() || isSeparator(folder.back()) || isBareDrive(folder) ? "" : "\\";
}

const char* currentDirectory(std::span<char> text) {
  static std::array<wchar_t, 32768> wide{};
  const DWORD units = GetCurrentDirectoryW(static_cast<DWORD>(wide.size()), wide.data());
  if (units == 0 || units >= wide.size() ||
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), -1, text.data(), static_cast<int>(text.size()), nullptr, nullptr) ==
          0) {
    std::snprintf(text.data(), text.size(), ".");
  }
  return text.data();
}

}  // namespace platform
