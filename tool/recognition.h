// Which disk of the set a disk of an image is: the signature byte on
// track 2, sector 1, or the disk number the user forces.
#pragma once

#include <cstdint>
#include <span>

#include "d88_reader.h"

namespace d88cut {

// Every track numbers its sectors 1-16; a run steps from 16 to the next track.
inline constexpr int kFirstSector = 1;
inline constexpr int kLastSector = 16;
// Every sector of the set is 256 bytes (size code 1).
inline constexpr int kSizeCode = 1;
inline constexpr int kSectorSize = 256;

enum class DiskPart { none, part1, part2, part3 };

inline constexpr int kNoSignature = -1;

struct Signature {
  int byte = kNoSignature;  // the sector's first byte; kNoSignature when it cannot be read
  int readError = 0;        // errno when the image could not be read there
  bool allZero = false;     // the whole sector holds zeros: a blank disk looks like this too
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

// Why the open image does not look like D88 at all (too short for a disk
// header, a first size field that fits neither the file nor any disk, a
// first track table that points outside the file), written to `why`;
// false when it does look like one. Leaves no disk current.
bool notD88(d88::D88Reader& reader, std::span<char> why);

}  // namespace d88cut
