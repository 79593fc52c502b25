// Writing an output file so that it is never left half-written and a good
// file of the same name is replaced only by a complete one.
#pragma once

#include <cstdint>
#include <span>

namespace d88cut {

// Writes `data` as the file `name` in the current directory: into a new
// temporary file first, created exclusively under a name with a random
// part (so that neither a file nor a link left behind by a killed run is
// ever reused or followed, and however many there are, they cannot block
// the write), then moved over `name` once every byte is written and the
// file is closed. Returns 0, or the system's code for the step that failed
// (errno; on Windows the system error code); the temporary file is then
// removed and an existing `name` is left as it was.
int saveBuffer(const char* name, std::span<const std::uint8_t> data);

// The system's own words, in UTF-8, for a code saveBuffer returned, in
// `text` (cut to fit). Returns text.data().
const char* describeSaveError(int error, std::span<char> text);

}  // namespace d88cut
