// The signature test, and a disk made current as the set's disks are read.
#include "recognition.h"

#include <algorithm>

namespace d88cut {

namespace {

constexpr std::uint8_t kPart1Signature = 0xF3;
// A sector of zeros starts with this byte too, so partOf alone cannot tell a blank disk from
// PART-2; Signature::allZero marks that case.
constexpr std::uint8_t kPart2Signature = 0x00;
constexpr std::uint8_t kPart3Signature = 0x8A;

}  // namespace

// The sector range is set even when the selection fails. A false result does not say why: callers
// ask reader.readError().
bool selectSetDisk(d88::D88Reader& reader, int index) {
  const bool selected = reader.selectDisk(index);
  reader.setSectorRange(kFirstSector, kLastSector);
  return selected;
}

Signature readSignature(d88::D88Reader& reader, std::span<std::uint8_t> buffer) {
  const int size = std::min(kSectorSize, static_cast<int>(buffer.size()));
  const d88::SectorRead read = reader.readSectorRecord(kSignatureTrack, kSignatureSector, buffer.data(), size);
  Signature signature;
  signature.sector = {{kSignatureTrack, kSignatureSector}, 0, size, read};
  if (read.fault == d88::SectorFault::readError) {
    signature.readError = read.error;
  }
  // Without a readable signature the buffer holds an earlier read's bytes,
  // which say nothing about this disk.
  if (read.bytes > 0 && !signature.readError) {
    // Only the bytes this read delivered are tested, so after a short read `allZero` speaks for
    // that part alone.
    const auto bytes = buffer.first(static_cast<std::size_t>(read.bytes));
    signature.byte = bytes[0];
    signature.allZero = std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; });
  }
  return signature;
}

// The search ends at the first disk that settles it and leaves that disk current, with `buffer`
// overwritten, so a caller has to select its disk again afterwards.
bool cutTakesDisksOf(d88::D88Reader& reader, std::span<std::uint8_t> buffer, bool implausible,
                     const DiskChoice& choice) {
  if (!implausible || choice.as != DiskPart::none) {
    return true;
  }
  for (int i = 0; i < reader.diskCount(); ++i) {
    if (!selectSetDisk(reader, i) && reader.readError()) {
      return true;
    }
    const Signature signature = readSignature(reader, buffer);
    // No part is forced here, so the byte alone decides; an unreadable signature without a read
    // error counts as none, and the search goes on.
    if (signature.readError || partOf(signature.byte) != DiskPart::none) {
      return true;
    }
  }
  return false;
}

// `signature` is an int so that kNoSignature, -1, stays apart from all byte values and falls to
// the default.
DiskPart partOf(int signature, DiskPart forced) {
  if (forced != DiskPart::none) {
    return forced;
  }
  switch (signature) {
    case kPart1Signature:
      return DiskPart::part1;
    case kPart2Signature:
      return DiskPart::part2;
    case kPart3Signature:
      return DiskPart::part3;
    default:
      return DiskPart::none;
  }
}

const char* partName(DiskPart part) {
  switch (part) {
    case DiskPart::part1:
      return "PART-1";
    case DiskPart::part2:
      return "PART-2";
    case DiskPart::part3:
      return "PART-3";
    case DiskPart::none:
      break;
  }
  return "not a disk of the set";
}

}  // namespace d88cut
