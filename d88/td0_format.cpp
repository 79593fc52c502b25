// A Teledisk (TD0) image, plain: a header, an optional comment, then each
// track with its sectors, to a track that ends the image. (One with
// advanced compression is made plain first: expandTd0.)
//
//   header, 12 bytes
//     0x00  2   "TD" (plain) or "td" (advanced compression after the header)
//     0x02  6   volume sequence, check signature, version, data rate,
//               drive type (not read here)
//     0x07  1   stepping; bit 7: a comment block follows the header
//     0x08  2   DOS allocation flag, sides (not read here)
//     0x0A  2   CRC of bytes 0x00-0x09
//   comment block, when flagged: 10 bytes, then its text
//     0x00  2   CRC of bytes 0x02-0x09 and the text
//     0x02  2   length of the text
//     0x04  6   date and time (not read here)
//   track header, 4 bytes; a sector count of 0xFF ends the image (and may
//   be the image's last byte)
//     0x00  1   sector count
//     0x01  1   cylinder
//     0x02  1   head (bit 0; bit 7 marks FM)
//     0x03  1   low byte of the CRC of bytes 0x00-0x02
//   sector header, 6 bytes
//     0x00  4   C, H, R, N of the sector's ID
//     0x04  1   flags: 0x02 read with a data error, 0x04 deleted data,
//               0x10 and 0x20 no data block follows
//     0x05  1   low byte of a CRC of the sector's data (not checked here)
//   data block, unless flagged away
//     0x00  2   bytes that follow: the method byte and the encoded data
//     0x02  1   method: 0 raw; 1 pairs of a 2-byte count and a 2-byte
//               pattern written count times; 2 blocks of run-length code:
//               a byte 0, a length L and L bytes as they are, or a byte
//               K > 0, a count M and 2^K bytes written M times
// All integers are little-endian; CRCs are of polynomial 0xA097 from 0.
#include <algorithm>
#include <array>

#include "byte_cursor.h"
#include "image_formats.h"

namespace d88 {

namespace {

constexpr std::size_t kHeaderSize = 12;
constexpr std::size_t kSteppingOffset = 7;
constexpr std::size_t kHeaderCrcOffset = 10;
constexpr std::uint8_t kCommentFlag = 0x80;

constexpr std::size_t kCommentHeaderSize = 10;
constexpr std::size_t kCommentCrcOffset = 0;
constexpr std::size_t kCommentCheckedOffset = 2;
constexpr std::size_t kCommentLengthOffset = 2;

constexpr std::size_t kTrackHeaderSize = 4;
constexpr std::size_t kTrackSectorsOffset = 0;
constexpr std::size_t kTrackCylinderOffset = 1;
constexpr std::size_t kTrackHeadOffset = 2;
constexpr std::size_t kTrackCrcOffset = 3;
constexpr std::size_t kTrackCheckedSize = 3;
constexpr std::uint8_t kEndOfImage = 0xFF;
constexpr std::uint8_t kHeadMask = 0x01;
constexpr std::uint8_t kFmFlag = 0x80;

constexpr std::size_t kSectorHeaderSize = 6;
constexpr std::size_t kSectorFlagsOffset = 4;
constexpr std::uint8_t kDataErrorFlag = 0x02;
constexpr std::uint8_t kDeletedFlag = 0x04;
constexpr std::uint8_t kNoDataFlags = 0x30;
constexpr std::uint8_t kLargestSizeCode = 6;

constexpr std::size_t kBlockSizeSize = 2;
constexpr std::uint8_t kMethodRaw = 0;
constexpr std::uint8_t kMethodPattern = 1;
constexpr std::uint8_t kMethodRunLength = 2;
constexpr std::size_t kPatternSize = 2;
constexpr std::uint8_t kLargestPatternShift = 13;  // a pattern as long as the largest sector

constexpr std::uint8_t kMedia2D = 0x00;
constexpr int kLargestSector = 128 << kLargestSizeCode;

// Writes `size` bytes of `pattern` `times` times at `out` + `at`; false
// when they run past `room`.
bool repeat(const std::uint8_t* pattern, std::size_t size, std::size_t times, std::uint8_t* out, std::size_t& at,
            std::size_t room) {
  if (size == 0 || times > (room - at) / size) {
    return false;
  }
  for (std::size_t t = 0; t < times; ++t) {
    for (std::size_t i = 0; i < size; ++i) {
      out[at++] = pattern[i];
    }
  }
  return true;
}

// Decodes a data block's `encoded` bytes by `method` into exactly `size`
// bytes of `out`; false when they give any other number or are malformed.
bool decodeData(std::uint8_t method, ByteCursor encoded, std::uint8_t* out, std::size_t size) {
  std::size_t at = 0;
  if (method == kMethodRaw) {
    const std::uint8_t* bytes = encoded.take(size);
    if (bytes == nullptr || encoded.left() != 0) {
      return false;
    }
    std::copy_n(bytes, size, out);
    return true;
  }
  while (encoded.left() > 0) {
    if (method == kMethodPattern) {
      const std::uint8_t* pair = encoded.take(kBlockSizeSize + kPatternSize);
      if (pair == nullptr || !repeat(pair + kBlockSizeSize, kPatternSize, readLe16(pair), out, at, size)) {
        return false;
      }
    } else if (method == kMethodRunLength) {
      std::uint8_t kind = 0;
      std::uint8_t count = 0;
      if (!encoded.takeByte(kind) || !encoded.takeByte(count)) {
        return false;
      }
      if (kind > kLargestPatternShift) {
        return false;
      }
      const std::size_t length = kind == 0 ? count : std::size_t{1} << kind;
      const std::uint8_t* bytes = encoded.take(length);
      if (bytes == nullptr || !repeat(bytes, length, kind == 0 ? 1 : count, out, at, size)) {
        return false;
      }
    } else {
      return false;
    }
  }
  return at == size;
}

// One sector: its header, and its data block unless flagged away; false
// when the image is damaged there.
bool readSector(ByteCursor& cursor, DiskBuilder& disk) {
  const std::uint8_t* header = cursor.take(kSectorHeaderSize);
  if (header == nullptr) {
    return false;
  }
  const SectorId id = sectorIdAt(header);
  const std::uint8_t flags = header[kSectorFlagsOffset];
  if ((flags & kNoDataFlags) != 0) {
    disk.skipSector();
    return true;
  }
  const std::uint8_t* blockSize = cursor.take(kBlockSizeSize);
  if (id.n > kLargestSizeCode || blockSize == nullptr) {
    return false;
  }
  const std::uint8_t* block = cursor.take(readLe16(blockSize));
  if (block == nullptr || readLe16(blockSize) == 0) {
    return false;
  }
  std::array<std::uint8_t, kLargestSector> data{};
  const auto size = static_cast<std::size_t>(128) << id.n;
  if (!decodeData(block[0], ByteCursor({block + 1, readLe16(blockSize) - std::size_t{1}}), data.data(), size)) {
    return false;
  }
  disk.addRecord(id, marksOf((flags & kDeletedFlag) != 0, (flags & kDataErrorFlag) != 0), data.data(),
                 static_cast<int>(size));
  return true;
}

}  // namespace

std::uint16_t td0Crc(std::span<const std::uint8_t> bytes, std::uint16_t crc) {
  constexpr std::uint16_t kPolynomial = 0xA097;
  for (const std::uint8_t byte : bytes) {
    crc = static_cast<std::uint16_t>(crc ^ (byte << 8));
    for (int bit = 0; bit < 8; ++bit) {
      crc = static_cast<std::uint16_t>((crc & 0x8000) != 0 ? (crc << 1) ^ kPolynomial : crc << 1);
    }
  }
  return crc;
}

std::uint8_t decodeTd0(std::span<const std::uint8_t> image, DiskBuilder& disk) {
  ByteCursor cursor(image);
  const std::uint8_t* header = cursor.take(kHeaderSize);
  if (header == nullptr || td0Crc({header, kHeaderCrcOffset}) != readLe16(header + kHeaderCrcOffset)) {
    disk.damaged();
    return kMedia2D;
  }
  if ((header[kSteppingOffset] & kCommentFlag) != 0) {
    const std::uint8_t* comment = cursor.take(kCommentHeaderSize);
    const std::uint8_t* text = comment != nullptr ? cursor.take(readLe16(comment + kCommentLengthOffset)) : nullptr;
    if (text == nullptr) {
      disk.damaged();
      return kMedia2D;
    }
    const std::uint16_t crc =
        td0Crc({text, readLe16(comment + kCommentLengthOffset)},
               td0Crc({comment + kCommentCheckedOffset, kCommentHeaderSize - kCommentCheckedOffset}));
    if (crc != readLe16(comment + kCommentCrcOffset)) {
      disk.damaged();
      return kMedia2D;
    }
  }
  while (!disk.isDamaged()) {
    // The end of the image may be its sector count alone.
    std::uint8_t sectors = 0;
    if (!cursor.takeByte(sectors) || sectors == kEndOfImage) {
      if (sectors != kEndOfImage) {
        disk.damaged();
      }
      break;
    }
    const std::uint8_t* rest = cursor.take(kTrackHeaderSize - 1);
    if (rest == nullptr) {
      disk.damaged();
      break;
    }
    const std::array<std::uint8_t, kTrackHeaderSize> track = {sectors, rest[0], rest[1], rest[2]};
    const std::uint8_t head = track[kTrackHeadOffset] & static_cast<std::uint8_t>(~kFmFlag);
    if ((td0Crc({track.data(), kTrackCheckedSize}) & 0xFF) != track[kTrackCrcOffset] || head > kHeadMask) {
      // The track it names, with the sectors it claims, is where the image
      // is damaged.
      disk.beginTrack(track[kTrackCylinderOffset] * 2 + (head & kHeadMask), sectors, 0);
      disk.damaged();
      break;
    }
    disk.beginTrack(track[kTrackCylinderOffset] * 2 + head, track[kTrackSectorsOffset], 0);
    for (int s = 0; s < track[kTrackSectorsOffset]; ++s) {
      if (!readSector(cursor, disk)) {
        disk.damaged();
        break;
      }
    }
  }
  return kMedia2D;
}

}  // namespace d88
