// The D88 disk image layout, as far as this reader uses it, and the one
// little-endian decoder every multi-byte field goes through (and the one
// big-endian one).
//
// A D88 file is disks stored back to back, with no file header. A disk is:
//
//   DiskHeader, 688 (0x2B0) bytes
//     0x00  17   name, NUL-terminated when shorter than 17 bytes
//     0x11  10   reserved
//     0x1A   1   write protect (0x00 = writable)
//     0x1B   1   media type (0x00 2D, 0x10 2DD, 0x20 2HD, 0x30 1D, 0x40 1DD)
//     0x1C   4   disk size in bytes, counted from the first header byte;
//                the next disk starts this many bytes further on
//     0x20 656   track table: 164 entries of 4 bytes, entry t the offset of
//                track t's first sector record from the header; 0 = absent
//
//   tracks, each a chain of sector records with no end marker:
//
//   SectorHeader, 16 bytes, followed at once by the sector's data
//     0x00   1   C  cylinder of the sector ID
//     0x01   1   H  head of the sector ID
//     0x02   1   R  sector number of the sector ID
//     0x03   1   N  size code: the nominal size is 128 << N bytes
//     0x04   2   number of sector records in this track
//     0x06   1   density (not read here)
//     0x07   1   deleted-data mark: 0x10 when the sector was written deleted
//     0x08   1   status the dumping controller reported: 0x00 read normally,
//                0x10 deleted data, 0xA0 ID CRC error, 0xB0 data CRC error,
//                0xE0 no address mark, 0xF0 no data mark
//     0x09   5   reserved
//     0x0E   2   number of data bytes that follow this header
//
// Track index t is cylinder * 2 + head. All integers are little-endian.
#pragma once

#include <cstddef>
#include <cstdint>

namespace d88 {

inline constexpr int kMaxDisks = 64;
inline constexpr int kTrackCount = 164;

// DiskHeader
inline constexpr std::size_t kDiskHeaderSize = 0x2B0;
inline constexpr std::size_t kDiskNameOffset = 0x00;
inline constexpr std::size_t kDiskNameFieldSize = 17;
inline constexpr std::size_t kDiskNameLength = 16;  // the 17th byte is never part of the name
inline constexpr std::size_t kWriteProtectOffset = 0x1A;
inline constexpr std::size_t kMediaTypeOffset = 0x1B;
inline constexpr std::size_t kDiskSizeOffset = 0x1C;
inline constexpr std::size_t kTrackTableOffset = 0x20;
inline constexpr std::size_t kTrackEntrySize = 4;

// SectorHeader
inline constexpr std::size_t kSectorHeaderSize = 16;
inline constexpr std::size_t kSectorCOffset = 0;
inline constexpr std::size_t kSectorHOffset = 1;
inline constexpr std::size_t kSectorROffset = 2;
inline constexpr std::size_t kSectorNOffset = 3;
inline constexpr std::size_t kRecordCountOffset = 4;
inline constexpr std::size_t kDeletedMarkOffset = 7;
inline constexpr std::size_t kStatusOffset = 8;
inline constexpr std::size_t kDataSizeOffset = 14;

// A sector ID (C, H, R, N) is four bytes, in header order.
inline constexpr std::size_t kSectorIdSize = 4;

// A sector's ID. As a wanted ID its values may lie outside 0-255 (a run
// steps R and C on past them): such an ID matches no record.
struct SectorId {
  int c = 0;
  int h = 0;
  int r = 0;
  int n = 0;

  friend bool operator==(const SectorId&, const SectorId&) = default;
};

// The ID stored in a record header.
constexpr SectorId sectorIdAt(const std::uint8_t* header) {
  return {header[kSectorCOffset], header[kSectorHOffset], header[kSectorROffset], header[kSectorNOffset]};
}

// Decodes an unsigned little-endian value of `width` bytes (at most 4),
// lowest byte first, whatever the host's byte order.
constexpr std::uint32_t readLittleEndian(const std::uint8_t* bytes, std::size_t width) {
  std::uint32_t value = 0;
  for (std::size_t i = width; i > 0; --i) {
    value = (value << 8) | bytes[i - 1];
  }
  return value;
}

constexpr std::uint16_t readLe16(const std::uint8_t* bytes) {
  return static_cast<std::uint16_t>(readLittleEndian(bytes, 2));
}

constexpr std::uint32_t readLe32(const std::uint8_t* bytes) { return readLittleEndian(bytes, 4); }

// The one big-endian field of the formats read: SCP's flux intervals.
constexpr std::uint16_t readBe16(const std::uint8_t* bytes) {
  return static_cast<std::uint16_t>((bytes[0] << 8) | bytes[1]);
}

}  // namespace d88
