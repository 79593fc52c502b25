// A cursor over the untrusted bytes of an image held in memory: every take
// is checked against their end, so that no decoder reads past it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace d88 {

class ByteCursor {
 public:
  explicit ByteCursor(std::span<const std::uint8_t> bytes) : bytes(bytes) {}

  // The next `size` bytes, and the cursor past them; null (the cursor
  // where it was) when fewer remain.
  const std::uint8_t* take(std::size_t size) {
    if (size > bytes.size() - at) {
      return nullptr;
    }
    const std::uint8_t* start = bytes.data() + at;
    at += size;
    return start;
  }

  // The next byte; false at the end.
  bool takeByte(std::uint8_t& value) {
    const std::uint8_t* next = take(1);
    if (next == nullptr) {
      return false;
    }
    value = *next;
    return true;
  }

  [[nodiscard]] std::size_t position() const { return at; }
  [[nodiscard]] std::size_t left() const { return bytes.size() - at; }

 private:
  std::span<const std::uint8_t> bytes;
  std::size_t at = 0;
};

}  // namespace d88
