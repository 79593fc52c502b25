// Writing an output file so that it is never left half-written and a good
// file of the same name is replaced only by a complete one.
#pragma once

#include <cstdint>
#include <span>

namespace d88cut {

// Writes `data` as the file `name` in the current directory: into a new
// temporary file first, renamed over `name` once every byte is written and
// the file is closed. Returns 0, or the errno of the step that failed; the
// temporary file is then removed and an existing `name` is left as it was.
int saveBuffer(const char* name, std::span<const std::uint8_t> data);

}  // namespace d88cut
