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

// The number a user knows disk `index` (counted from 0) of an image by:
// the programs count disks from 1 in every message, report and option.
constexpr int diskNumber(int index) { return index + 1; }

// PART-1, PART-2 or PART-3 for 1, 2 or 3; none for any other number.
constexpr DiskPart partNumbered(int number) {
  return number == 1 ? DiskPart::part1 : number == 2 ? DiskPart::part2 : number == 3 ? DiskPart::part3 : DiskPart::none;
}

// Which disks of an image a run takes, and as what: every disk, or the one
// numbered `disk` (counted from 1, as the programs name disks); each as its
// signature says, or as `as` forces it.
struct DiskChoice {
  int disk = 0;  // 0: every disk
  DiskPart as = DiskPart::none;

  // Whether disk `index` (counted from 0) is taken.
  [[nodiscard]] constexpr bool takes(int index) const { return disk == 0 || index == disk - 1; }
};

// The choice of a DiskNo, 1-3 (0: none): 1 takes every disk as PART-1; 2
// and 3 take the first disk as PART-2 or PART-3.
constexpr DiskChoice choiceOfDiskNo(int diskNo) { return {diskNo == 2 || diskNo == 3 ? 1 : 0, partNumbered(diskNo)}; }

// Makes disk `index` current with the sector numbering of the set's disks.
bool selectSetDisk(d88::D88Reader& reader, int index);

inline constexpr int kNoSignature = -1;

struct Signature {
  int byte = kNoSignature;    // the sector's first byte; kNoSignature when it cannot be read
  platform::Error readError;  // when the image could not be read there
  bool allZero = false;       // the whole sector holds zeros: a blank disk looks like this too
  d88::RunPiece sector;       // the sector's read, and so why it could not be read
};

// Reads the current disk's signature sector into the start of `buffer`.
Signature readSignature(d88::D88Reader& reader, std::span<std::uint8_t> buffer);

// Whether a cut takes the disks of the open image at all, whose look
// (d88::checkLooksLikeD88) is `implausible` when its first disk's size
// fits neither the file nor any disk (a text file, say): such a file only
// when `choice` forces a part, or a disk of it still names a disk of the
// set by its signature or cannot be read. Warnings worked out from the
// bytes of any other such file, as if they were disks, would only mislead.
bool cutTakesDisksOf(d88::D88Reader& reader, std::span<std::uint8_t> buffer, bool implausible,
                     const DiskChoice& choice);

// Which disk of the set a signature byte names, or `forced` when that is a
// part. A disk without a readable signature is recognised only when forced.
DiskPart partOf(int signature, DiskPart forced = DiskPart::none);

// "PART-1" and so on; "not a disk of the set" for none.
const char* partName(DiskPart part);

}  // namespace d88cut
