// CellClock: cells placed by a clock whose period and phase each
// transition corrects, within bounds of the nominal cell; CellMeasure:
// the nominal cell from the intervals themselves.
#include "flux_cells.h"

#include <algorithm>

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
// Too few intervals, or a cell shorter than this, measure nothing.
constexpr std::uint32_t kFewest = 256;
constexpr std::uint32_t kShortestCell = 4;

}  // namespace

CellClock::CellClock(std::span<std::uint8_t> room, std::uint32_t cellTicks)
    : room(room),
      nominal(std::int64_t{std::max(cellTicks, kShortestCell)} << kFraction),
      clock(nominal),
      lowest(nominal - nominal / kPeriodReach),
      highest(nominal + nominal / kPeriodReach) {}

std::span<const std::uint8_t> CellClock::bits() {
  if (bytes < room.size() && held > 0) {
    room[bytes] = static_cast<std::uint8_t>(pending << (8 - held));
    return room.first(bytes + 1);
  }
  return room.first(bytes);
}

void CellClock::emit(std::uint64_t zeros) {
  for (; zeros > kStep; zeros -= kStep) {
    push(kStep, 0);
  }
  push(static_cast<unsigned>(zeros) + 1, 1);
}

void CellClock::interval(std::uint64_t ticks) {
  flux += static_cast<std::int64_t>(std::min(ticks, kLongestTicks)) << kFraction;
  if (flux < clock / 2) {
    return;  // too early for a cell of its own: noise, taken with the next
  }
  // The cells up to this transition: counted off, as there are a few
  // (2 to 4 in MFM), but for a long stretch without flux.
  std::int64_t passed = 0;
  if (flux < kCountedOff * clock) {
    for (const std::int64_t half = clock / 2; flux >= half; flux -= clock) {
      ++passed;
    }
  } else {
    passed = (flux + clock / 2) / clock;
    if (passed > kLongestRun) {
      emit(kLongestRun - 1);
      flux = 0;  // no phase to keep after so long
      return;
    }
    flux -= passed * clock;
  }
  if (passed <= kStep) {
    push(static_cast<unsigned>(passed), 1);
  } else {
    emit(static_cast<std::uint64_t>(passed - 1));
  }
  // flux is now the phase error: late when above 0.
  clock += (flux * kPeriodShare) >> 8;
  clock = std::clamp(clock, lowest, highest);
  flux -= (flux * kPhaseShare) >> 8;
}

void CellMeasure::add(std::uint32_t ticks) {
  if (ticks < kBins) {
    ++histogram[ticks];
    ++counted;
  }
}

std::uint32_t CellMeasure::cellTicks() const {
  if (counted < kFewest) {
    return 0;
  }
  // The interval a quarter of them are shorter than lies among those of
  // two cells; their mean is taken within a fifth of it either way.
  std::uint32_t seen = 0;
  std::size_t quarter = 0;
  while (quarter < kBins && (seen += histogram[quarter]) < counted / 4) {
    ++quarter;
  }
  std::uint64_t sum = 0;
  std::uint64_t taken = 0;
  for (std::size_t t = quarter * 4 / 5; t <= quarter * 6 / 5 && t < kBins; ++t) {
    sum += std::uint64_t{histogram[t]} * t;
    taken += histogram[t];
  }
  const std::uint64_t cell = taken > 0 ? sum / taken / 2 : 0;
  return cell >= kShortestCell ? static_cast<std::uint32_t>(cell) : 0;
}

}  // namespace d88
