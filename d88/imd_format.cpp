// An ImageDisk (IMD) image: a text header, then each track with the
// sectors it holds.
//
//   "IMD " and a text (the version, a date, a comment), ended by 0x1A
//   per track:
//     0x00  1   mode: the data rate and density, 0-5 (0-2 FM, 3-5 MFM;
//               0 and 3 at 500 kbps)
//     0x01  1   cylinder
//     0x02  1   head (bit 0); bit 7: a cylinder map follows, bit 6: a head
//               map follows
//     0x03  1   sector count S
//     0x04  1   size code: 128 << code bytes a sector, 0-6; 0xFF: a table of
//               S 2-byte sizes follows the maps
//     S bytes   the sector numbering map (R of each sector, in stored order)
//     S bytes   the cylinder map (C of each sector), when flagged
//     S bytes   the head map (H of each sector), when flagged
//     2S bytes  the size table, little-endian, when the size code is 0xFF
//     S data records, each a type byte and what it gives:
//       0 unavailable: nothing
//       1 normal, 3 deleted, 5 read with a data error, 7 deleted with an
//         error: the sector's bytes
//       2, 4, 6, 8: as 1, 3, 5, 7, but one byte that fills the sector
//
// C and H of a sector are the track's unless a map gives them; the track
// index is cylinder * 2 + head.
#include "byte_cursor.h"
#include "image_formats.h"

namespace d88 {

namespace {

constexpr std::uint8_t kHeaderEnd = 0x1A;

constexpr std::size_t kTrackHeaderSize = 5;
constexpr std::size_t kModeOffset = 0;
constexpr std::size_t kCylinderOffset = 1;
constexpr std::size_t kHeadOffset = 2;
constexpr std::size_t kSectorCountOffset = 3;
constexpr std::size_t kSizeCodeOffset = 4;

constexpr std::uint8_t kLastMode = 5;
constexpr std::uint8_t kCylinderMapFlag = 0x80;
constexpr std::uint8_t kHeadMapFlag = 0x40;
constexpr std::uint8_t kHeadMask = 0x01;
constexpr std::uint8_t kLargestSizeCode = 6;
constexpr std::uint8_t kSizeTableCode = 0xFF;
constexpr std::size_t kSizeEntrySize = 2;

constexpr std::uint8_t kLastRecordType = 8;
constexpr std::uint8_t kMedia2D = 0x00;
constexpr std::uint8_t kMedia2HD = 0x20;

// The size code of `size` bytes; -1 when no code names it.
int sizeCodeOf(std::uint32_t size) {
  for (int code = 0; code <= kLargestSizeCode; ++code) {
    if (size == (std::uint32_t{128} << code)) {
      return code;
    }
  }
  return -1;
}

// The records of one track, after its header; false when the image is
// damaged there.
bool readSectors(ByteCursor& cursor, const std::uint8_t* header, DiskBuilder& disk) {
  const std::uint8_t count = header[kSectorCountOffset];
  const std::uint8_t headByte = header[kHeadOffset];
  const std::uint8_t sizeCode = header[kSizeCodeOffset];
  // Begun first, so that damage in its maps counts the sectors it claims.
  const int track = header[kCylinderOffset] * 2 + (headByte & kHeadMask);
  disk.beginTrack(track, count, sizeCode == kSizeTableCode ? 0 : 128 << sizeCode);
  const std::uint8_t* numbers = cursor.take(count);
  const std::uint8_t* cylinders = (headByte & kCylinderMapFlag) != 0 ? cursor.take(count) : header + kCylinderOffset;
  const std::uint8_t* heads = (headByte & kHeadMapFlag) != 0 ? cursor.take(count) : nullptr;
  const std::uint8_t* sizes = sizeCode == kSizeTableCode ? cursor.take(count * kSizeEntrySize) : nullptr;
  if (numbers == nullptr || cylinders == nullptr || ((headByte & kHeadMapFlag) != 0 && heads == nullptr) ||
      (sizeCode == kSizeTableCode && sizes == nullptr)) {
    return false;
  }
  const bool cylinderMap = (headByte & kCylinderMapFlag) != 0;
  for (int s = 0; s < count; ++s) {
    const auto at = static_cast<std::size_t>(s);
    const std::uint32_t size =
        sizes != nullptr ? readLe16(sizes + at * kSizeEntrySize) : std::uint32_t{128} << sizeCode;
    const int code = sizeCodeOf(size);
    std::uint8_t type = 0;
    if (code < 0 || !cursor.takeByte(type) || type > kLastRecordType) {
      return false;
    }
    if (type == 0) {
      disk.skipSector();
      continue;
    }
    const bool compressed = type % 2 == 0;
    const int kind = (type - 1) / 2;  // 0 normal, 1 deleted, 2 data error, 3 deleted with an error
    const std::uint8_t* data = cursor.take(compressed ? 1 : size);
    if (data == nullptr) {
      return false;
    }
    const SectorId id{cylinderMap ? cylinders[at] : header[kCylinderOffset],
                      heads != nullptr ? heads[at] : (headByte & kHeadMask), numbers[at], code};
    const RecordMarks marks = marksOf(kind % 2 == 1, kind >= 2);
    if (!disk.addRecord(id, marks, compressed ? nullptr : data, static_cast<int>(size), data[0])) {
      return true;  // no room: the builder counts it as damage
    }
  }
  return true;
}

}  // namespace

std::uint8_t decodeImd(std::span<const std::uint8_t> image, DiskBuilder& disk) {
  ByteCursor cursor(image);
  std::uint8_t byte = 0;
  while (cursor.takeByte(byte) && byte != kHeaderEnd) {
  }
  if (byte != kHeaderEnd) {
    disk.damaged();
    return kMedia2D;
  }
  bool highRate = false;
  while (cursor.left() > 0 && !disk.isDamaged()) {
    const std::uint8_t* header = cursor.take(kTrackHeaderSize);
    if (header == nullptr) {
      disk.damaged();
      break;
    }
    if (header[kModeOffset] > kLastMode ||
        (header[kHeadOffset] & ~(kCylinderMapFlag | kHeadMapFlag | kHeadMask)) != 0 ||
        (header[kSizeCodeOffset] > kLargestSizeCode && header[kSizeCodeOffset] != kSizeTableCode)) {
      // The track it names, with the sectors it claims, is where the image
      // is damaged.
      const std::uint8_t code = header[kSizeCodeOffset];
      disk.beginTrack(header[kCylinderOffset] * 2 + (header[kHeadOffset] & kHeadMask), header[kSectorCountOffset],
                      code <= kLargestSizeCode ? 128 << code : 0);
      disk.damaged();
      break;
    }
    highRate = highRate || header[kModeOffset] == 0 || header[kModeOffset] == 3;
    if (!readSectors(cursor, header, disk)) {
      disk.damaged();
    }
  }
  return highRate ? kMedia2HD : kMedia2D;
}

}  // namespace d88
