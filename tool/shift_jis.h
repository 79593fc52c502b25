// Shift_JIS to UTF-8, one character at a time, through the platform's own
// code page 932 tables: iconv on POSIX systems, the Windows API on Windows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace d88cut {

// Room for the UTF-8 bytes of any one character code page 932 maps.
inline constexpr std::size_t kMaxUtf8CharSize = 4;

// Writes the UTF-8 bytes of the one Shift_JIS character in `character` (a
// single byte, or a lead and a trail byte) to `out`. Returns how many, or 0
// when the code page has no such character or `out` has no room for it.
// Not for use from two threads at once.
int shiftJisToUtf8(std::span<const std::uint8_t> character, std::span<char> out);

}  // namespace d88cut
