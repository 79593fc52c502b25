// The tests' own LZHUF coder, for Teledisk's advanced compression: the
// same adaptive Huffman model a decoder keeps, fed the symbols of a plain
// LZSS match search (one candidate a 3-byte prefix, at most 4,036 back).
#include <array>
#include <unordered_map>
#include <vector>

#include "image_writers.h"

namespace fixture {

namespace {

constexpr int kRing = 4096;
constexpr int kLongest = 60;
constexpr int kSymbols = 256 + kLongest - 2;  // 314: bytes, then copies of 3-60
constexpr int kNodes = 2 * kSymbols - 1;
constexpr int kRoot = kNodes - 1;

// An array indexed by the model's int node numbers.
template <class T, int Size>
class Nodes {
 public:
  T& operator[](int at) { return items[static_cast<std::size_t>(at)]; }

 private:
  std::array<T, Size> items{};
};

class BitOutput {
 public:
  void put(unsigned value, int count) {
    for (int i = count - 1; i >= 0; --i) {
      current = static_cast<std::uint8_t>((static_cast<unsigned>(current) << 1U) |
                                          ((value >> static_cast<unsigned>(i)) & 1U));
      if (++filled == 8) {
        bytes.push_back(current);
        filled = 0;
        current = 0;
      }
    }
  }
  Bytes finish() {
    if (filled > 0) {
      bytes.push_back(static_cast<std::uint8_t>(current << (8 - filled)));
    }
    return bytes;
  }

 private:
  Bytes bytes;
  std::uint8_t current = 0;
  int filled = 0;
};

// The model, node for node as a decoder keeps it: kept in order of count,
// each inner node's children at son and son + 1, leaves at kNodes + symbol.
class Model {
 public:
  Model() {
    for (int i = 0; i < kSymbols; ++i) {
      freq[i] = 1;
      son[i] = i + kNodes;
      parent[i + kNodes] = i;
    }
    for (int i = 0, j = kSymbols; j <= kRoot; i += 2, ++j) {
      freq[j] = freq[i] + freq[i + 1];
      son[j] = i;
      parent[i] = parent[i + 1] = j;
    }
    freq[kNodes] = 0xFFFF;
    parent[kRoot] = 0;
  }

  void encode(int symbol, BitOutput& out) {
    std::vector<int> bits;
    for (int node = parent[symbol + kNodes]; node != kRoot; node = parent[node]) {
      bits.push_back(node - son[parent[node]]);
    }
    for (auto bit = bits.rbegin(); bit != bits.rend(); ++bit) {
      out.put(static_cast<unsigned>(*bit), 1);
    }
    count(symbol);
  }

 private:
  void rebuild() {
    int j = 0;
    for (int i = 0; i < kNodes; ++i) {
      if (son[i] >= kNodes) {
        freq[j] = (freq[i] + 1) / 2;
        son[j] = son[i];
        ++j;
      }
    }
    for (int i = 0, k = kSymbols; k < kNodes; i += 2, ++k) {
      const unsigned f = freq[i] + freq[i + 1];
      int at = k;
      while (at > 0 && f < freq[at - 1]) {
        freq[at] = freq[at - 1];
        son[at] = son[at - 1];
        --at;
      }
      freq[at] = f;
      son[at] = i;
    }
    for (int i = 0; i < kNodes; ++i) {
      const int k = son[i];
      parent[k] = i;
      if (k < kNodes) {
        parent[k + 1] = i;
      }
    }
  }

  void count(int symbol) {
    if (freq[kRoot] == 0x8000) {
      rebuild();
    }
    int node = parent[symbol + kNodes];
    do {
      const unsigned n = ++freq[node];
      int other = node + 1;
      if (n > freq[other]) {
        while (n > freq[other + 1]) {
          ++other;
        }
        freq[node] = freq[other];
        freq[other] = n;
        const int a = son[node];
        const int b = son[other];
        son[other] = a;
        parent[a] = other;
        if (a < kNodes) {
          parent[a + 1] = other;
        }
        son[node] = b;
        parent[b] = node;
        if (b < kNodes) {
          parent[b + 1] = node;
        }
        node = other;
      }
      node = parent[node];
    } while (node != 0);
  }

  Nodes<unsigned, kNodes + 1> freq;
  Nodes<int, kNodes + kSymbols> parent;
  Nodes<int, kNodes> son;
};

// The fixed code of a distance's upper 6 bits: value v has the length of
// its group (1 value of 3 bits, 3 of 4, 8 of 5, 12 of 6, 24 of 7, 16 of 8),
// the codes counting up from 0 through the groups.
void putDistance(int distance, BitOutput& out) {
  const int upper = distance >> 6;
  constexpr std::array<int, 6> kGroup = {1, 3, 8, 12, 24, 16};
  int first = 0;  // the group's first value
  int code = 0;   // its code, as the top bits of an 8-bit index
  for (int g = 0, length = 3; g < 6; ++g, ++length) {
    if (upper < first + kGroup[static_cast<std::size_t>(g)]) {
      const int index = code + ((upper - first) << (8 - length));
      out.put(static_cast<unsigned>(index >> (8 - length)), length);
      break;
    }
    code += kGroup[static_cast<std::size_t>(g)] << (8 - length);
    first += kGroup[static_cast<std::size_t>(g)];
  }
  out.put(static_cast<unsigned>(distance & 0x3F), 6);
}

}  // namespace

Bytes lzhufCompress(const Bytes& bytes) {
  Model model;
  BitOutput out;
  std::unordered_map<std::uint32_t, std::size_t> last;  // a 3-byte prefix's latest place
  auto key = [&](std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16));
  };
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::size_t length = 0;
    std::size_t from = 0;
    if (at + 3 <= bytes.size()) {
      if (const auto found = last.find(key(at)); found != last.end() && at - found->second <= kRing - kLongest) {
        from = found->second;
        while (length < kLongest && at + length < bytes.size() && bytes[from + length] == bytes[at + length]) {
          ++length;
        }
      }
    }
    const std::size_t step = length >= 3 ? length : 1;
    if (length >= 3) {
      model.encode(static_cast<int>(256 + length - 3), out);
      putDistance(static_cast<int>(at - from - 1), out);
    } else {
      model.encode(bytes[at], out);
    }
    for (std::size_t i = 0; i < step; ++i, ++at) {
      if (at + 3 <= bytes.size()) {
        last[key(at)] = at;
      }
    }
  }
  return out.finish();
}

}  // namespace fixture
