// shiftJisToUtf8 on Windows, through code page 932, the one Japanese PCs
// wrote.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <algorithm>
#include <array>

#include "shift_jis.h"

namespace platform {

int shiftJisToUtf8(std::span<const std::uint8_t> character, std::span<char> out) {
  constexpr unsigned kShiftJisCodePage = 932;
  std::array<wchar_t, 2> wide{};
  if (character.empty() || character.size() > wide.size()) {
    return 0;
  }
  // Without MB_ERR_INVALID_CHARS a pair the code page lacks would come
  // back as a default character instead of a failure.
  const int wideLength =
      MultiByteToWideChar(kShiftJisCodePage, MB_ERR_INVALID_CHARS, reinterpret_cast<const char*>(character.data()),
                          static_cast<int>(character.size()), wide.data(), static_cast<int>(wide.size()));
  if (wideLength <= 0) {
    return 0;
  }
  std::array<char, kMaxUtf8CharSize> utf8{};
  const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideLength, utf8.data(),
                                         static_cast<int>(utf8.size()), nullptr, nullptr);
  if (length <= 0 || static_cast<std::size_t>(length) > out.size()) {
    return 0;
  }
  std::copy_n(utf8.begin(), length, out.begin());
  return length;
}

}  // namespace platform
