// BitstreamTrack: the cells of one track in room, the repeated start
// after them, and the one decoder over both.
#include "bitstream_tracks.h"

#include <algorithm>
#include <cstring>

namespace d88 {

namespace {

// The cells repeated after the end: enough for a 1024-byte sector and its
// ID begun just before the index.
constexpr std::size_t kRepeatedBytes = 2304;
constexpr unsigned kHighRate = 400;
constexpr std::uint8_t kMedia2D = 0x00;
constexpr std::uint8_t kMedia2HD = 0x20;

}  // namespace

bool BitstreamTrack::add(std::uint8_t byte) {
  if (used >= room.size()) {
    full = true;
    return false;
  }
  room[used++] = byte;
  return true;
}

bool BitstreamTrack::addLowFirst(std::uint8_t byte) {
  unsigned reversed = 0;
  for (int bit = 0; bit < 8; ++bit) {
    reversed = (reversed << 1) | ((byte >> bit) & 1U);
  }
  return add(static_cast<std::uint8_t>(reversed));
}

bool BitstreamTrack::decode(int index, DiskBuilder& disk, TrackYield* yield) {
  const std::size_t repeated = std::min(used, kRepeatedBytes);
  const bool fits = !full && room.size() - used >= repeated;
  const std::size_t copied = fits ? repeated : 0;
  if (copied > 0) {
    std::memmove(room.data() + used, room.data(), copied);
  }
  const TrackCells cells{room.first(used + copied), (used + copied) * 8, used * 8};
  const TrackYield got = decodeTrackCells(cells, index, disk);
  if (yield != nullptr) {
    *yield = got;
  }
  return fits;
}

std::uint8_t mediaOfBitRate(unsigned kbitsPerSecond) { return kbitsPerSecond >= kHighRate ? kMedia2HD : kMedia2D; }

}  // namespace d88
