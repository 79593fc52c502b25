// TrackIndex: the record walk, the walk that indexes every track it passes
// the first record of, and the walks for tracks the index cannot hold.
#include "track_index.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <span>

namespace d88 {

namespace {

std::uint16_t recordCountOf(const std::uint8_t* header) { return readLe16(header + kRecordCountOffset); }

// The record count rule, written here alone: a walk ends at the record
// whose count is its place in the walk plus one. So the record at `place` of
// a chain (0 for the first) ends the walk that began at the place returned:
// the walk from its track's first record when that is 0. The count is read
// again from every header, so with counts that disagree a walk goes on
// through whatever records follow.
std::int64_t startOfWalkEndedBy(std::uint16_t recordCount, std::int64_t place) {
  return place - std::int64_t{recordCount} + 1;
}

// A track's walk as the index keeps it, `records` and `own` counted as
// places of the walk that ended it.
IndexedTrack indexedEnding(SectorFault end, std::int64_t records, std::int64_t own, bool byCount, int tail) {
  return {IndexedTrack::State::indexed, end, byCount, static_cast<int>(records), static_cast<int>(own), 0, tail};
}

constexpr IndexedTrack kLeftToWalks{IndexedTrack::State::walked};

// The walks that one walk of the index carries. A track's walk runs on the
// same records from its first, with its own places for the record count
// rule, so the walks of tracks that share records (every track at one
// chain, or each starting deeper into it) are one walk: it takes on every
// track not yet walked whose first record it passes, and ends each where
// that track's own walk ends. Where it reaches the first record of a track
// already indexed whose walk ended where every walk through it ends (a
// record count of 0, the disk's end), the walks it carries go on over that
// track's entries instead of reading them again. Once the index is full it
// goes on past it, to the end of the last walk it carries, keeping of each
// record only where a track's own sectors lie (StandardSectors) and its
// count for the rule; past the index it joins no other walk, whose records
// there are not kept. When a record lies beyond the reach of the index's
// offsets or the image cannot be read, the walks are left to a walk for
// each read.
class IndexingWalk {
 public:
  IndexingWalk(RecordIndex& index, StandardSectors& beyond, SectorRange sectors, std::span<const TrackStart> starts,
               std::int64_t start, std::int64_t diskOffset)
      : index(index),
        beyond(beyond),
        sectors(sectors),
        next(std::lower_bound(starts.data(), starts.data() + starts.size(), start,
                              [](const TrackStart& a, std::int64_t position) { return a.position < position; })),
        startsEnd(starts.data() + starts.size()),
        diskOffset(diskOffset),
        // The index keeps a record's offset from the disk's first byte in 32 bits.
        storable(diskOffset + std::int64_t{std::numeric_limits<std::uint32_t>::max()}) {
    takeOnTracksAt(start, 0);
  }

  // The record whose header is `header`, at `at` in the file, the walk's
  // record `place` (0 for the first): false when no walk goes on from it.
  bool step(const std::uint8_t* header, std::int64_t at, std::int64_t place) {
    const IndexedTrack* joined = at >= nextStart ? takeOnTracksAt(at, place) : nullptr;
    if (joined != nullptr && !pastIndex()) {
      join(*joined, place);
      return false;
    }
    if (at > storable) {
      endAll(kLeftToWalks);
      return false;
    }
    const auto offset = static_cast<std::uint32_t>(at - diskOffset);
    if (!pastIndex() && index.full()) {
      goPastIndex(place);
    }
    if (pastIndex()) {
      beyond.note(header, offset);
    } else {
      index.add(header, offset);
    }
    passed = place + 1;
    if (const std::int64_t from = startOfWalkEndedBy(recordCountOf(header), place); carries(from)) {
      endWalksFrom(from, ending(SectorFault::none, true));
    }
    return going > 0;
  }

  // Ends the walks still going where the chain of records ended, at `end`
  // as TrackWalk::end tells it.
  void endChain(SectorFault end) { endAll(end == SectorFault::readError ? kLeftToWalks : ending(end, false)); }

 private:
  // A track this walk carries.
  struct Live {
    std::int64_t from;  // the place of its first record in this walk
    int track;          // -1 once its walk has ended
  };

  [[nodiscard]] bool pastIndex() const { return indexEnd >= 0; }

  // The walks ending at the record just passed, `records` and `own`
  // counted as places of this walk.
  [[nodiscard]] IndexedTrack ending(SectorFault end, bool byCount) const {
    if (!pastIndex()) {
      return indexedEnding(end, passed, passed, byCount, 0);
    }
    return {IndexedTrack::State::partial, end, byCount, static_cast<int>(passed), static_cast<int>(indexEnd), 0, 0};
  }

  // The index is full at the walk's record `place`: the walks it carries
  // are kept past it from there.
  void goPastIndex(std::int64_t place) {
    indexEnd = place;
    beyond.beginWalk();
    for (const Live* walk = live.data(); walk != liveEnd; ++walk) {
      if (walk->track >= 0) {
        beyond.keep(walk->track, sectors);
      }
    }
  }

  // Takes on the tracks whose first record is at `at`, the walk's record
  // `place`; returns a track already indexed there that the walk can join.
  const IndexedTrack* takeOnTracksAt(std::int64_t at, std::int64_t place) {
    const IndexedTrack* joined = nullptr;
    for (; next != startsEnd && next->position <= at; ++next) {
      IndexedTrack& other = index.track(next->track);
      if (next->position < at) {
        continue;  // its first record is not on this walk
      }
      if (other.state == IndexedTrack::State::unknown) {
        other.first = index.size();
        *liveEnd++ = {place, next->track};
        ++going;
        firstFrom = std::min(firstFrom, place);
        lastFrom = place;
        if (pastIndex()) {
          beyond.keep(next->track, sectors);
        }
      } else if (other.state == IndexedTrack::State::indexed && other.own == other.records && !other.endedByCount) {
        joined = &other;
      }
    }
    nextStart = next != startsEnd ? next->position : std::numeric_limits<std::int64_t>::max();
    return joined;
  }

  // From `place` on, each walk goes on as the joined one did, to its own count.
  void join(const IndexedTrack& joined, std::int64_t place) {
    for (int i = 0; i < joined.records && going > 0; ++i) {
      const std::int64_t at = place + i;
      if (const std::int64_t from = startOfWalkEndedBy(index.record(joined.first + i).recordCount, at); carries(from)) {
        endWalksFrom(from, indexedEnding(SectorFault::none, at + 1, place, true, joined.first));
      }
    }
    endAll(indexedEnding(joined.end, place + joined.records, place, false, joined.first));
  }

  // Most records end no walk (a count of 1 only ends one that began there),
  // so the places between the first and the last where one began are told
  // apart first.
  [[nodiscard]] bool carries(std::int64_t from) const { return from >= firstFrom && from <= lastFrom; }

  // Ends the walks that began at `from`, a place where one began.
  void endWalksFrom(std::int64_t from, const IndexedTrack& ended) {
    Live* walk =
        std::lower_bound(live.data(), liveEnd, from, [](const Live& a, std::int64_t place) { return a.from < place; });
    for (; walk != liveEnd && walk->from == from; ++walk) {
      end(*walk, ended);
    }
  }

  void endAll(const IndexedTrack& ended) {
    for (Live* walk = live.data(); walk != liveEnd; ++walk) {
      end(*walk, ended);
    }
  }

  // Ends `walk` as `ended` says, whose records and own entries are counted
  // as places of this walk (a walk taken on past the index has none of its
  // own there).
  void end(Live& walk, const IndexedTrack& ended) {
    if (walk.track < 0) {
      return;
    }
    IndexedTrack& kept = index.track(walk.track);
    const int firstEntry = kept.first;
    kept = ended;
    kept.first = firstEntry;
    if (ended.state == IndexedTrack::State::indexed || ended.state == IndexedTrack::State::partial) {
      kept.records = static_cast<int>(ended.records - walk.from);
      kept.own = static_cast<int>(std::max<std::int64_t>(ended.own - walk.from, 0));
    }
    if (pastIndex()) {
      beyond.close(walk.track);
    }
    walk.track = -1;
    --going;
  }

  RecordIndex& index;
  StandardSectors& beyond;
  SectorRange sectors;
  const TrackStart* next;  // the first track stored at or after the walk's record
  const TrackStart* startsEnd;
  std::int64_t nextStart = 0;  // the position of `next`, or past every one when none is left
  std::int64_t diskOffset;
  std::int64_t storable;
  std::int64_t passed = 0;     // records of this walk so far
  std::int64_t indexEnd = -1;  // the place of its first record past the index; -1 while none is
  // The tracks this walk carries, in the order their walks began.
  std::array<Live, kTrackCount> live;  // NOLINT(cppcoreguidelines-pro-type-member-init): used up to liveEnd
  Live* liveEnd = live.data();
  int going = 0;  // walks not yet ended
  std::int64_t firstFrom = std::numeric_limits<std::int64_t>::max();
  std::int64_t lastFrom = -1;
};

}  // namespace

// The walk over records from the window's position: each 16-byte header is
// handed to `visit` with its place (0 for the first), which returns true to
// go on; then its data is skipped. Every walk ends at a record count of 0,
// and where a whole header no longer fits before the end of the disk's
// bytes. Each step moves at least 16 bytes on, so no walk is endless, and
// none reads another disk's records.
template <class Visit>
TrackIndex::WalkEnd TrackIndex::walkChain(Visit&& visit) {
  FileWindow& bytes = window;  // kept in a register: every step reads through it
  std::array<std::uint8_t, kSectorHeaderSize> header{};
  for (std::int64_t place = 0;; ++place) {
    if (!bytes.readExactly(header.data(), header.size())) {
      return {false, bytes.endFault()};
    }
    if (recordCountOf(header.data()) == 0) {
      return {};
    }
    if (!visit(static_cast<const std::uint8_t*>(header.data()), place)) {
      return {true, SectorFault::none};
    }
    if (!bytes.skip(readLe16(header.data() + kDataSizeOffset))) {
      return {false, bytes.endFault()};
    }
  }
}

// The walk of one track from its first record, at the position, which
// ends at the record count rule too: `visit` returns true to stop at a
// header.
template <class Visit>
TrackIndex::WalkEnd TrackIndex::walkTrack(Visit&& visit) {
  bool stopped = false;
  const WalkEnd end = walkChain([&](const std::uint8_t* header, std::int64_t place) {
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
  const FileWindow& bytes = window;
  const WalkEnd end = walkChain([&](const std::uint8_t* header, std::int64_t place) {
    return indexing.step(header, bytes.position() - static_cast<std::int64_t>(kSectorHeaderSize), place);
  });
  if (!end.stopped) {
    indexing.endChain(end.end);
  }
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
