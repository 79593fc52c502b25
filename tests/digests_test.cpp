// SHA-256 against the test vectors of FIPS 180-4's examples, and CRC-32
// against its check value, each fed whole and in pieces that straddle
// the hash's blocks.
#include "digests.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "sha256_blocks.h"

namespace {

std::span<const std::uint8_t> bytesOf(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::string hexOf(d88cut::Sha256& hash) {
  std::array<char, d88cut::kSha256HexSize> hex{};
  return d88cut::toHex(hash.finish(), hex);
}

struct Vector {
  std::string message;
  const char* sha256;
};

const std::vector<Vector>& vectors() {
  static const std::vector<Vector> cases = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrst"
       "u",
       "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
      // 55, 56 and 64 bytes: the padding fits in the last block, just does not, or needs a block of its own.
      {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
      {std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
      {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
  };
  return cases;
}

TEST(Sha256Test, MatchesTheKnownDigests) {
  for (const Vector& v : vectors()) {
    SCOPED_TRACE(v.message.substr(0, 40) + " (" + std::to_string(v.message.size()) + " bytes)");
    d88cut::Sha256 whole;
    whole.add(bytesOf(v.message));
    EXPECT_EQ(hexOf(whole), v.sha256);
    // In pieces of 1, 7, 63, 64 and 65 bytes, so that every carry of a
    // part block is taken.
    for (const std::size_t piece : {1U, 7U, 63U, 64U, 65U}) {
      d88cut::Sha256 pieces;
      const std::span<const std::uint8_t> bytes = bytesOf(v.message);
      for (std::size_t at = 0; at < bytes.size(); at += piece) {
        pieces.add(bytes.subspan(at, std::min(piece, bytes.size() - at)));
      }
      EXPECT_EQ(hexOf(pieces), v.sha256) << "in pieces of " << piece;
    }
  }
}

// The processor's own rounds, where it has them, against the portable
// ones: "abc" as its one padded block, and blocks of every byte value.
TEST(Sha256Test, TheProcessorsRoundsAreThePortableOnes) {
  const d88cut::Sha256State initial = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                       0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
  std::array<std::uint8_t, 64> abc{'a', 'b', 'c', 0x80};
  abc[63] = 24;  // its length in bits
  const d88cut::Sha256State abcDigest = {0xba7816bf, 0x8f01cfea, 0x414140de, 0x5dae2223,
                                         0xb00361a3, 0x96177a9c, 0xb410ff61, 0xf20015ad};
  d88cut::Sha256State portable = initial;
  d88cut::sha256BlocksPortable(portable, abc.data(), 1);
  EXPECT_EQ(portable, abcDigest);
  d88cut::Sha256State native = initial;
  d88cut::sha256Blocks(native, abc.data(), 1);
  EXPECT_EQ(native, abcDigest);

  std::vector<std::uint8_t> blocks(std::size_t{64} * 40);
  std::uint32_t seed = 1;
  for (std::uint8_t& byte : blocks) {
    seed = seed * 1103515245U + 12345U;
    byte = static_cast<std::uint8_t>(seed >> 24);
  }
  for (const std::size_t count : {0U, 1U, 2U, 17U, 40U}) {
    portable = initial;
    native = initial;
    d88cut::sha256BlocksPortable(portable, blocks.data(), count);
    d88cut::sha256Blocks(native, blocks.data(), count);
    EXPECT_EQ(native, portable) << count << " blocks";
  }
}

TEST(Crc32Test, MatchesTheCheckValueWholeAndContinued) {
  EXPECT_EQ(d88cut::crc32(bytesOf("123456789")), 0xCBF43926U);
  EXPECT_EQ(d88cut::crc32(bytesOf("6789"), d88cut::crc32(bytesOf("12345"))), 0xCBF43926U);
  EXPECT_EQ(d88cut::crc32(bytesOf("")), 0U);
  // Every length from 0 to 40 and every split of it, against the CRC
  // bit by bit, as its definition gives it.
  std::vector<std::uint8_t> bytes(40);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    bytes[i] = static_cast<std::uint8_t>(i * 37 + 11);
  }
  for (std::size_t length = 0; length <= bytes.size(); ++length) {
    std::uint32_t bitwise = 0xFFFFFFFFU;
    for (std::size_t i = 0; i < length; ++i) {
      bitwise ^= bytes[i];
      for (int k = 0; k < 8; ++k) {
        bitwise = (bitwise & 1U) != 0 ? (bitwise >> 1) ^ 0xEDB88320U : bitwise >> 1;
      }
    }
    const std::span<const std::uint8_t> all = std::span(bytes).first(length);
    EXPECT_EQ(d88cut::crc32(all), ~bitwise) << length;
    for (std::size_t split = 0; split <= length; ++split) {
      EXPECT_EQ(d88cut::crc32(all.subspan(split), d88cut::crc32(all.first(split))), ~bitwise) << length << " " << split;
    }
  }
  // zlib.crc32(b"The quick brown fox jumps over the lazy dog")
  EXPECT_EQ(d88cut::crc32(bytesOf("The quick brown fox jumps over the lazy dog")), 0x414FA339U);
}

}  // namespace
