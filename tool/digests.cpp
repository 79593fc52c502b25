// SHA-256 as FIPS 180-4 gives it, and a table-driven CRC-32 (reflected,
// polynomial 0xEDB88320, all ones in and out).
#include "digests.h"

#include <algorithm>
#include <cstring>

namespace d88cut {

namespace {

// clang-format off
constexpr std::array<std::uint32_t, 8> kInitialState = {
    0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19,
};
// clang-format on

constexpr std::uint32_t rotr(std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

// Slicing by eight: table k gives the CRC of a byte followed by k zero
// bytes, so that eight bytes take eight lookups and no loop of their own.
using CrcTables = std::array<std::array<std::uint32_t, 256>, 8>;

constexpr CrcTables makeCrcTables() {
  CrcTables tables{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    // The byte's eight bits leave lowest first, and the polynomial is folded in when a one falls
    // out. For i = 128, seven plain shifts bring c to 1 and the eighth gives 0xEDB88320.
    std::uint32_t c = i;
    for (int k = 0; k < 8; ++k) {
      c = (c & 1U) != 0 ? 0xEDB88320U ^ (c >> 1) : c >> 1;
    }
    tables[0][i] = c;
  }
  for (std::size_t k = 1; k < tables.size(); ++k) {
    for (std::size_t i = 0; i < 256; ++i) {
      // A further zero byte is one step of crc32's bytewise loop with byte 0, so row k follows
      // from row k - 1 and the rows must be filled in ascending order.
      tables[k][i] = (tables[k - 1][i] >> 8) ^ tables[0][tables[k - 1][i] & 0xFFU];
    }
  }
  return tables;
}

constexpr CrcTables kCrcTables = makeCrcTables();

// Four bytes as a little-endian word.
constexpr std::uint32_t littleEndian(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

void compress(Sha256State& state, const std::uint8_t* in) {
  std::array<std::uint32_t, 64> w{};
  for (std::size_t i = 0; i < 16; ++i) {
    // SHA-256 reads its words high byte first. Building them by shifts keeps the result the same
    // on any host.
    w[i] = std::uint32_t{in[4 * i]} << 24 | std::uint32_t{in[4 * i + 1]} << 16 | std::uint32_t{in[4 * i + 2]} << 8 |
           std::uint32_t{in[4 * i + 3]};
  }
  for (std::size_t i = 16; i < 64; ++i) {
    const std::uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
    const std::uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
    w[i] = w[i - 16] + s0 + w[i - 7] + s1;
  }
  std::uint32_t a = state[0];
  std::uint32_t b = state[1];
  std::uint32_t c = state[2];
  std::uint32_t d = state[3];
  std::uint32_t e = state[4];
  std::uint32_t f = state[5];
  std::uint32_t g = state[6];
  std::uint32_t h = state[7];
  for (std::size_t i = 0; i < 64; ++i) {
    const std::uint32_t t1 =
        h + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) + kSha256RoundConstants[i] + w[i];
    const std::uint32_t t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
    // The order matters: a variable must be copied onward before it is overwritten, and e needs
    // the old d, so e is set before d takes c.
    h = g;
    g = f;
    f = e;
    e = d + t1;
    d = c;
    c = b;
    b = a;
    a = t1 + t2;
  }
  state[0] += a;
  state[1] += b;
  state[2] += c;
  state[3] += d;
  state[4] += e;
  state[5] += f;
  state[6] += g;
  state[7] += h;
}

}  // namespace

// The caller provides 64 * count readable bytes; a count of 0 leaves the state as it was.
void sha256BlocksPortable(Sha256State& state, const std::uint8_t* blocks, std::size_t count) {
  for (std::size_t block = 0; block < count; ++block) {
    compress(state, blocks + 64 * block);
  }
}

Sha256::Sha256() : state(kInitialState) {}

// Between calls blockUsed stays below 64. With 50 bytes held, adding 100 takes 14 to fill the
// block, hashes 64 straight from the caller's memory and keeps the last 22.
void Sha256::add(std::span<const std::uint8_t> bytes) {
  length += bytes.size();
  if (blockUsed > 0) {
    const std::size_t taken = std::min(bytes.size(), block.size() - blockUsed);
    std::memcpy(block.data() + blockUsed, bytes.data(), taken);
    blockUsed += taken;
    bytes = bytes.subspan(taken);
    if (blockUsed < block.size()) {
      return;
    }
    sha256Blocks(state, block.data(), 1);
    blockUsed = 0;
  }
  const std::size_t whole = bytes.size() / block.size();
  sha256Blocks(state, bytes.data(), whole);
  bytes = bytes.subspan(whole * block.size());
  if (!bytes.empty()) {
    std::memcpy(block.data(), bytes.data(), bytes.size());
    blockUsed = bytes.size();
  }
}

Sha256Digest Sha256::finish() {
  // Taken before the padding goes through add, which counts its bytes into length too.
  const std::uint64_t bits = length * 8;
  // A one bit, zeros up to 8 bytes short of a block's end, and the length.
  std::array<std::uint8_t, 72> padding{};
  padding[0] = 0x80;
  // The padded message must end on a block's end. With 55 bytes held, zeros is 1 and 9 bytes fill
  // the block; with 56 the length no longer fits, so zeros is 64 and 72 bytes run to the end of a
  // second block.
  const std::size_t zeros = (blockUsed < 56 ? 56 : 120) - blockUsed;
  for (std::size_t i = 0; i < 8; ++i) {
    padding[zeros + i] = static_cast<std::uint8_t>(bits >> (56 - 8 * i));
  }
  // This fills the last block exactly, so add hashes it and state is final when the digest is
  // read.
  add(std::span(padding).first(zeros + 8));
  Sha256Digest digest{};
  for (std::size_t i = 0; i < 32; ++i) {
    digest[i] = static_cast<std::uint8_t>(state[i / 4] >> (24 - 8 * (i % 4)));
  }
  return digest;
}

std::uint32_t crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc) {
  // Inverted here and again on return, so a returned CRC passed back in restores the register and
  // the next piece carries on from it.
  crc = ~crc;
  const CrcTables& t = kCrcTables;
  while (bytes.size() >= 8) {
    // The register is folded into the first four bytes. The first byte has seven more after it and
    // so uses t[7]; the eighth has none and uses t[0].
    const std::uint32_t low = littleEndian(bytes.data()) ^ crc;
    const std::uint32_t high = littleEndian(bytes.data() + 4);
    crc = t[7][low & 0xFFU] ^ t[6][(low >> 8) & 0xFFU] ^ t[5][(low >> 16) & 0xFFU] ^ t[4][low >> 24] ^
          t[3][high & 0xFFU] ^ t[2][(high >> 8) & 0xFFU] ^ t[1][(high >> 16) & 0xFFU] ^ t[0][high >> 24];
    bytes = bytes.subspan(8);
  }
  // The last 0 to 7 bytes, one at a time.
  for (const std::uint8_t byte : bytes) {
    crc = t[0][(crc ^ byte) & 0xFFU] ^ (crc >> 8);
  }
  return ~crc;
}

const char* toHex(const Sha256Digest& digest, std::array<char, kSha256HexSize>& out) {
  constexpr char kDigits[] = "0123456789abcdef";
  for (std::size_t i = 0; i < digest.size(); ++i) {
    out[2 * i] = kDigits[digest[i] >> 4];
    out[2 * i + 1] = kDigits[digest[i] & 0x0F];
  }
  // Index 64, the last of the 65 places.
  out[2 * digest.size()] = '\0';
  return out.data();
}

}  // namespace d88cut
