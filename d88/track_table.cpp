// TrackTable: a disk's track table as its header stores it, and its tracks
// in the order of the file.
#include "track_table.h"

namespace d88 {

void TrackTable::load(std::int64_t offset, const std::uint8_t* header) {
  for (std::size_t t = 0; t < offsets.size(); ++t) {
    offsets[t] = readLe32(header + kTrackTableOffset + t * kTrackEntrySize);
  }
  disk = offset;
  sizeField = readLe32(header + kDiskSizeOffset);
  sorted = false;
}

void TrackTable::clear() {
  disk = -1;
  sizeField = 0;
  offsets.fill(0);
  sorted = false;
}

SectorFault TrackTable::firstRecord(int track, std::int64_t& position) const {
  if (disk < 0 || track < 0 || track >= kTrackCount) {
    return SectorFault::noTrack;
  }
  const std::uint32_t offset = offsets[static_cast<std::size_t>(track)];
  if (offset == 0) {
    return SectorFault::trackAbsent;
  }
  if (offset > sizeField) {
    return SectorFault::trackBeyondDisk;
  }
  position = disk + offset;
  return SectorFault::none;
}

std::span<const TrackStart> TrackTable::byPosition() {
  if (!sorted) {
    sortStarts();
  }
  return {starts.data(), static_cast<std::size_t>(startCount)};
}

void TrackTable::sortStarts() {
  sorted = true;
  int count = 0;
  for (int t = 0; t < kTrackCount; ++t) {
    std::int64_t position = 0;
    if (firstRecord(t, position) != SectorFault::none) {
      continue;
    }
    // Insertion: the tracks of most disks lie in order already.
    auto at = static_cast<std::size_t>(count++);
    for (; at > 0 && starts[at - 1].position > position; --at) {
      starts[at] = starts[at - 1];
    }
    starts[at] = {position, t};
  }
  startCount = count;
}

}  // namespace d88
