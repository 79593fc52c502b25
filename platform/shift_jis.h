// Shift_JIS (code page 932, as Japanese PCs wrote it): how its characters
// are laid out in bytes, and their conversion from and to UTF-8 through the
// platform's own code page tables (iconv on POSIX systems, the Windows API
// on Windows).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace platform {

// Room for the UTF-8 bytes of any one character code page 932 maps.
inline constexpr std::size_t kMaxUtf8CharSize = 4;

// The bytes of the Shift_JIS character `bytes` starts with: 1 for ASCII
// (0x20-0x7E) and half-width katakana, 2 for a lead byte followed by a
// trail byte, 0 when the first byte starts no character (a control byte, a
// byte no character starts with, a lead byte without its trail).
std::size_t shiftJisCharacterSize(std::span<const std::uint8_t> bytes);

// Writes the UTF-8 bytes of the one Shift_JIS character in `character` (a
// single byte, or a lead and a trail byte) to `out`. Returns how many, or 0
// when the code page has no such character or `out` has no room for it.
// Not for use from two threads at once.
int shiftJisToUtf8(std::span<const std::uint8_t> character, std::span<char> out);

// Writes `utf8` in Shift_JIS to `out`, as far as it has room: ASCII as it
// is, every other character as code page 932 writes it when that is a
// character of JIS X 0208 (or half-width katakana), which any Shift_JIS
// decoder reads; a character it lacks, and a byte that starts no UTF-8
// character, as '?'. The JIS forms of the characters code page 932 maps
// elsewhere (U+301C WAVE DASH, U+2212 MINUS SIGN...) are taken as its own.
// Returns the bytes written. No character grows, so `out` may be `utf8`
// itself. ASCII text asks nothing of the system.
std::size_t utf8ToShiftJis(std::span<const char> utf8, std::span<char> out);

}  // namespace platform
