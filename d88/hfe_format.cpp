// An HFE image (HxC Floppy Emulator, version 1): the cells of each track
// as a floppy emulator plays them back, both sides interleaved.
//
//   header, at 0:
//     0x00  8   "HXCPICFE"
//     0x08  1   revision (0)
//     0x09  1   tracks (cylinders)
//     0x0A  1   sides, 1 or 2
//     0x0B  1   encoding (0 MFM, 2 FM, ...; every track is read as both here)
//     0x0C  2   bit rate in kbit/s (250: the cells of a 2D disk)
//     0x0E  2   revolutions a minute
//     0x10  1   interface mode
//     0x11  1   unused
//     0x12  2   where the track list lies, in blocks of 512 bytes
//   track list: for each track, 4 bytes
//     0x00  2   where its cells lie, in blocks of 512 bytes
//     0x02  2   the bytes of its cells, both sides together
//   a track's cells: blocks of 512 bytes, the first 256 of each side 0's,
//   the next 256 side 1's; the first cell of each byte its lowest bit.
//
// All integers are little-endian. Track index: cylinder * 2 + side.
#include "bitstream_tracks.h"
#include "image_formats.h"

namespace d88 {

namespace {

constexpr std::size_t kHeaderSize = 0x14;
constexpr std::size_t kTracksOffset = 0x09;
constexpr std::size_t kSidesOffset = 0x0A;
constexpr std::size_t kBitRateOffset = 0x0C;
constexpr std::size_t kTrackListOffset = 0x12;
constexpr std::size_t kBlockSize = 512;
constexpr std::size_t kSideHalf = 256;
constexpr std::size_t kEntrySize = 4;
constexpr std::size_t kEntryBlockOffset = 0;
constexpr std::size_t kEntryLengthOffset = 2;

}  // namespace

std::uint8_t decodeHfe(std::span<const std::uint8_t> image, std::span<std::uint8_t> cells, DiskBuilder& disk) {
  if (image.size() < kHeaderSize) {
    disk.damaged();
    return mediaOfBitRate(0);
  }
  const int cylinders = image[kTracksOffset];
  const int sides = image[kSidesOffset];
  const std::uint8_t media = mediaOfBitRate(readLe16(image.data() + kBitRateOffset));
  const std::size_t list = std::size_t{readLe16(image.data() + kTrackListOffset)} * kBlockSize;
  if (sides < 1 || sides > 2 || list > image.size() || (image.size() - list) / kEntrySize < std::size_t(cylinders)) {
    disk.damaged();
    return media;
  }
  for (int cylinder = 0; cylinder < cylinders && !disk.isDamaged(); ++cylinder) {
    const std::uint8_t* entry = image.data() + list + std::size_t(cylinder) * kEntrySize;
    const std::size_t start = std::size_t{readLe16(entry + kEntryBlockOffset)} * kBlockSize;
    const std::size_t length = readLe16(entry + kEntryLengthOffset);
    for (int side = 0; side < sides; ++side) {
      // Side `side`'s bytes of the track, in the order of its blocks.
      BitstreamTrack track(cells);
      const std::size_t bytes = length / 2;
      bool whole = true;
      for (std::size_t k = 0; k < bytes && whole; ++k) {
        const std::size_t at = start + (k / kSideHalf) * kBlockSize + std::size_t(side) * kSideHalf + k % kSideHalf;
        whole = at < image.size() && track.addLowFirst(image[at]);
      }
      if (!track.decode(cylinder * 2 + side, disk) || !whole) {
        disk.damaged();
        break;
      }
    }
  }
  return media;
}

}  // namespace d88
