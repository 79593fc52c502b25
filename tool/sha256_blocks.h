// The compression function of SHA-256 over whole 64-byte blocks: the
// portable one, and the fastest this processor has (its SHA extensions,
// where it has them), picked by CMake per processor family.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace d88cut {

using Sha256State = std::array<std::uint32_t, 8>;

// FIPS 180-4's rounds, in plain C++.
void sha256BlocksPortable(Sha256State& state, const std::uint8_t* blocks, std::size_t count);

// The same result, by the processor's own instructions when it has them
// (sha256_blocks_x86.cpp), else by the portable rounds
// (sha256_blocks_generic.cpp).
void sha256Blocks(Sha256State& state, const std::uint8_t* blocks, std::size_t count);

}  // namespace d88cut
