// What shift_jis.cpp asks of each system's code page tables.
#pragma once

#include <cstddef>
#include <span>

#include "shift_jis.h"

namespace platform::native {

// Writes the code page 932 bytes of the one Unicode character `codePoint`
// (not ASCII) to `out`. Returns how many (1 or 2), or 0 when the code page
// lacks it: no best fit, no default character.
std::size_t codePage932Of(char32_t codePoint, std::span<char, 2> out);

// Writes the UTF-8 bytes of the one code page 932 character `character`
// (1 or 2 bytes, a copy the call may use up) to `utf8`. Returns how many,
// or 0 when the code page has no such character.
std::size_t utf8OfCodePage932(std::span<char> character, std::span<char, kMaxUtf8CharSize> utf8);

}  // namespace platform::native
