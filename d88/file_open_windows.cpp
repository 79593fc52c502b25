// openForReading on Windows: the narrow fopen would pass the name through
// the ANSI code page, which turns a Japanese name on a Western system (and
// anything outside the BMP on every system) into '?', so the name goes
// from UTF-8 to UTF-16 and through _wfopen.
#include <windows.h>

#include <array>
#include <cerrno>
#include <cstdio>

#include "file_open.h"

namespace d88 {

std::FILE* openForReading(const char* utf8Path) {
  // The longest path Windows accepts, in UTF-16 units, with its NUL.
  std::array<wchar_t, 32768> wide{};
  if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8Path, -1, wide.data(), static_cast<int>(wide.size())) ==
      0) {
    errno = GetLastError() == ERROR_INSUFFICIENT_BUFFER ? ENAMETOOLONG : EINVAL;
    return nullptr;
  }
  return _wfopen(wide.data(), L"rb");
}

}  // namespace d88
