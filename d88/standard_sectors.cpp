// StandardSectors: the slots of a track's own sectors, and the finds in them.
#include "standard_sectors.h"

#include <algorithm>

namespace d88 {

void StandardSectors::keep(int track, SectorRange sectors) {
  const auto t = static_cast<std::size_t>(track);
  // 64-bit: the range's ends may be any int.
  const std::int64_t count = std::int64_t{sectors.last} - sectors.first + 1;
  ranges[t] = {sectors.first, static_cast<int>(std::clamp<std::int64_t>(count, 0, kRoom))};
  std::fill_n(slots[t].begin(), ranges[t].count, Slot{0, 0, Kind::empty});
  open[t] = true;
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

}  // namespace d88
