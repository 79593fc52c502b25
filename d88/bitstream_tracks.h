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
  // `weakRoom`, as large as `room` where given, marks the cells that read
  // as noise; a track without it has none.
  explicit BitstreamTrack(std::span<std::uint8_t> room, std::span<std::uint8_t> weakRoom = {})
      : room(room), weakRoom(weakRoom) {}

  // Adds eight cells, the first the byte's highest bit; false when the
  // room is full.
  bool add(std::uint8_t byte);
  // Adds the first `cells` (1 to 8) cells of `byte`, its highest bit first.
  bool addCells(std::uint8_t byte, unsigned cells);

  // Marks cells [from, to) as noise (false without a weak room): no field
  // across them reads as good. They may be added after.
  bool markWeak(std::size_t from, std::size_t to);

  [[nodiscard]] std::size_t cells() const { return count; }

  // Decodes the cells as track `index` of `disk`; false when the room
  // could not hold them with their repeated start.
  bool decode(int index, DiskBuilder& disk, TrackYield* yield = nullptr);

 private:
  std::span<std::uint8_t> room;
  std::span<std::uint8_t> weakRoom;
  std::size_t count = 0;  // cells
  bool full = false;
  bool weak = false;  // weakRoom cleared and marked
};

// The D88 media type of a disk whose cells come at `kbitsPerSecond` of
// data: 2HD from 500 kbit/s, 2D below.
std::uint8_t mediaOfBitRate(unsigned kbitsPerSecond);

}  // namespace d88
