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

  [[nodiscard]] std::size_t cells() const { return count; }
  [[nodiscard]] bool full() const { return count >= room.size() * 8; }
  [[nodiscard]] std::span<const std::uint8_t> bits() const { return room.first((count + 7) / 8); }

 private:
  static constexpr int kFraction = 16;
  void emit(std::uint64_t zeros);

  std::span<std::uint8_t> room;
  std::size_t count = 0;
  std::int64_t nominal;
  std::int64_t clock;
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
