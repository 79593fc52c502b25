// shiftJisToUtf8 on POSIX systems, through iconv.
#include <iconv.h>

#include <algorithm>
#include <array>

#include "shift_jis.h"

namespace platform {

namespace {

iconv_t noConverter() {
  return reinterpret_cast<iconv_t>(-1);  // NOLINT(performance-no-int-to-ptr): iconv_open's failure value
}

// CP932 is the code page Japanese PCs wrote: Shift_JIS with the NEC and
// IBM rows, and 0x5C as the backslash. SHIFT_JIS is for a library that
// does not know it by that name; with neither, every byte stays escaped.
iconv_t openConverter() {
  for (const char* code : {"CP932", "SHIFT_JIS"}) {
    iconv_t opened = iconv_open("UTF-8", code);
    if (opened != noConverter()) {
      return opened;
    }
  }
  return noConverter();
}

// Opened at the first use and kept: opening loads the code page's tables.
bool converterOpened = false;
iconv_t converter = noConverter();

}  // namespace

int shiftJisToUtf8(std::span<const std::uint8_t> character, std::span<char> out) {
  if (!converterOpened) {
    converter = openConverter();
    converterOpened = true;
  }
  std::array<char, 2> in{};
  if (converter == noConverter() || character.empty() || character.size() > in.size()) {
    return 0;
  }
  std::copy(character.begin(), character.end(), in.begin());
  std::array<char, kMaxUtf8CharSize> utf8{};
  char* inNext = in.data();
  std::size_t inLeft = character.size();
  char* outNext = utf8.data();
  std::size_t outLeft = utf8.size();
  // A failed call may leave the converter mid-character; start clean.
  iconv(converter, nullptr, nullptr, nullptr, nullptr);
  if (iconv(converter, &inNext, &inLeft, &outNext, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0) {
    return 0;
  }
  const std::size_t length = utf8.size() - outLeft;
  if (length == 0 || length > out.size()) {
    return 0;
  }
  std::copy_n(utf8.begin(), length, out.begin());
  return static_cast<int>(length);
}

}  // namespace platform
