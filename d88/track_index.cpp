// TrackIndex: the record walk, and the reads through the index, past it
// and by a walk for the read.
#include "track_index.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "indexing_walk.h"

namespace d88 {

// The walk over records from the window's position: each 16-byte header is
// handed to `visit` with where it lies in the file and its place (0 for the
// first), which returns true to go on; then its data is skipped. A walk
// that `visit` stops leaves the position at the data of the record it
// stopped at. Every walk ends at a record count of 0, and where a whole
// header no longer fits before the end of the disk's bytes. Each step moves
// at least 16 bytes on, so no walk is endless, and none reads another
// disk's records. The headers that the window holds whole are looked at
// where they lie, and only one that it does not is read, which fills the
// window: a walk through a long chain spends its time in the inner loop,
// with all it needs in registers. `visit` reads nothing through the window.
template <class Visit>
TrackIndex::WalkEnd TrackIndex::walkChain(Visit&& visit) {
  FileWindow& bytes = window;
  std::array<std::uint8_t, kSectorHeaderSize> copy{};
  for (std::int64_t place = 0;; ++place) {
    const std::int64_t start = bytes.position();
    const std::span<const std::uint8_t> held = bytes.heldFromPosition();
    std::size_t next = 0;  // of the next header, from `start`
    for (; next + kSectorHeaderSize <= held.size(); ++place) {
      const std::uint8_t* header = held.data() + next;
      const std::int64_t at = start + static_cast<std::int64_t>(next);
      if (recordCountOf(header) == 0) {
        return {false, SectorFault::none, place};
      }
      if (!visit(header, at, place)) {
        bytes.seekTo(at + static_cast<std::int64_t>(kSectorHeaderSize));
        return {true, SectorFault::none, place};
      }
      next += kSectorHeaderSize + readLe16(header + kDataSizeOffset);
    }
    const std::int64_t at = start + static_cast<std::int64_t>(next);
    bytes.seekTo(at);
    if (!bytes.readExactly(copy.data(), copy.size())) {
      return {false, bytes.endFault(), place};
    }
    if (recordCountOf(copy.data()) == 0) {
      return {false, SectorFault::none, place};
    }
    if (!visit(static_cast<const std::uint8_t*>(copy.data()), at, place)) {
      return {true, SectorFault::none, place};
    }
    if (!bytes.skip(readLe16(copy.data() + kDataSizeOffset))) {
      return {false, bytes.endFault(), place + 1};
    }
  }
}

// The walk of one track from its first record, at the position, which
// ends at the record count rule too: `visit` returns true to stop at a
// header.
template <class Visit>
TrackIndex::WalkEnd TrackIndex::walkTrack(Visit&& visit) {
  bool stopped = false;
  const WalkEnd end = walkChain([&](const std::uint8_t* header, std::int64_t, std::int64_t place) {
    stopped = visit(header);
    return !stopped && startOfWalkEndedBy(recordCountOf(header), place) != 0;
  });
  return {stopped, stopped ? SectorFault::none : end.end};
}

SectorFault TrackIndex::startTrack(int track, std::int64_t& first) {
  const SectorFault fault = table.firstRecord(track, first);
  if (fault == SectorFault::none) {
    window.seekTo(first);
  }
  return fault;
}

const IndexedTrack& TrackIndex::walkOf(int track, std::int64_t first) {
  const IndexedTrack& walk = index.track(track);
  if (walk.state == IndexedTrack::State::unknown) {
    indexFrom(first);
    // What failed in the walk is for the reads of the tracks it left to
    // walking to find again.
    window.forgetFailure();
    window.seekTo(first);
  }
  return walk;
}

// One walk from a track's first record that indexes its records, and those
// of every other track not yet walked whose first record it passes (see
// IndexingWalk).
void TrackIndex::indexFrom(std::int64_t first) {
  IndexingWalk indexing(index, beyond, sectors, table.byPosition(), first, table.diskOffset());
  index.beginWalk();
  window.seekTo(first);
  const WalkEnd end = walkChain([&indexing](const std::uint8_t* header, std::int64_t at, std::int64_t place) {
    return indexing.step(header, at, place);
  });
  if (!end.stopped) {
    indexing.endChain(end.end, end.records);
  }
  index.endWalk(indexing.stored());
}

SectorRead TrackIndex::readRecord(int track, SectorId id, std::uint8_t* dest, int max) {
  SectorRead result;
  Header header{};
  result.fault = findRecord(track, id, max, header);
  if (result.fault == SectorFault::none) {
    copyRecord(header, dest, max, result);
  }
  result.error = window.failure();
  return result;
}

SectorFault TrackIndex::findRecord(int track, SectorId id, int max, Header& header) {
  std::int64_t first = 0;
  if (const SectorFault fault = startTrack(track, first); fault != SectorFault::none) {
    return fault;
  }
  const IndexedTrack& walk = walkOf(track, first);
  std::int64_t at = 0;
  switch (lookUp(track, walk, id, at)) {
    case StandardSectors::Answer::unknown:
      return walkToRecord(id, header);
    case StandardSectors::Answer::none:
      return walk.end == SectorFault::imageEnded ? SectorFault::imageEnded : SectorFault::notFound;
    case StandardSectors::Answer::found:
      break;
  }
  window.fillAroundRecord(at, max);
  if (window.seekTo(at) && window.readExactly(header.data(), header.size())) {
    return SectorFault::none;
  }
  // Read once, the header could not be read again: the walk says what that
  // means.
  window.forgetFailure();
  window.seekTo(first);
  return walkToRecord(id, header);
}

StandardSectors::Answer TrackIndex::lookUp(int track, const IndexedTrack& walk, SectorId id, std::int64_t& at) const {
  using Answer = StandardSectors::Answer;
  if (walk.state != IndexedTrack::State::indexed && walk.state != IndexedTrack::State::partial) {
    return Answer::unknown;
  }
  std::uint32_t packed = 0;
  if (!packSectorId(id, packed)) {
    return Answer::none;  // a value outside 0-255 matches no record
  }
  const bool partial = walk.state == IndexedTrack::State::partial;
  if (const int entry = partial ? index.findOwn(walk, packed) : index.find(walk, packed); entry >= 0) {
    at = table.diskOffset() + index.record(entry).offset;
    return Answer::found;
  }
  if (!partial) {
    return Answer::none;
  }
  std::uint32_t offset = 0;
  const Answer past = beyond.find(track, id, offset);
  at = table.diskOffset() + offset;
  return past;
}

SectorFault TrackIndex::walkToRecord(SectorId id, Header& header) {
  const WalkEnd end = walkTrack([&](const std::uint8_t* record) {
    // A wanted value outside 0-255 matches no record.
    if (sectorIdAt(record) != id) {
      return false;
    }
    std::copy_n(record, header.size(), header.begin());
    return true;
  });
  if (end.stopped) {
    return SectorFault::none;
  }
  // A walk that reached the end the disk's size field gives has seen all of
  // the disk; one cut off by the image's end may have missed the sector
  // there.
  return end.end == SectorFault::none || end.end == SectorFault::diskEnded ? SectorFault::notFound : end.end;
}

void TrackIndex::copyRecord(const Header& header, std::uint8_t* dest, int max, SectorRead& result) {
  result.dataSize = readLe16(header.data() + kDataSizeOffset);
  result.deletedMark = header[kDeletedMarkOffset];
  result.status = header[kStatusOffset];
  // Data may be shorter or longer than the size code says; a disk cut off
  // inside the data yields only the bytes that are there.
  const auto wanted = static_cast<std::size_t>(std::clamp(max, 0, int{result.dataSize}));
  result.bytes = static_cast<int>(window.readUpTo(dest, wanted));
  if (static_cast<std::size_t>(result.bytes) < wanted) {
    result.fault = window.endFault();
  } else {
    result.fault = result.dataSize < max ? SectorFault::shortData : SectorFault::none;
  }
}

int TrackIndex::readSectorIds(int track, std::uint8_t* dest, int max) {
  std::int64_t first = 0;
  if (max < static_cast<int>(kSectorIdSize) || startTrack(track, first) != SectorFault::none) {
    return 0;
  }
  const IndexedTrack& walk = walkOf(track, first);
  const int listed = std::min(walk.records, max / static_cast<int>(kSectorIdSize));
  if (walk.state == IndexedTrack::State::indexed ||
      (walk.state == IndexedTrack::State::partial && listed <= walk.own)) {
    for (int i = 0; i < listed; ++i) {
      const std::uint32_t id = index.idOf(RecordIndex::entryOf(walk, i));
      for (std::size_t b = 0; b < kSectorIdSize; ++b) {
        dest[static_cast<std::size_t>(i) * kSectorIdSize + b] = static_cast<std::uint8_t>(id >> (8 * b));
      }
    }
    return listed * static_cast<int>(kSectorIdSize);
  }
  int count = 0;
  walkTrack([&](const std::uint8_t* header) {
    std::memcpy(dest + count, header + kSectorCOffset, kSectorIdSize);
    count += static_cast<int>(kSectorIdSize);
    return max - count < static_cast<int>(kSectorIdSize);
  });
  return count;
}

TrackWalk TrackIndex::walkRecords(int track) {
  TrackWalk result;
  std::int64_t first = 0;
  result.end = startTrack(track, first);
  if (result.end != SectorFault::none) {
    return result;
  }
  if (const IndexedTrack& walk = walkOf(track, first);
      walk.state == IndexedTrack::State::indexed || walk.state == IndexedTrack::State::partial) {
    result.records = walk.records;
    result.end = walk.end;
    return result;
  }
  result.end = walkTrack([&](const std::uint8_t*) {
                 ++result.records;
                 return false;
               }).end;
  result.error = window.failure();
  return result;
}

}  // namespace d88
