// The conversions of Shift_JIS on POSIX systems, through iconv.
#include <iconv.h>

#include <algorithm>
#include <array>

#include "shift_jis.h"
#include "shift_jis_native.h"

namespace platform {

namespace {

iconv_t noConverter() {
  return reinterpret_cast<iconv_t>(-1);  // NOLINT(performance-no-int-to-ptr): iconv_open's failure value
}

// CP932 is the code page Japanese PCs wrote: Shift_JIS with the NEC and
// IBM rows, and 0x5C as the backslash. SHIFT_JIS is for a library that
// does not know it by that name; with neither, every byte stays escaped.
iconv_t openConverter(bool toUtf8) {
  for (const char* code : {"CP932", "SHIFT_JIS"}) {
    iconv_t opened = toUtf8 ? iconv_open("UTF-8", code) : iconv_open(code, "UTF-8");
    if (opened != noConverter()) {
      return opened;
    }
  }
  return noConverter();
}

// Opened at the first use and kept: opening loads the code page's tables.
// Each is set when opened, not at start, so that a run that converts
// nothing does not touch them.
bool converterOpened = false;
iconv_t converter = nullptr;
bool reverseOpened = false;
iconv_t reverse = nullptr;

// Converts `in` whole, from a clean state. Returns the bytes written, 0 on failure.
std::size_t convert(iconv_t with, std::span<char> in, std::span<char> out) {
  char* inNext = in.data();
  std::size_t inLeft = in.size();
  char* outNext = out.data();
  std::size_t outLeft = out.size();
  // A failed call may leave the converter mid-character; start clean.
  iconv(with, nullptr, nullptr, nullptr, nullptr);
  if (iconv(with, &inNext, &inLeft, &outNext, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0) {
    return 0;
  }
  return out.size() - outLeft;
}

}  // namespace

namespace native {

std::size_t codePage932Of(char32_t codePoint, std::span<char, 2> out) {
  if (!reverseOpened) {
    reverse = openConverter(false);
    reverseOpened = true;
  }
  if (reverse == noConverter()) {
    return 0;
  }
  // Back to UTF-8, the one encoding every iconv takes by that name.
  std::array<char, kMaxUtf8CharSize> utf8{};
  std::size_t length = 0;
  if (codePoint < 0x800) {
    utf8 = {static_cast<char>(0xC0 | (codePoint >> 6u)), static_cast<char>(0x80 | (codePoint & 0x3Fu))};
    length = 2;
  } else if (codePoint < 0x10000) {
    utf8 = {static_cast<char>(0xE0 | (codePoint >> 12u)), static_cast<char>(0x80 | ((codePoint >> 6u) & 0x3Fu)),
            static_cast<char>(0x80 | (codePoint & 0x3Fu))};
    length = 3;
  } else {
    utf8 = {static_cast<char>(0xF0 | (codePoint >> 18u)), static_cast<char>(0x80 | ((codePoint >> 12u) & 0x3Fu)),
            static_cast<char>(0x80 | ((codePoint >> 6u) & 0x3Fu)), static_cast<char>(0x80 | (codePoint & 0x3Fu))};
    length = 4;
  }
  std::array<char, 4> bytes{};
  const std::size_t written = convert(reverse, std::span(utf8).first(length), bytes);
  if (written == 0 || written > out.size()) {
    return 0;
  }
  std::copy_n(bytes.begin(), written, out.begin());
  return written;
}

std::size_t utf8OfCodePage932(std::span<char> character, std::span<char, kMaxUtf8CharSize> utf8) {
  if (!converterOpened) {
    converter = openConverter(true);
    converterOpened = true;
  }
  return converter == noConverter() ? 0 : convert(converter, character, utf8);
}

}  // namespace native

}  // namespace platform
