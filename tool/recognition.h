// Which disk of the set a disk of an image is, and the rules that follow
// from it: the signature byte on track 2, sector 1, or the disk number the
// user forces; which parts have files; which disks a disk number takes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "d88_reader.h"
#include "set_geometry.h"

namespace d88cut {

enum class DiskPart { none, part1, part2, part3 };

// The parts whose disks have files to cut, in the order of their slots.
inline constexpr std::array<DiskPart, 2> kPlannedParts = {DiskPart::part1, DiskPart::part2};

constexpr bool hasPlan(DiskPart part) { return part == DiskPart::part1 || part == DiskPart::part2; }

// Where a part with a plan lies in kPlannedParts.
constexpr std::size_t planSlot(DiskPart part) { return part == DiskPart::part1 ? 0 : 1; }

// One value for each part with a plan, looked up by the part.
template <class T>
struct ByPlannedPart {
  std::array<T, kPlannedParts.size()> slots{};

  T& operator[](DiskPart part) { return slots[planSlot(part)]; }
  const T& operator[](DiskPart part) const { return slots[planSlot(part)]; }
};

// Whether a run forced to `diskNo` (0: none) handles disk `index` of an
// image: DiskNo 2 and 3 take the first disk only, DiskNo 1 every disk.
constexpr bool takesDisk(int diskNo, int index) { return diskNo <= 1 || index == 0; }

// Makes disk `index` current with the sector numbering of the set's disks.
bool selectSetDisk(d88::D88Reader& reader, int index);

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

// "PART-1" and so on; "not a disk of the set" for none.
const char* partName(DiskPart part);

}  // namespace d88cut
