// CellClock: cells placed by a clock whose period and phase each
// transition corrects, within bounds of the nominal cell; CellMeasure:
// the nominal cell from the intervals themselves.
#include "flux_cells.h"

#include <algorithm>

namespace d88 {

namespace {

// How much of the phase error each transition takes out, and how much of
// it goes into the period (in 1/256ths); how far the period may go from
// the nominal one (1/16: a spindle 6 % off).
constexpr std::int64_t kPhaseShare = 154;
constexpr std::int64_t kPeriodShare = 13;
constexpr std::int64_t kPeriodReach = 16;
// The cells a single interval may stand for: a longer one is a stretch
// with no flux, which holds no sector either way.
constexpr std::int64_t kLongestRun = 4096;
constexpr std::uint64_t kLongestTicks = std::uint64_t{1} << 30;
// Too few intervals, or a cell shorter than this, measure nothing.
constexpr std::uint32_t kFewest = 256;
constexpr std::uint32_t kShortestCell = 4;

}  // namespace

CellClock::CellClock(std::span<std::uint8_t> room, std::uint32_t cellTicks)
    : room(room), nominal(std::int64_t{std::max(cellTicks, kShortestCell)} << kFraction), clock(nominal) {}

void CellClock::emit(std::uint64_t zeros) {
  const std::size_t room8 = room.size() * 8;
  for (std::uint64_t k = 0; k < zeros && count < room8; ++k) {
    room[count >> 3] = static_cast<std::uint8_t>(room[count >> 3] & ~(0x80U >> (count & 7)));
    ++count;
  }
  if (count < room8) {
    room[count >> 3] = static_cast<std::uint8_t>(room[count >> 3] | (0x80U >> (count & 7)));
    ++count;
  }
}

void CellClock::interval(std::uint64_t ticks) {
  flux += static_cast<std::int64_t>(std::min(ticks, kLongestTicks)) << kFraction;
  if (flux < clock / 2) {
    return;  // too early for a cell of its own: noise, taken with the next
  }
  const std::int64_t passed = (flux + clock / 2) / clock;  // cells up to this transition
  if (passed > kLongestRun) {
    emit(kLongestRun - 1);
    flux = 0;  // no phase to keep after so long
    return;
  }
  flux -= passed * clock;
  emit(static_cast<std::uint64_t>(passed - 1));
  // flux is now the phase error: late when above 0.
  clock += flux * kPeriodShare / 256;
  clock = std::clamp(clock, nominal - nominal / kPeriodReach, nominal + nominal / kPeriodReach);
  flux -= flux * kPhaseShare / 256;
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
