// The signature test, and the look of a file that is no D88 image.
#include "recognition.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

namespace d88cut {

namespace {

// The signature sector: track 2, ID C 1 H 0 R 1 N 1; its first byte names the disk.
constexpr int kSignatureTrack = 2;
constexpr std::uint8_t kPart1Signature = 0xF3;
constexpr std::uint8_t kPart2Signature = 0x00;
constexpr std::uint8_t kPart3Signature = 0x8A;

// Larger than any floppy disk a D88 image holds (a 2HD disk is about 1.3 MB).
constexpr std::uint32_t kLargestPlausibleDisk = 0x400000;

}  // namespace

Signature readSignature(d88::D88Reader& reader, std::span<std::uint8_t> buffer) {
  const d88::SectorRead read =
      reader.readSectorRecord(kSignatureTrack, kSignatureTrack >> 1, kSignatureTrack & 1, kFirstSector, kSizeCode,
                              buffer.data(), std::min(kSectorSize, static_cast<int>(buffer.size())));
  Signature signature;
  signature.readError = read.fault == d88::SectorFault::readError ? read.error : 0;
  // Without a readable signature the buffer holds an earlier read's bytes,
  // which say nothing about this disk.
  if (read.bytes > 0 && signature.readError == 0) {
    const auto bytes = buffer.first(static_cast<std::size_t>(read.bytes));
    signature.byte = bytes[0];
    signature.allZero = std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; });
  }
  return signature;
}

DiskPart partOf(int signature, int diskNo) {
  switch (diskNo) {
    case 1:
      return DiskPart::part1;
    case 2:
      return DiskPart::part2;
    case 3:
      return DiskPart::part3;
    default:
      break;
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

bool notD88(d88::D88Reader& reader, std::span<char> why) {
  const std::int64_t fileSize = reader.fileSize();
  if (reader.diskCount() == 0 || !reader.selectDisk(0)) {
    std::snprintf(why.data(), why.size(), "%" PRId64 " bytes are fewer than a disk header's %zu", fileSize,
                  d88::kDiskHeaderSize);
    return true;
  }
  const std::uint32_t size = reader.currentDiskSize();
  const bool plausible = size >= d88::kDiskHeaderSize && size <= kLargestPlausibleDisk;
  bool outside = false;
  int track = 0;
  for (; track < d88::kTrackCount && !outside; ++track) {
    outside = reader.trackOffset(track) != 0 && reader.trackOffset(track) >= fileSize;
  }
  reader.selectDisk(-1);
  if (size != fileSize && !plausible) {
    std::snprintf(why.data(), why.size(),
                  "its first disk size, %" PRIu32 ", fits neither the file (%" PRId64 " bytes) nor any disk", size,
                  fileSize);
    return true;
  }
  if (outside) {
    std::snprintf(why.data(), why.size(), "its track table points outside the file (track %d)", track - 1);
    return true;
  }
  return false;
}

}  // namespace d88cut
