// A track's cells as a bitstream image stores them, gathered into room
// and decoded with the start of the revolution once more after its end,
// so that a sector written across the index is read whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "disk_builder.h"
#include "track_cells.h"

namespace d88 {

class BitstreamTrack {
 public:
  explicit BitstreamTrack(std::span<std::uint8_t> room) : room(room) {}

  // Adds eight cells, the first the byte's highest bit (add) or its lowest
  // (addLowFirst); false when the room is full.
  bool add(std::uint8_t byte);
  bool addLowFirst(std::uint8_t byte);

  // Decodes the cells as track `index` of `disk`; false when the room
  // could not hold them with their repeated start.
  bool decode(int index, DiskBuilder& disk, TrackYield* yield = nullptr);

 private:
  std::span<std::uint8_t> room;
  std::size_t used = 0;
  bool full = false;
};

// The D88 media type of a disk whose cells come at `kbitsPerSecond` of
// data: 2HD from 500 kbit/s, 2D below.
std::uint8_t mediaOfBitRate(unsigned kbitsPerSecond);

}  // namespace d88
