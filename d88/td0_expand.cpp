// A Teledisk image with advanced compression made plain: everything after
// its 12-byte header is coded as the LZHUF program codes a file. A ring of
// 4,096 bytes, first all spaces, holds what was decoded; each symbol, read
// by an adaptive Huffman code over 314 symbols, is a byte (0-255) or a copy
// of 3-60 bytes from the ring, whose distance back follows in a fixed code
// for its upper 6 bits and 6 plain bits. Bits are read highest first; past
// the last byte there are none, and the expansion ends.
#include <algorithm>
#include <array>

#include "image_formats.h"

namespace d88 {

namespace {

constexpr std::size_t kHeaderSize = 12;

constexpr int kRingSize = 4096;
constexpr int kLongestCopy = 60;
constexpr int kShortestCopy = 3;                                  // a copy is longer than the threshold, 2
constexpr int kSymbols = 256 + kLongestCopy - kShortestCopy + 1;  // 314
constexpr int kNodes = kSymbols * 2 - 1;                          // 627
constexpr int kRoot = kNodes - 1;
constexpr std::uint16_t kMostFrequent = 0x8000;

// The fixed code of a distance's upper 6 bits, by how many of them each
// code length takes: 1 value has 3 bits, 3 have 4, 8 have 5, 12 have 6,
// 24 have 7 and 16 have 8. Indexed by the next 8 bits of the input: the
// value and the code's length.
struct PositionCode {
  std::array<std::uint8_t, 256> upper{};
  std::array<std::uint8_t, 256> length{};
};

constexpr PositionCode makePositionCode() {
  constexpr std::array<int, 6> kValuesOfLength = {1, 3, 8, 12, 24, 16};  // lengths 3-8
  PositionCode code;
  int entry = 0;
  int value = 0;
  for (int i = 0; i < 6; ++i) {
    const int bits = i + 3;
    for (int v = 0; v < kValuesOfLength[static_cast<std::size_t>(i)]; ++v, ++value) {
      for (int e = 0; e < 1 << (8 - bits); ++e, ++entry) {
        code.upper[static_cast<std::size_t>(entry)] = static_cast<std::uint8_t>(value);
        code.length[static_cast<std::size_t>(entry)] = static_cast<std::uint8_t>(bits);
      }
    }
  }
  return code;
}

constexpr PositionCode kPositionCode = makePositionCode();

class BitInput {
 public:
  explicit BitInput(std::span<const std::uint8_t> bytes) : bytes(bytes) {}

  // The next bit; false past the last byte.
  bool bit(int& value) {
    if (next >= bytes.size() * 8) {
      return false;
    }
    value = (bytes[next / 8] >> (7 - next % 8)) & 1;
    ++next;
    return true;
  }

  bool bits(int count, int& value) {
    value = 0;
    for (int i = 0; i < count; ++i) {
      int b = 0;
      if (!bit(b)) {
        return false;
      }
      value = (value << 1) | b;
    }
    return true;
  }

 private:
  std::span<const std::uint8_t> bytes;
  std::size_t next = 0;
};

// The adaptive Huffman tree: leaves kNodes.. stand for the symbols; son of
// an inner node is its first child (the second is son + 1).
class AdaptiveTree {
 public:
  AdaptiveTree() {
    for (int i = 0; i < kSymbols; ++i) {
      freq[at(i)] = 1;
      son[at(i)] = i + kNodes;
      parent[at(i + kNodes)] = i;
    }
    for (int i = 0, j = kSymbols; j <= kRoot; i += 2, ++j) {
      freq[at(j)] = static_cast<std::uint16_t>(freq[at(i)] + freq[at(i + 1)]);
      son[at(j)] = i;
      parent[at(i)] = parent[at(i + 1)] = j;
    }
    freq[at(kNodes)] = 0xFFFF;
    parent[at(kRoot)] = 0;
  }

  // The next symbol; false when the bits run out first.
  bool decode(BitInput& input, int& symbol) {
    int node = son[at(kRoot)];
    while (node < kNodes) {
      int b = 0;
      if (!input.bit(b)) {
        return false;
      }
      node = son[at(node + b)];
    }
    symbol = node - kNodes;
    update(symbol);
    return true;
  }

 private:
  static std::size_t at(int node) { return static_cast<std::size_t>(node); }

  // Halves the counts and builds the tree anew, when the root's reaches
  // its limit.
  void rebuild() {
    int j = 0;
    for (int i = 0; i < kNodes; ++i) {
      if (son[at(i)] >= kNodes) {
        freq[at(j)] = static_cast<std::uint16_t>((freq[at(i)] + 1) / 2);
        son[at(j)] = son[at(i)];
        ++j;
      }
    }
    for (int i = 0, k = kSymbols; k < kNodes; i += 2, ++k) {
      const auto f = static_cast<std::uint16_t>(freq[at(i)] + freq[at(i + 1)]);
      int place = k - 1;
      while (f < freq[at(place)]) {
        --place;
      }
      ++place;
      std::copy_backward(freq.begin() + place, freq.begin() + k, freq.begin() + k + 1);
      freq[at(place)] = f;
      std::copy_backward(son.begin() + place, son.begin() + k, son.begin() + k + 1);
      son[at(place)] = i;
    }
    for (int i = 0; i < kNodes; ++i) {
      const int k = son[at(i)];
      parent[at(k)] = i;
      if (k < kNodes) {
        parent[at(k + 1)] = i;
      }
    }
  }

  // Counts the symbol once more, keeping the nodes in order of count.
  void update(int symbol) {
    if (freq[at(kRoot)] == kMostFrequent) {
      rebuild();
    }
    int node = parent[at(symbol + kNodes)];
    do {
      const auto count = static_cast<std::uint16_t>(++freq[at(node)]);
      int swap = node + 1;
      if (count > freq[at(swap)]) {
        while (count > freq[at(++swap)]) {
        }
        --swap;
        freq[at(node)] = freq[at(swap)];
        freq[at(swap)] = count;
        const int mine = son[at(node)];
        parent[at(mine)] = swap;
        if (mine < kNodes) {
          parent[at(mine + 1)] = swap;
        }
        const int theirs = son[at(swap)];
        son[at(swap)] = mine;
        parent[at(theirs)] = node;
        if (theirs < kNodes) {
          parent[at(theirs + 1)] = node;
        }
        son[at(node)] = theirs;
        node = swap;
      }
      node = parent[at(node)];
    } while (node != 0);
  }

  // One more count than nodes: freq[kNodes] stops the search in update.
  std::array<std::uint16_t, kNodes + 1> freq{};
  std::array<int, kNodes + kSymbols> parent{};
  std::array<int, kNodes> son{};
};

}  // namespace

std::size_t expandTd0(std::span<const std::uint8_t> image, std::span<std::uint8_t> out) {
  const std::size_t header = std::min({kHeaderSize, image.size(), out.size()});
  std::copy_n(image.data(), header, out.data());
  std::size_t written = header;
  if (header < kHeaderSize) {
    return written;
  }
  BitInput input(image.subspan(kHeaderSize));
  AdaptiveTree tree;
  std::array<std::uint8_t, kRingSize> ring{};
  ring.fill(' ');
  int r = kRingSize - kLongestCopy;
  auto put = [&](std::uint8_t byte) {
    ring[static_cast<std::size_t>(r)] = byte;
    r = (r + 1) & (kRingSize - 1);
    out[written++] = byte;
  };
  int symbol = 0;
  while (written < out.size() && tree.decode(input, symbol)) {
    if (symbol < 256) {
      put(static_cast<std::uint8_t>(symbol));
      continue;
    }
    int first = 0;
    if (!input.bits(8, first)) {
      break;
    }
    const auto index = static_cast<std::size_t>(first);
    int low = 0;
    if (!input.bits(kPositionCode.length[index] - 2, low)) {
      break;
    }
    // The 8 bits read first and those after them, of which the last 6 are
    // the distance's lower bits.
    const int lower = ((first << (kPositionCode.length[index] - 2)) | low) & 0x3F;
    const int distance = (kPositionCode.upper[index] << 6) | lower;
    int from = (r - distance - 1) & (kRingSize - 1);
    const int length = symbol - 256 + kShortestCopy;
    for (int i = 0; i < length && written < out.size(); ++i) {
      put(ring[static_cast<std::size_t>(from)]);
      from = (from + 1) & (kRingSize - 1);
    }
  }
  return written;
}

}  // namespace d88
