// SHA-256 by the x86 SHA extensions (SHA-NI), where the processor has
// them, so that the digests of a report cost little beside its reads;
// the portable rounds elsewhere. The rounds are those of Intel's
// description of the extensions: two rounds an instruction, the state
// held as ABEF and CDGH.
#include <cpuid.h>
#include <immintrin.h>

#include "sha256_blocks.h"

namespace d88cut {

namespace {

// SHA (leaf 7, EBX bit 29), SSSE3 and SSE4.1 (leaf 1, ECX bits 9 and 19).
bool hasShaExtensions() {
  unsigned a = 0;
  unsigned b = 0;
  unsigned c = 0;
  unsigned d = 0;
  if (__get_cpuid(1, &a, &b, &c, &d) == 0 || (c & (1U << 9)) == 0 || (c & (1U << 19)) == 0) {
    return false;
  }
  return __get_cpuid_count(7, 0, &a, &b, &c, &d) != 0 && (b & (1U << 29)) != 0;
}

__attribute__((target("sha,sse4.1,ssse3"))) void blocksByShaExtensions(Sha256State& state, const std::uint8_t* blocks,
                                                                       std::size_t count) {
  // The big-endian words of a block, from its little-endian loads.
  const __m128i byteOrder = _mm_set_epi64x(0x0c0d0e0f08090a0bLL, 0x0405060700010203LL);
  // NOLINTBEGIN(cppcoreguidelines-pro-type-reinterpret-cast): the intrinsics take their operands so
  __m128i cdab = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(&state[0])), 0xB1);
  __m128i efgh = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(&state[4])), 0x1B);
  __m128i abef = _mm_alignr_epi8(cdab, efgh, 8);
  __m128i cdgh = _mm_blend_epi16(efgh, cdab, 0xF0);
  for (std::size_t block = 0; block < count; ++block) {
    const std::uint8_t* in = blocks + 64 * block;
    const __m128i abefBefore = abef;
    const __m128i cdghBefore = cdgh;
    __m128i words[4];
#pragma GCC unroll 16
    for (std::size_t group = 0; group < 16; ++group) {
      __m128i& w = words[group % 4];
      if (group < 4) {
        w = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 16 * group)), byteOrder);
      } else {
        // W[t..t+3] from W[t-16..t-1]: the four groups before it.
        const __m128i& next = words[(group + 1) % 4];
        const __m128i& third = words[(group + 2) % 4];
        const __m128i& last = words[(group + 3) % 4];
        w = _mm_sha256msg2_epu32(_mm_add_epi32(_mm_sha256msg1_epu32(w, next), _mm_alignr_epi8(last, third, 4)), last);
      }
      __m128i k = _mm_add_epi32(w, _mm_load_si128(reinterpret_cast<const __m128i*>(&kSha256RoundConstants[4 * group])));
      cdgh = _mm_sha256rnds2_epu32(cdgh, abef, k);
      k = _mm_shuffle_epi32(k, 0x0E);
      abef = _mm_sha256rnds2_epu32(abef, cdgh, k);
    }
    abef = _mm_add_epi32(abef, abefBefore);
    cdgh = _mm_add_epi32(cdgh, cdghBefore);
  }
  const __m128i feba = _mm_shuffle_epi32(abef, 0x1B);
  const __m128i dchg = _mm_shuffle_epi32(cdgh, 0xB1);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(&state[0]), _mm_blend_epi16(feba, dchg, 0xF0));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(&state[4]), _mm_alignr_epi8(dchg, feba, 8));
  // NOLINTEND(cppcoreguidelines-pro-type-reinterpret-cast)
}

// Whether the processor has them: -1 until asked. (Not a local static,
// whose guard would tie the programs to the C++ runtime library.)
int shaExtensions = -1;

}  // namespace

void sha256Blocks(Sha256State& state, const std::uint8_t* blocks, std::size_t count) {
  if (shaExtensions < 0) {
    shaExtensions = hasShaExtensions() ? 1 : 0;
  }
  if (shaExtensions == 1) {
    blocksByShaExtensions(state, blocks, count);
  } else {
    sha256BlocksPortable(state, blocks, count);
  }
}

}  // namespace d88cut
