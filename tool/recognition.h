// Which disk of the set a disk of an image is: the signature byte on
// track 2, sector 1, or the disk number the user forces.
#pragma once

#include <cstdint>
#include <span>

#include "d88_reader.h"
#include "set_geometry.h"

namespace d88cut {

enum class DiskPart { none, part1, part2, part3 };

inline constexpr int kNoSignature = -1;

struct Signature {
  int byte = kNoSignature;    // the sector's first byte; kNoSignature when it cannot be read
  platform::Error readError;  // when the image could not be read there
  bool allZero = false;       // the whole sector holds zeros: a blank disk looks like this too
};

// Reads the current disk's signature sector into the start of `buffer`.
Signature readSignature(d88::D88Reader& reader, std::span<std::uint8_t> buffer);

// Which disk of the set a signature byte names, or as `diskNo` 1-3 forces
// it (0: by the byte). A disk without a readable signature is recognised
// only when forced.
DiskPart partOf(int signature, int diskNo);

inline DiskPart recogniseDisk(d88::D88Reader& reader, std::span<std::uint8_t> buffer, int diskNo) {
  return partOf(readSignature(reader, buffer).byte, diskNo);
}

// "PART-1" and so on; "not a disk of the set" for none.
const char* partName(DiskPart part);

}  // namespace d88cut
