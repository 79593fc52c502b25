// Writing an output file so that it is never left half-written and a good
// file of the same name is replaced only by a complete one.
#pragma once

#include <cstdint>
#include <span>

#include "system_error.h"

namespace platform {

// The random parts of a run's temporary file names: a sequence drawn from
// one seed, so that a run asks the system for randomness once. A test
// gives its own seed to know the names.
class TemporaryNames {
 public:
  explicit TemporaryNames(std::uint64_t seed) : state(seed) {}
  // The next random part, 48 bits.
  std::uint64_t next();

 private:
  std::uint64_t state;
};

// A seed from the system's random source; should it have none to give,
// the process and the clock still differ from run to run.
std::uint64_t systemRandomSeed();

// Writes `data` as the file `name` in the current directory: into a new
// temporary file first, `.NAME.d88cut-` and a random part from `names`,
// created exclusively (so that neither a file nor a link left behind by a
// killed run is ever reused or followed, and however many there are, they
// cannot block the write), then moved over `name` once every byte is
// written and the file is closed. Returns the failure of the step that
// failed; the temporary file is then removed and an existing `name` is left
// as it was.
Error saveBuffer(const char* name, std::span<const std::uint8_t> data, TemporaryNames& names);

}  // namespace platform
