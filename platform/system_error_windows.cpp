// Windows error codes in the system's own words, in the user's language.
#include <windows.h>

#include <array>

#include "system_error_native.h"

namespace platform {

bool describeWindowsError(int code, std::span<char> text) {
  std::array<wchar_t, 512> wide{};
  const DWORD units =
      FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, static_cast<DWORD>(code), 0,
                     wide.data(), static_cast<DWORD>(wide.size()), nullptr);
  int bytes = 0;
  if (units > 0) {
    bytes = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(units), text.data(),
                                static_cast<int>(text.size()) - 1, nullptr, nullptr);
  }
  if (bytes <= 0) {
    return false;
  }
  // The system's messages end in a line break, which the programs' messages have already.
  auto last = [&] { return text[static_cast<std::size_t>(bytes) - 1]; };
  while (bytes > 0 && (last() == '\n' || last() == '\r' || last() == ' ')) {
    --bytes;
  }
  text[static_cast<std::size_t>(bytes)] = '\0';
  return true;
}

}  // namespace platform
