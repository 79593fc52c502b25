// CellClock: cells placed by a clock whose period and phase each
// transition corrects, within bounds of the nominal cell; CellMeasure:
// the nominal cell from the intervals themselves.
#include "flux_cells.h"

#include <algorithm>

#include "d88_format.h"

namespace d88 {

namespace {

// How much of the phase error each transition takes out, and how much of
// it goes into the period (in 1/256ths, taken by shifts); how far the period may go from
// the nominal one (1/16: a spindle 6 % off).
constexpr std::int64_t kPhaseShare = 154;
constexpr std::int64_t kPeriodShare = 13;
constexpr std::int64_t kPeriodReach = 16;
// The cells a single interval may stand for: a longer one is a stretch
// with no flux, which holds no sector either way.
constexpr std::int64_t kLongestRun = 4096;
constexpr std::int64_t kCountedOff = 8;
// The cells pushed at a time, at most.
constexpr unsigned kStep = 24;
constexpr std::uint64_t kLongestTicks = std::uint64_t{1} << 30;
constexpr std::uint64_t kIntervalCarry = 65536;
constexpr int kFraction = 16;
// The guess of a count of cells: an interval times 2^32 / the nominal cell.
constexpr int kGuessFraction = 32;
constexpr std::uint64_t kGuessHalf = std::uint64_t{1} << (kGuessFraction - 1);
// Too few intervals, or a cell shorter than this, measure nothing.
constexpr std::uint32_t kFewest = 256;
constexpr std::uint32_t kShortestCell = 4;

}  // namespace

CellClock::CellClock(std::span<std::uint8_t> room, std::uint32_t cellTicks) {
  const std::int64_t nominal = std::int64_t{std::max(cellTicks, kShortestCell)} << kFraction;
  const std::uint64_t cell = std::max(cellTicks, kShortestCell);
  state = {room.data(),
           room.size(),
           0,
           0,
           0,
           nominal,
           nominal - nominal / kPeriodReach,
           nominal / kPeriodReach * 2,
           (nominal - nominal / kPeriodReach) / 2,
           0,
           ((std::uint64_t{1} << kGuessFraction) + cell / 2) / cell};
  for (std::size_t ticks = 0; ticks < counts.size(); ++ticks) {
    const std::int64_t passed = state.guess(ticks);
    counts[ticks] = static_cast<std::uint8_t>(passed > 0 && passed < kCountedOff ? passed : 0);
  }
}

std::span<const std::uint8_t> CellClock::bits() {
  const std::size_t count = state.cells();
  // The cells not yet stored, the last byte begun filled with 0s.
  const std::uint64_t rest = state.held == 0 ? 0 : state.pending << (64 - state.held);
  for (std::size_t at = state.bytes, shift = 56; at * 8 < count; ++at, shift -= 8) {
    state.room[at] = static_cast<std::uint8_t>(rest >> shift);
  }
  return {state.room, (count + 7) / 8};
}

inline void CellClock::Loop::store(std::uint32_t word) {
  for (int shift = 24; shift >= 0; shift -= 8, ++bytes) {
    if (bytes < roomSize) {
      room[bytes] = static_cast<std::uint8_t>(word >> shift);
    }
  }
}

inline void CellClock::Loop::push(unsigned count, std::uint32_t value) {
  pending = (pending << count) | value;
  held += count;
  if (held >= 32) {
    held -= 32;
    store(static_cast<std::uint32_t>(pending >> held));
  }
}

inline void CellClock::Loop::emit(std::uint64_t zeros) {
  for (; zeros > kStep; zeros -= kStep) {
    push(kStep, 0);
  }
  push(static_cast<unsigned>(zeros) + 1, 1);
}

inline std::int64_t CellClock::Loop::guess(std::uint64_t ticks) const {
  return static_cast<std::int64_t>((ticks * guessScale + kGuessHalf) >> kGuessFraction);
}

inline void CellClock::Loop::correct() {
  // flux is now the phase error: late when above 0.
  clock += (flux * kPeriodShare) >> 8;
  if (static_cast<std::uint64_t>(clock - lowest) > static_cast<std::uint64_t>(reach)) [[unlikely]] {
    clock = std::clamp(clock, lowest, lowest + reach);  // rare: a branch, not a wait
  }
  flux -= (flux * kPhaseShare) >> 8;
}

void CellClock::Loop::interval(std::uint64_t ticks) {
  const std::uint64_t taken = std::min(ticks, kLongestTicks);
  flux += static_cast<std::int64_t>(taken) << kFraction;
  const std::int64_t half = clock >> 1;  // the clock is above 0
  // The cells up to this transition: the boundaries it passes, where there
  // are a few (2 to 4 in MFM; one unsigned comparison tells), from a guess
  // by the interval alone and the nominal cell, put right where it is
  // wrong: the boundaries around the transition are half - clock and half.
  std::int64_t passed = 0;
  if (static_cast<std::uint64_t>(flux - half) < static_cast<std::uint64_t>(kCountedOff * clock - half)) {
    passed = guess(taken);
    flux -= passed * clock;
    for (; flux < half - clock; flux += clock) {
      --passed;
    }
    for (; flux >= half; flux -= clock) {
      ++passed;
    }
  } else if (flux < half) {
    return;  // too early for a cell of its own: noise, taken with the next
  } else {
    // A long stretch without flux.
    passed = (flux + half) / clock;
    if (passed > kLongestRun) {
      emit(kLongestRun - 1);
      flux = 0;  // no phase to keep after so long
      return;
    }
    flux -= passed * clock;
  }
  emit(static_cast<std::uint64_t>(passed - 1));
  correct();
}

// The interval of most transitions, of a few cells, where the guess of
// its count holds and the period stays within its bounds: taken as
// interval() takes it. False, with nothing done, where not: the rare
// cases are interval()'s. The chain from one transition to the next is a
// multiply by the clock, the phase error, the new clock; every branch is
// one that holds.
inline bool CellClock::Loop::shortInterval(std::uint16_t ticks, std::span<const std::uint8_t, kCounted> counts) {
  if (ticks >= kCounted) {
    return false;
  }
  const unsigned passed = counts[ticks];
  if (passed == 0) {
    return false;
  }
  // Past the first boundary and before the 8th cell: counted off.
  const std::int64_t error = flux + (std::int64_t{ticks} << kFraction) - std::int64_t{passed} * clock;
  // Between the boundaries around the transition, half - clock and half,
  // where it is within half the lowest clock either way; a wrong guess
  // where it is not (or a phase error that close to a boundary).
  if (static_cast<std::uint64_t>(error + band) >= static_cast<std::uint64_t>(2 * band)) {
    return false;
  }
  const std::int64_t next = clock + ((error * kPeriodShare) >> 8);
  if (static_cast<std::uint64_t>(next - lowest) > static_cast<std::uint64_t>(reach)) {
    return false;
  }
  clock = next;
  flux = error - ((error * kPhaseShare) >> 8);
  // No more cells than a word holds: stored without a look at the room,
  // which intervals16 does not run past.
  pending = (pending << passed) | 1U;
  held += passed;
  if (held >= 32) {
    held -= 32;
    const auto word = static_cast<std::uint32_t>(pending >> held);
    room[bytes] = static_cast<std::uint8_t>(word >> 24);
    room[bytes + 1] = static_cast<std::uint8_t>(word >> 16);
    room[bytes + 2] = static_cast<std::uint8_t>(word >> 8);
    room[bytes + 3] = static_cast<std::uint8_t>(word);
    bytes += 4;
  }
  return true;
}

const std::uint8_t* CellClock::Loop::carriedInterval(const std::uint8_t* at, const std::uint8_t* end) {
  std::uint64_t carried = 0;
  for (; at < end; at += 2) {
    const std::uint16_t ticks = readBe16(at);
    if (ticks != 0) {
      interval(carried + ticks);
      break;
    }
    carried += kIntervalCarry;
  }
  return at;
}

void CellClock::interval(std::uint64_t ticks) { state.interval(ticks); }

void CellClock::intervals16(std::span<const std::uint8_t> flux, std::size_t until) {
  Loop loop = state;
  // Past the room no cell is kept, and the clock's state shows in nothing.
  const std::size_t limit = std::min(until, loop.roomSize * 8);
  const std::uint8_t* at = flux.data();
  const std::uint8_t* const end = at + flux.size() / 2 * 2;
  while (at < end && loop.cells() < limit) {
    // No interval gives more than kLongestRun cells: so many intervals
    // cannot reach the limit, nor the room's end, and are taken without a
    // look at either.
    const std::size_t unchecked = std::max<std::size_t>((limit - loop.cells()) / std::size_t{kLongestRun}, 1);
    const std::uint8_t* const stretch = static_cast<std::size_t>(end - at) / 2 > unchecked ? at + 2 * unchecked : end;
    for (; at < stretch; at += 2) {
      if (!loop.shortInterval(readBe16(at), counts)) {
        // On a copy, so that the loop's state stays in registers.
        Loop rare = loop;
        at = rare.carriedInterval(at, end);
        loop = rare;
      }
    }
  }
  state = loop;
}

void CellMeasure::add16(std::span<const std::uint8_t> flux) {
  std::uint32_t added = counted;  // counted here, not in memory on every interval
  for (std::size_t k = 0; k + 1 < flux.size(); k += 2) {
    if (const std::uint16_t ticks = readBe16(flux.data() + k); ticks != 0 && ticks < kBins) {
      ++histograms[(k / 2) % kHistograms][ticks];
      ++added;
    }
  }
  counted = added;
}

void CellMeasure::clear() {
  for (auto& histogram : histograms) {
    histogram.fill(0);
  }
  counted = 0;
}

std::uint32_t CellMeasure::count(std::size_t ticks) const {
  std::uint32_t sum = 0;
  for (const auto& histogram : histograms) {
    sum += histogram[ticks];
  }
  return sum;
}

std::uint32_t CellMeasure::cellTicks() const {
  if (counted < kFewest) {
    return 0;
  }
  // The interval a quarter of them are shorter than lies among those of
  // two cells; their mean is taken within a fifth of it either way.
  std::uint32_t seen = 0;
  std::size_t quarter = 0;
  while (quarter < kBins && (seen += count(quarter)) < counted / 4) {
    ++quarter;
  }
  std::uint64_t sum = 0;
  std::uint64_t taken = 0;
  for (std::size_t t = quarter * 4 / 5; t <= quarter * 6 / 5 && t < kBins; ++t) {
    sum += std::uint64_t{count(t)} * t;
    taken += count(t);
  }
  const std::uint64_t cell = taken > 0 ? sum / taken / 2 : 0;
  return cell >= kShortestCell ? static_cast<std::uint32_t>(cell) : 0;
}

}  // namespace d88
