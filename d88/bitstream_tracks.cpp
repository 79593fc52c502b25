// BitstreamTrack: the cells of one track in room, the repeated start
// after them, and the one decoder over both.
#include "bitstream_tracks.h"

#include <algorithm>
#include <cstring>

namespace d88 {

namespace {

// The cells repeated after the end: enough for a 1024-byte sector and its
// ID begun just before the index.
constexpr std::size_t kRepeatedCells = std::size_t{2304} * 8;
constexpr unsigned kHighRate = 400;
constexpr std::uint8_t kMedia2D = 0x00;
constexpr std::uint8_t kMedia2HD = 0x20;

// The bytes that hold `cells` cells.
constexpr std::size_t bytesOf(std::size_t cells) { return (cells + 7) / 8; }

// Writes the first `count` (1 to 8) bits of `value`, highest first, at bit
// `at` of `bytes`, which hold them; the bits after them in their last byte
// are cleared, those before them kept.
void putBits(std::span<std::uint8_t> bytes, std::size_t at, unsigned value, unsigned count) {
  const unsigned kept = value & (0xFF00U >> count);
  const unsigned shift = at & 7;
  std::uint8_t& first = bytes[at >> 3];
  first = static_cast<std::uint8_t>((first & (0xFF00U >> shift)) | (kept >> shift));
  if (shift + count > 8) {
    bytes[(at >> 3) + 1] = static_cast<std::uint8_t>(kept << (8 - shift));
  }
}

// Copies the first `copied` cells of `bytes` (no more than `count`) to
// after the first `count`.
void repeatStart(std::span<std::uint8_t> bytes, std::size_t count, std::size_t copied) {
  if (count % 8 == 0) {
    std::memmove(bytes.data() + count / 8, bytes.data(), bytesOf(copied));
    return;
  }
  // The bits of the byte being written before `count` are the source's
  // last ones, which putBits keeps.
  for (std::size_t cell = 0; cell < copied; cell += 8) {
    putBits(bytes, count + cell, bytes[cell / 8], static_cast<unsigned>(std::min<std::size_t>(8, copied - cell)));
  }
}

}  // namespace

bool BitstreamTrack::add(std::uint8_t byte) {
  if (count % 8 != 0) {
    return addCells(byte, 8);
  }
  if (count / 8 >= room.size()) {
    full = true;
    return false;
  }
  room[count / 8] = byte;
  count += 8;
  return true;
}

bool BitstreamTrack::addCells(std::uint8_t byte, unsigned cells) {
  if (bytesOf(count + cells) > room.size()) {
    full = true;
    return false;
  }
  putBits(room, count, byte, cells);
  count += cells;
  return true;
}

bool BitstreamTrack::markWeak(std::size_t from, std::size_t to) {
  if (weakRoom.empty()) {
    return false;
  }
  if (!weak) {
    std::fill(weakRoom.begin(), weakRoom.end(), std::uint8_t{0});
    weak = true;
  }
  for (std::size_t cell = from; cell < std::min(to, weakRoom.size() * 8); ++cell) {
    weakRoom[cell / 8] = static_cast<std::uint8_t>(weakRoom[cell / 8] | (0x80U >> (cell & 7)));
  }
  return true;
}

bool BitstreamTrack::decode(int index, DiskBuilder& disk, TrackYield* yield) {
  const std::size_t repeated = std::min(count, kRepeatedCells);
  const bool fits = !full && bytesOf(count + repeated) <= room.size();
  const std::size_t copied = fits ? repeated : 0;
  const std::size_t bytes = bytesOf(count + copied);
  repeatStart(room, count, copied);
  std::span<const std::uint8_t> weakCells;
  if (weak) {
    repeatStart(weakRoom, count, copied);
    weakCells = weakRoom.first(bytes);
  }
  const TrackCells gathered{room.first(bytes), count + copied, count, weakCells};
  const TrackYield got = decodeTrackCells(gathered, index, disk);
  if (yield != nullptr) {
    *yield = got;
  }
  return fits;
}

std::uint8_t mediaOfBitRate(unsigned kbitsPerSecond) { return kbitsPerSecond >= kHighRate ? kMedia2HD : kMedia2D; }

}  // namespace d88
