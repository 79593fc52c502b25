// How d88info shows text that comes from an image or the command line, so
// that its report stays UTF-8 text whatever bytes a name holds.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "d88_format.h"

namespace d88info {

// Room for a quoted name: every byte of the longest name as \xNN, which
// is also more than any of its characters takes as UTF-8, the quotes and a
// NUL.
inline constexpr std::size_t kQuotedNameSize = d88::kDiskNameLength * 4 + 3;

// A disk name as d88info shows it, as UTF-8 in double quotes: printable
// ASCII as it is, but " and \ escaped as \" and \\; other bytes decoded as
// Shift_JIS, most Japanese disks' names being written in it; and each byte
// that does not decode (a control byte, a lead byte without its trail, a
// pair the code page lacks) as \xNN. At most kDiskNameLength bytes are
// shown. NUL-terminated.
std::array<char, kQuotedNameSize> quoteName(std::string_view name);

// The columns UTF-8 text takes on a terminal: two for a character of three
// or four bytes (the CJK ones among them, which are wide), one for any other.
int columnsOf(std::string_view text);

}  // namespace d88info
