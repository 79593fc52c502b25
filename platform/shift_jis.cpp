// The byte layout of Shift_JIS, the walk through UTF-8 text and the checks
// around the conversion of one character, the same on every system.
#include "shift_jis.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "shift_jis_native.h"

namespace platform {

namespace {

bool isLeadByte(std::uint8_t byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }
bool isTrailByte(std::uint8_t byte) { return byte >= 0x40 && byte <= 0xFC && byte != 0x7F; }
bool isHalfWidthKatakana(std::uint8_t byte) { return byte >= 0xA1 && byte <= 0xDF; }
bool isPrintableAscii(std::uint8_t byte) { return byte >= 0x20 && byte < 0x7F; }

bool isContinuation(std::uint8_t byte) { return (byte & 0xC0) == 0x80; }

// The character `utf8` starts with and its length in bytes; length 0 for a
// byte that starts no well-formed character (a stray continuation, an
// overlong form, a surrogate, past U+10FFFF).
struct Decoded {
  char32_t codePoint = 0;
  std::size_t length = 0;
};

Decoded decodeUtf8(std::span<const char> utf8) {
  const auto lead = static_cast<std::uint8_t>(utf8[0]);
  std::size_t length = 0;
  char32_t codePoint = 0;
  char32_t least = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    codePoint = lead & 0x1Fu;
    least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    codePoint = lead & 0x0Fu;
    least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    codePoint = lead & 0x07u;
    least = 0x10000;
  } else {
    return {};
  }
  if (utf8.size() < length) {
    return {};
  }
  for (std::size_t i = 1; i < length; ++i) {
    const auto byte = static_cast<std::uint8_t>(utf8[i]);
    if (!isContinuation(byte)) {
      return {};
    }
    codePoint = (codePoint << 6u) | (byte & 0x3Fu);
  }
  if (codePoint < least || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
    return {};
  }
  return {codePoint, length};
}

// The JIS forms of the characters that code page 932 writes with the same
// bytes but reads as other code points: taken as code page 932's own.
char32_t asCodePage932Reads(char32_t codePoint) {
  constexpr std::array<std::pair<char32_t, char32_t>, 7> kJisForms = {{
      {U'\u00A2', U'\uFFE0'},  // CENT SIGN
      {U'\u00A3', U'\uFFE1'},  // POUND SIGN
      {U'\u00AC', U'\uFFE2'},  // NOT SIGN
      {U'\u2014', U'\u2015'},  // EM DASH
      {U'\u2016', U'\u2225'},  // DOUBLE VERTICAL LINE
      {U'\u2212', U'\uFF0D'},  // MINUS SIGN
      {U'\u301C', U'\uFF5E'},  // WAVE DASH
  }};
  for (const auto& [jis, own] : kJisForms) {
    if (codePoint == jis) {
      return own;
    }
  }
  return codePoint;
}

// Whether the two bytes of code page 932 are a character of JIS X 0208,
// rows 1-8 (symbols, kana, Greek, Cyrillic, box drawing) and 16-84 (kanji):
// not the rows only code page 932 fills (NEC's row 13, the IBM extensions,
// the user-defined area), which a plain Shift_JIS decoder refuses.
bool isJisX0208(std::uint8_t lead, std::uint8_t trail) {
  if (!isLeadByte(lead) || lead > 0xEF || !isTrailByte(trail)) {
    return false;
  }
  const int rowPair = lead <= 0x9F ? lead - 0x81 : lead - 0xC1;
  const int row = (rowPair * 2) + 1 + (trail >= 0x9F ? 1 : 0);
  return (row >= 1 && row <= 8) || (row >= 16 && row <= 84);
}

// The Shift_JIS bytes of one character (not ASCII) into `out`: 1 or 2; 0
// when Shift_JIS lacks it.
std::size_t shiftJisOf(char32_t codePoint, std::span<char, 2> out) {
  const std::size_t length = native::codePage932Of(asCodePage932Reads(codePoint), out);
  if (length == 1) {
    return isHalfWidthKatakana(static_cast<std::uint8_t>(out[0])) ? 1 : 0;
  }
  return length == 2 && isJisX0208(static_cast<std::uint8_t>(out[0]), static_cast<std::uint8_t>(out[1])) ? 2 : 0;
}

}  // namespace

std::size_t shiftJisCharacterSize(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) {
    return 0;
  }
  if (isPrintableAscii(bytes[0]) || isHalfWidthKatakana(bytes[0])) {
    return 1;
  }
  return isLeadByte(bytes[0]) && bytes.size() > 1 && isTrailByte(bytes[1]) ? 2 : 0;
}

int shiftJisToUtf8(std::span<const std::uint8_t> character, std::span<char> out) {
  std::array<char, 2> in{};
  if (character.empty() || character.size() > in.size()) {
    return 0;
  }
  std::copy(character.begin(), character.end(), in.begin());
  std::array<char, kMaxUtf8CharSize> utf8{};
  const std::size_t length = native::utf8OfCodePage932(std::span(in).first(character.size()), utf8);
  if (length == 0 || length > out.size()) {
    return 0;
  }
  std::copy_n(utf8.begin(), length, out.begin());
  return static_cast<int>(length);
}

std::size_t utf8ToShiftJis(std::span<const char> utf8, std::span<char> out) {
  std::size_t read = 0;
  std::size_t written = 0;
  while (read < utf8.size() && written < out.size()) {
    const auto byte = static_cast<std::uint8_t>(utf8[read]);
    if (byte < 0x80) {
      out[written++] = utf8[read++];
      continue;
    }
    const Decoded decoded = decodeUtf8(utf8.subspan(read));
    std::array<char, 2> bytes{'?', '\0'};
    std::size_t length = decoded.length == 0 ? 0 : shiftJisOf(decoded.codePoint, bytes);
    if (length == 0) {
      bytes[0] = '?';
      length = 1;
    }
    if (written + length > out.size()) {
      break;
    }
    // Read before written: the character's bytes are all taken already.
    std::memcpy(&out[written], bytes.data(), length);
    written += length;
    read += decoded.length == 0 ? 1 : decoded.length;
  }
  return written;
}

}  // namespace platform
