// Paths on Windows: '\' or '/' between folders, a drive letter and its
// colon in front; the names go to the wide API, as UTF-16.
#include <windows.h>

#include <array>
#include <cstring>

#include "paths.h"
#include "paths_native.h"

namespace platform {

namespace {

// The attributes of what `utf8Path` names; INVALID_FILE_ATTRIBUTES for none.
DWORD attributesOf(const char* utf8Path) {
  // The longest path Windows accepts, in UTF-16 units, with its NUL.
  static std::array<wchar_t, 32768> wide{};
  return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8Path, -1, wide.data(), static_cast<int>(wide.size())) >
                 0
             ? GetFileAttributesW(wide.data())
             : INVALID_FILE_ATTRIBUTES;
}

}  // namespace

bool pathExists(const char* utf8Path) { return attributesOf(utf8Path) != INVALID_FILE_ATTRIBUTES; }

bool namesFolder(const char* utf8Path) {
  const DWORD attributes = attributesOf(utf8Path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool isHelpSwitch(const char* argument) { return std::strcmp(argument, "/?") == 0; }

namespace native {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

const char* separator() { return "\\"; }

std::size_t driveLength(std::string_view path) { return path.size() >= 2 && path[1] == ':' ? 2 : 0; }

bool currentDirectory(std::span<char> text) {
  static std::array<wchar_t, 32768> wide{};
  const DWORD units = GetCurrentDirectoryW(static_cast<DWORD>(wide.size()), wide.data());
  return units != 0 && units < wide.size() &&
         WideCharToMultiByte(CP_UTF8, 0, wide.data(), -1, text.data(), static_cast<int>(text.size()), nullptr,
                             nullptr) != 0;
}

}  // namespace native

}  // namespace platform
