// The report d88info prints for one disk of an image.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>

#include "d88_reader.h"

namespace d88cut {

// Prints disk `index` of the open image to `out`: its place in the file,
// name, media, protection, tracks and sectors, its signature and, for a
// PART-1 or PART-2 disk (or as `as` 1-3 forces it), whether each file of
// its plan can be cut whole; with `sectors`, every track's sector IDs in
// stored order. Reads only; `buffer` takes every sector read. False when
// the image could not be read somewhere on the disk (the report says where).
bool printDisk(std::FILE* out, d88::D88Reader& reader, std::span<std::uint8_t> buffer, int index, int as, bool sectors);

}  // namespace d88cut
