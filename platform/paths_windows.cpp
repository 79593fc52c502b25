// Paths on Windows: '\' or '/' between folders, a drive letter and its
// colon in front; the names go to the wide API, as UTF-16.
#include "paths_windows.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string_view>

#include "paths.h"
#include "paths_native.h"

namespace platform {

namespace {

constexpr std::wstring_view kVerbatim = L"\\\\?\\";
constexpr std::wstring_view kVerbatimUnc = L"\\\\?\\UNC\\";
constexpr std::wstring_view kDevice = L"\\\\.\\";
constexpr std::wstring_view kUnc = L"\\\\";
// A full path of fewer units than this is taken in the plain form by
// every call (paths_windows.h).
constexpr DWORD kPlainUnits = MAX_PATH - 12;

// The attributes of what `utf8Path` names; INVALID_FILE_ATTRIBUTES for none.
DWORD attributesOf(const char* utf8Path) {
  static WidePath wide{};
  return widePath(utf8Path, wide) ? GetFileAttributesW(wide.data()) : INVALID_FILE_ATTRIBUTES;
}

}  // namespace

bool widen(const char* utf8Path, WidePath& wide) {
  return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8Path, -1, wide.data(), static_cast<int>(wide.size())) !=
         0;
}

bool widePath(const char* utf8Path, WidePath& wide) { return widen(utf8Path, wide) && lengthen(wide); }

bool lengthen(WidePath& wide) {
  const std::wstring_view given(wide.data());
  if (given.starts_with(kVerbatim) || given.starts_with(kDevice)) {
    return true;
  }
  static WidePath full{};
  const DWORD units = GetFullPathNameW(wide.data(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  // Short enough, or with no full form (an empty path), which the call the
  // path is for then refuses with its reason.
  if (units < kPlainUnits) {
    return true;
  }
  std::wstring_view rest(full.data(), units < full.size() ? units : 0);
  std::wstring_view prefix = kVerbatim;
  if (rest.starts_with(kVerbatim) || rest.starts_with(kDevice)) {
    prefix = {};
  } else if (rest.starts_with(kUnc)) {
    prefix = kVerbatimUnc;
    rest.remove_prefix(kUnc.size());
  }
  if (rest.empty() || prefix.size() + rest.size() >= wide.size()) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return false;
  }
  // `rest` lies in `full`, not in `wide`: the copies cannot overlap.
  wchar_t* end = std::copy(prefix.begin(), prefix.end(), wide.data());
  *std::copy(rest.begin(), rest.end(), end) = L'\0';
  return true;
}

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
  static WidePath wide{};
  const DWORD units = GetCurrentDirectoryW(static_cast<DWORD>(wide.size()), wide.data());
  return units != 0 && units < wide.size() &&
         WideCharToMultiByte(CP_UTF8, 0, wide.data(), -1, text.data(), static_cast<int>(text.size()), nullptr,
                             nullptr) != 0;
}

}  // namespace native

}  // namespace platform
