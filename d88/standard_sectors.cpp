// StandardSectors: the slots of a track's own sectors, the finds in them,
// and what a walk past the index tells a later one of the tracks it ended.
#include "standard_sectors.h"

#include <algorithm>

namespace d88 {

int StandardSectors::roomFor(SectorRange sectors) {
  // 64-bit: the range's ends may be any int.
  return static_cast<int>(std::clamp<std::int64_t>(std::int64_t{sectors.last} - sectors.first + 1, 0, kRoom));
}

void StandardSectors::beginWalk(SectorRange sectors) {
  walkSectors = sectors;
  walkRoom = roomFor(sectors);
  open.fill(false);
  lastOwn.fill(-1);
}

void StandardSectors::keepNone(int track, SectorRange sectors) {
  const auto t = static_cast<std::size_t>(track);
  ranges[t] = {sectors.first, roomFor(sectors)};
  std::fill_n(slots[t].begin(), ranges[t].count, Slot{0, 0, Kind::empty});
}

StandardSectors::Answer StandardSectors::find(int track, SectorId id, std::uint32_t& offset) const {
  const auto t = static_cast<std::size_t>(track);
  const std::int64_t i = std::int64_t{id.r} - ranges[t].first;
  if (id.c != track / 2 || id.h != track % 2 || i < 0 || i >= ranges[t].count) {
    return Answer::unknown;
  }
  const Slot& slot = slots[t][static_cast<std::size_t>(i)];
  if (slot.kind == Kind::empty) {
    return Answer::none;
  }
  if (id.n == slot.n) {
    offset = slot.offset;
    return Answer::found;
  }
  return slot.kind == Kind::one ? Answer::none : Answer::unknown;
}

void StandardSectors::endAtChainEnd(int track, std::int64_t pastStart, std::int64_t reach) {
  Past& past = pasts[static_cast<std::size_t>(track)];
  past = {true, reach, pastStart >= 0 ? walkSectors : SectorRange{1, 0}, {}};
  for (int t = 0; t < kTrackCount && pastStart >= 0; ++t) {
    if (lastOwn[static_cast<std::size_t>(t)] >= pastStart) {
      past.holdsOwn.add(t);
    }
  }
}

}  // namespace d88
