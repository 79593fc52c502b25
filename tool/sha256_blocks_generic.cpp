// SHA-256 on a processor without instructions of its own for it.
#include "sha256_blocks.h"

namespace d88cut {

void sha256Blocks(Sha256State& state, const std::uint8_t* blocks, std::size_t count) {
  sha256BlocksPortable(state, blocks, count);
}

}  // namespace d88cut
