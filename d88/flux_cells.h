// The clock recovery of flux: intervals between transitions turned into
// cells by a clock that follows the spindle's speed (a phase-locked loop),
// for the one decoder of a track's cells.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace d88 {

// Cells, highest bit of each byte first, written into room as the flux
// comes; what does not fit is left out.
class CellClock {
 public:
  // `cellTicks`: the cell's nominal length, in the flux's ticks, as
  // nominalCell measures it.
  CellClock(std::span<std::uint8_t> room, std::uint32_t cellTicks);

  // A transition `ticks` after the one before.
  void interval(std::uint64_t ticks);

  [[nodiscard]] std::size_t cells() const { return bytes * 8 + (bytes < room.size() ? held : 0); }
  // The cells so far, the last byte begun written out.
  std::span<const std::uint8_t> bits();

 private:
  static constexpr int kFraction = 16;
  // `zeros` cells without a transition, then one with.
  void emit(std::uint64_t zeros);
  // The `count` (at most 32) lowest bits of `value` as the next cells.
  void push(unsigned count, std::uint32_t value) {
    pending = (pending << count) | value;
    held += count;
    while (held >= 8) {
      held -= 8;
      if (bytes < room.size()) {
        room[bytes++] = static_cast<std::uint8_t>(pending >> held);
      }
    }
  }

  std::span<std::uint8_t> room;
  std::size_t bytes = 0;      // whole bytes of cells in the room
  std::uint64_t pending = 0;  // the cells after them, `held` of them, lowest last
  unsigned held = 0;
  std::int64_t nominal;
  std::int64_t clock;
  std::int64_t lowest;  // the bounds of the clock: a spindle 6 % off either way
  std::int64_t highest;
  std::int64_t flux = 0;  // the time since the last cell boundary the clock placed
};

// Measures the cell of the intervals added: the mean of the shortest intervals that occur often (those of
// two cells, in MFM and FM alike), halved. 0 when too few are given.
class CellMeasure {
 public:
  void add(std::uint32_t ticks);
  [[nodiscard]] std::uint32_t cellTicks() const;

 private:
  static constexpr std::size_t kBins = 4096;
  std::uint32_t histogram[kBins] = {};
  std::uint32_t counted = 0;
};

}  // namespace d88
