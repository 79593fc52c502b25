// The conversions of Shift_JIS on Windows, through code page 932, the one
// Japanese PCs wrote.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <algorithm>
#include <array>

#include "shift_jis.h"
#include "shift_jis_native.h"

namespace platform {

namespace {

constexpr unsigned kShiftJisCodePage = 932;

}  // namespace

namespace native {

std::size_t codePage932Of(char32_t codePoint, std::span<char, 2> out) {
  std::array<wchar_t, 2> wide{};
  int units = 1;
  if (codePoint < 0x10000) {
    wide[0] = static_cast<wchar_t>(codePoint);
  } else {
    wide[0] = static_cast<wchar_t>(0xD800 + ((codePoint - 0x10000) >> 10u));
    wide[1] = static_cast<wchar_t>(0xDC00 + ((codePoint - 0x10000) & 0x3FFu));
    units = 2;
  }
  // No best fit (which writes U+00E9 as 'e'), and a default character
  // that is reported rather than written.
  BOOL usedDefault = FALSE;
  const int length = WideCharToMultiByte(kShiftJisCodePage, WC_NO_BEST_FIT_CHARS, wide.data(), units, out.data(),
                                         static_cast<int>(out.size()), nullptr, &usedDefault);
  return length <= 0 || usedDefault != FALSE ? 0 : static_cast<std::size_t>(length);
}

std::size_t utf8OfCodePage932(std::span<char> character, std::span<char, kMaxUtf8CharSize> utf8) {
  std::array<wchar_t, 2> wide{};
  // Without MB_ERR_INVALID_CHARS a pair the code page lacks would come
  // back as a default character instead of a failure.
  const int wideLength =
      MultiByteToWideChar(kShiftJisCodePage, MB_ERR_INVALID_CHARS, character.data(), static_cast<int>(character.size()),
                          wide.data(), static_cast<int>(wide.size()));
  if (wideLength <= 0) {
    return 0;
  }
  const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideLength, utf8.data(),
                                         static_cast<int>(utf8.size()), nullptr, nullptr);
  return length <= 0 ? 0 : static_cast<std::size_t>(length);
}

}  // namespace native

}  // namespace platform
