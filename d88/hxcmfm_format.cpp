// An HxC MFM image: the cells of each track and side, listed in a table.
//
//   header, at 0:
//     0x00  7   "HXCMFM" and a 0 byte
//     0x07  2   tracks (cylinders)
//     0x09  1   sides
//     0x0A  2   revolutions a minute
//     0x0C  2   bit rate in kbit/s (250: the cells of a 2D disk)
//     0x0E  1   interface mode
//     0x0F  4   where the track table lies
//   track table: tracks * sides entries of 11 bytes
//     0x00  2   cylinder
//     0x02  1   side
//     0x03  4   the bytes of its cells
//     0x07  4   where they lie
//   a track's cells: the first cell of each byte its highest bit.
//
// All integers are little-endian. Track index: cylinder * 2 + side.
#include "bitstream_tracks.h"
#include "image_formats.h"

namespace d88 {

namespace {

constexpr std::size_t kHeaderSize = 0x13;
constexpr std::size_t kTracksOffset = 0x07;
constexpr std::size_t kSidesOffset = 0x09;
constexpr std::size_t kBitRateOffset = 0x0C;
constexpr std::size_t kTableOffset = 0x0F;
constexpr std::size_t kEntrySize = 11;
constexpr std::size_t kEntryCylinderOffset = 0;
constexpr std::size_t kEntrySideOffset = 2;
constexpr std::size_t kEntryLengthOffset = 3;
constexpr std::size_t kEntryStartOffset = 7;
constexpr int kLargestSide = 1;

}  // namespace

std::uint8_t decodeHxcMfm(std::span<const std::uint8_t> image, std::span<std::uint8_t> cells, DiskBuilder& disk) {
  if (image.size() < kHeaderSize) {
    disk.damaged();
    return mediaOfBitRate(0);
  }
  const std::size_t entries = std::size_t{readLe16(image.data() + kTracksOffset)} * image[kSidesOffset];
  const std::uint8_t media = mediaOfBitRate(readLe16(image.data() + kBitRateOffset));
  const std::size_t table = readLe32(image.data() + kTableOffset);
  if (table > image.size() || (image.size() - table) / kEntrySize < entries) {
    disk.damaged();
    return media;
  }
  for (std::size_t e = 0; e < entries && !disk.isDamaged(); ++e) {
    const std::uint8_t* entry = image.data() + table + e * kEntrySize;
    const int cylinder = readLe16(entry + kEntryCylinderOffset);
    const int side = entry[kEntrySideOffset];
    const std::size_t length = readLe32(entry + kEntryLengthOffset);
    const std::size_t start = readLe32(entry + kEntryStartOffset);
    const bool within = start <= image.size() && image.size() - start >= length;
    BitstreamTrack track(cells);
    bool whole = within && side <= kLargestSide;
    for (std::size_t k = start; whole && k < start + length; ++k) {
      whole = track.add(image[k]);
    }
    if (!track.decode(cylinder * 2 + side, disk) || !whole) {
      disk.damaged();
    }
  }
  return media;
}

}  // namespace d88
