// SHA-256 (FIPS 180-4) and CRC-32 (the one of zip, gzip and PNG) of the
// bytes a cut writes, so that d88info can say what each file will hold;
// written here so that the programs still need only the C library.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "sha256_blocks.h"

namespace d88cut {

using Sha256Digest = std::array<std::uint8_t, 32>;

// A SHA-256 of bytes given in any number of pieces.
class Sha256 {
 public:
  Sha256();
  void add(std::span<const std::uint8_t> bytes);
  // The digest of all the bytes added; the hash is then spent.
  [[nodiscard]] Sha256Digest finish();

 private:
  Sha256State state;
  std::array<std::uint8_t, 64> block{};
  std::size_t blockUsed = 0;
  std::uint64_t length = 0;  // in bytes
};

// The CRC-32 of `bytes`, continuing the CRC `crc` of the bytes before
// them (0 for none).
std::uint32_t crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc = 0);

// Room for a digest as lowercase hex digits, with a NUL.
inline constexpr std::size_t kSha256HexSize = 65;

// `digest` as 64 lowercase hex digits; returns out.data().
const char* toHex(const Sha256Digest& digest, std::array<char, kSha256HexSize>& out);

}  // namespace d88cut
