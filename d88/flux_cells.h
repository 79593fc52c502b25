// The clock recovery of flux: intervals between transitions turned into
// cells by a clock that follows the spindle's speed (a phase-locked loop),
// for the one decoder of a track's cells.
#pragma once

#include <algorithm>
#include <array>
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
  // Intervals of 16 bits, big-endian, one after another (0: 65,536 ticks
  // and the next one's on top), until there are `until` cells; an interval
  // carried past the last is left out.
  void intervals16(std::span<const std::uint8_t> flux, std::size_t until);

  [[nodiscard]] std::size_t cells() const { return state.cells(); }
  // The cells so far, the last byte begun written out.
  std::span<const std::uint8_t> bits();

 private:
  // The intervals whose counts of cells are guessed from a table, shorter
  // than 8 cells of up to 128 ticks.
  static constexpr std::size_t kCounted = 1024;

  // All the clock works on, copied into a local one by a run of intervals
  // so that it stays in registers.
  struct Loop {
    std::uint8_t* room;
    std::size_t roomSize;
    std::size_t bytes;      // whole bytes of cells stored, counted on past the room
    std::uint64_t pending;  // the cells after them, `held` (below 57) of them, lowest last
    unsigned held;
    std::int64_t clock;
    std::int64_t lowest;  // the bounds of the clock, a spindle 6 % off either way: lowest and lowest + reach
    std::int64_t reach;
    std::int64_t band;         // half the lowest clock
    std::int64_t flux;         // the time since the last cell boundary the clock placed
    std::uint64_t guessScale;  // 2^32 / the nominal cell in ticks

    [[nodiscard]] std::size_t cells() const { return std::min(bytes * 8 + held, roomSize * 8); }
    void interval(std::uint64_t ticks);
    bool shortInterval(std::uint16_t ticks, std::span<const std::uint8_t, kCounted> counts);
    // The interval that ends at the first 16-bit word from `at` that is not
    // 0 (those before it carried onto it), where it is not a short one;
    // where that word lies, or `end`.
    const std::uint8_t* carriedInterval(const std::uint8_t* at, const std::uint8_t* end);
    // The cells up to a transition `ticks` after the one before, from the
    // interval alone and the nominal cell.
    [[nodiscard]] std::int64_t guess(std::uint64_t ticks) const;
    // The period and the phase, corrected by the phase error in `flux`.
    void correct();
    // `zeros` cells without a transition, then one with.
    void emit(std::uint64_t zeros);
    // The `count` (at most 25) lowest bits of `value` as the next cells,
    // stored 32 at a time.
    void push(unsigned count, std::uint32_t value);
    // 32 cells, past those stored; those past the room are left out.
    void store(std::uint32_t word);
  };

  Loop state;
  // Of each interval shorter than kCounted ticks, the count of cells it
  // stands for by the nominal cell alone; 0 where none (0) or more than 7.
  std::array<std::uint8_t, kCounted> counts;
};

// Measures the cell of the intervals added: the mean of the shortest intervals that occur often (those of
// two cells, in MFM and FM alike), halved. 0 when too few are given.
class CellMeasure {
 public:
  // Adds the intervals of 16 bits, big-endian, as intervals16 takes them,
  // but the 0s: an interval carried onto is added as it is stored.
  void add16(std::span<const std::uint8_t> flux);
  [[nodiscard]] std::uint32_t cellTicks() const;
  // As made: nothing added.
  void clear();

 private:
  // How many of the intervals added are `ticks` long.
  [[nodiscard]] std::uint32_t count(std::size_t ticks) const;

  static constexpr std::size_t kBins = 4096;
  // Intervals taken into each in turn: one as long as the one before
  // waits for no count of it.
  static constexpr std::size_t kHistograms = 2;
  std::array<std::array<std::uint32_t, kBins>, kHistograms> histograms{};
  std::uint32_t counted = 0;
};

}  // namespace d88
