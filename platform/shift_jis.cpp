// The byte layout of Shift_JIS, the same on every system.
#include "shift_jis.h"

namespace platform {

namespace {

bool isLeadByte(std::uint8_t byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }
bool isTrailByte(std::uint8_t byte) { return byte >= 0x40 && byte <= 0xFC && byte != 0x7F; }
bool isHalfWidthKatakana(std::uint8_t byte) { return byte >= 0xA1 && byte <= 0xDF; }
bool isPrintableAscii(std::uint8_t byte) { return byte >= 0x20 && byte < 0x7F; }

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

}  // namespace platform
