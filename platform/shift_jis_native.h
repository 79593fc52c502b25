// What shift_jis.cpp asks of each system's code page tables.
#pragma once

#include <cstddef>
#include <span>

namespace platform::native {

// Writes the code page 932 bytes of the one Unicode character `codePoint`
// (not ASCII) to `out`. Returns how many (1 or 2), or 0 when the code page
// lacks it: no best fit, no default character.
std::size_t codePage932Of(char32_t codePoint, std::span<char, 2> out);

}  // namespace platform::native
