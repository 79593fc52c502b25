// A raw 2D image: the sector bytes of a 2D disk and nothing else, track
// after track, with no header to name it (formatOf takes it by its name
// and size).
//
//   80 tracks, track index t at t * 4096: cylinder t / 2, head t % 2
//     16 sectors of 256 bytes each, R = 1-16 in order, N = 1
#include "byte_cursor.h"
#include "image_formats.h"

namespace d88 {

namespace {

constexpr int kRawTracks = 80;
constexpr int kRawSectors = 16;
constexpr int kRawSizeCode = 1;
constexpr int kRawSectorSize = 128 << kRawSizeCode;
constexpr std::uint8_t kMedia2D = 0x00;

}  // namespace

std::uint8_t decodeRaw2d(std::span<const std::uint8_t> image, DiskBuilder& disk) {
  ByteCursor cursor(image);
  for (int t = 0; t < kRawTracks && !disk.isDamaged(); ++t) {
    disk.beginTrack(t, kRawSectors, kRawSectorSize);
    for (int r = 1; r <= kRawSectors; ++r) {
      const std::uint8_t* data = cursor.take(kRawSectorSize);
      if (data == nullptr) {
        disk.damaged();
        break;
      }
      disk.addRecord({t / 2, t % 2, r, kRawSizeCode}, {}, data, kRawSectorSize);
    }
  }
  return kMedia2D;
}

}  // namespace d88
