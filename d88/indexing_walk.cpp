// IndexingWalk: which tracks a walk of the index takes on, joins and ends,
// and how.
#include "indexing_walk.h"

namespace d88 {

namespace {

// A track's walk as the index keeps it, `records` and `own` counted as
// places of the walk that ended it.
IndexedTrack indexedEnding(SectorFault end, std::int64_t records, std::int64_t own, bool byCount, int tail) {
  return {IndexedTrack::State::indexed, end, byCount, static_cast<int>(records), static_cast<int>(own), 0, tail};
}

constexpr IndexedTrack kLeftToWalks{IndexedTrack::State::walked};

// A walk of more records than this tells a later walk that joins it how
// far back its records may end a walk; a shorter one is looked through.
constexpr std::int64_t kLongWalk = 64;

}  // namespace

IndexingWalk::IndexingWalk(RecordIndex& index, StandardSectors& beyond, SectorRange sectors,
                           std::span<const TrackStart> starts, std::int64_t start, std::int64_t diskOffset)
    : index(index),
      beyond(beyond),
      sectors(sectors),
      next(std::lower_bound(starts.data(), starts.data() + starts.size(), start,
                            [](const TrackStart& a, std::int64_t position) { return a.position < position; })),
      startsEnd(starts.data() + starts.size()),
      diskOffset(diskOffset),
      storable(diskOffset + std::int64_t{std::numeric_limits<std::uint32_t>::max()}),
      // Each of its records is an entry of the index, as long as it has room.
      firstEntry(index.size()),
      indexEnd(index.room()) {
  takeOnTracksAt(start, 0);
}

void IndexingWalk::endChain(SectorFault end, std::int64_t records) {
  walked = records;
  if (end == SectorFault::readError) {
    endAll(kLeftToWalks);
    return;
  }
  // What a later walk that reaches their first records needs to end there
  // too: for a long walk (a short one is looked through again), how far
  // back a record of theirs may end a walk; past the index, also which own
  // sectors of other tracks the rest holds.
  if (past || walked > kLongWalk) {
    for (const Live* walk = live.data(); walk != liveEnd; ++walk) {
      if (walk->track >= 0) {
        beyond.endAtChainEnd(walk->track, past ? std::max(walk->from, indexEnd) : -1, walk->from - least);
      }
    }
  }
  endAll(ending(end, records, false));
}

// At a track's first record, or one whose offset the index cannot keep.
bool IndexingWalk::passAt(std::int64_t at, std::int64_t place) {
  walked = place;
  if (at >= nextStart) {
    if (const int joined = takeOnTracksAt(at, place); joined >= 0) {
      const IndexedTrack& other = index.track(joined);
      if (other.state == IndexedTrack::State::indexed && place < indexEnd) {
        if (other.own == other.records) {
          join(joined, place);
          return false;
        }
      } else if (joinHoldingNone(joined, place)) {
        return false;
      }
    }
  }
  if (at > storable) {
    endAll(kLeftToWalks);
    return false;
  }
  return true;
}

// The walks that end after the walk's first `records` records, counted as
// places of this walk: in the index, or partly past it.
IndexedTrack IndexingWalk::ending(SectorFault end, std::int64_t records, bool byCount) const {
  if (records <= indexEnd) {
    return indexedEnding(end, records, records, byCount, 0);
  }
  return {IndexedTrack::State::partial, end, byCount, static_cast<int>(records), static_cast<int>(indexEnd), 0, 0};
}

// The index is full at the walk's record `indexEnd`: the walks it carries
// are kept past it from there.
void IndexingWalk::goPastIndex() {
  past = true;
  beyond.beginWalk(sectors);
  for (const Live* walk = live.data(); walk != liveEnd; ++walk) {
    if (walk->track >= 0) {
      beyond.keep(walk->track, sectors);
    }
  }
}

// Takes on the tracks whose first record is at `at`, the walk's record
// `place`; returns a track walked before whose first record lies there and
// whose walk ended where every walk through it ends, which the walk may
// join; -1 when there is none.
int IndexingWalk::takeOnTracksAt(std::int64_t at, std::int64_t place) {
  int joined = -1;
  for (; next != startsEnd && next->position <= at; ++next) {
    IndexedTrack& other = index.track(next->track);
    if (next->position < at) {
      continue;  // its first record is not on this walk
    }
    if (other.state == IndexedTrack::State::unknown) {
      other.first = firstEntry + static_cast<int>(std::min(place, indexEnd));
      *liveEnd++ = {place, next->track};
      ++going;
      lastFrom = place;
      if (past) {
        beyond.keep(next->track, sectors);
      }
    } else if (!other.endedByCount &&
               (other.state == IndexedTrack::State::indexed ||
                (other.state == IndexedTrack::State::partial && beyond.pastOf(next->track).atChainEnd))) {
      joined = next->track;
    }
  }
  nextStart = next != startsEnd ? next->position : std::numeric_limits<std::int64_t>::max();
  nextCheck = std::min(nextStart, storable + 1);
  return joined;
}

// The fewest records before `place` that a walk carried began; one that
// begins there too is the track's walk there again.
std::int64_t IndexingWalk::nearestBefore(std::int64_t place) const {
  std::int64_t nearest = std::numeric_limits<std::int64_t>::max();
  for (const Live* walk = live.data(); walk != liveEnd; ++walk) {
    if (walk->track >= 0 && walk->from < place) {
      nearest = std::min(nearest, place - walk->from);
    }
  }
  return nearest;
}

// From `place` on, each walk goes on as the joined walk of `track` did, to
// its own count: over the joined walk's entries, which lie in a row, unless
// what its walk, a long one, told says none of them ends a walk carried.
void IndexingWalk::join(int track, std::int64_t place) {
  const IndexedTrack& joined = index.track(track);
  const StandardSectors::Past& rest = beyond.pastOf(track);
  const bool endsNone = joined.records > kLongWalk && rest.atChainEnd && rest.reach < nearestBefore(place);
  const std::span<const IndexedRecord> entries = index.recordsFrom(joined.first, endsNone ? 0 : joined.records);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::int64_t at = place + static_cast<std::int64_t>(i);
    if (const std::int64_t from = startOfWalkEndedBy(entries[i].recordCount, at); carries(from)) {
      endWalksFrom(from, indexedEnding(SectorFault::none, at + 1, place, true, joined.first));
      if (going == 0) {
        return;
      }
    }
  }
  endAll(indexedEnding(joined.end, place + joined.records, place, false, joined.first));
}

// The walk from `place` on is `track`'s: when none of its records ends a
// walk this one carries, and none is one of their own sectors, they end
// where it ended, and what they kept of their own sectors before `place`
// is all they have.
bool IndexingWalk::joinHoldingNone(int track, std::int64_t place) {
  const IndexedTrack& other = index.track(track);
  const bool partial = other.state == IndexedTrack::State::partial;
  const StandardSectors::Past& rest = beyond.pastOf(track);
  if (partial && !(rest.sectors == sectors)) {
    return false;
  }
  // The walks carried: which tracks, and how near.
  const std::int64_t nearest = nearestBefore(place);
  Tracks ours{};
  for (const Live* walk = live.data(); walk != liveEnd; ++walk) {
    if (walk->track >= 0) {
      ours.add(walk->track);
    }
  }
  if (partial && (rest.reach >= nearest || rest.holdsOwn.meets(ours))) {
    return false;
  }
  const std::int64_t room = StandardSectors::roomFor(sectors);
  const int entries = partial ? other.own : other.records;
  for (int i = 0; i < entries; ++i) {
    const int entry = RecordIndex::entryOf(other, i);
    if (std::int64_t{index.record(entry).recordCount} - 1 - i >= nearest) {
      return false;  // it may end a walk carried
    }
    const SectorId id = unpackSectorId(index.idOf(entry));
    const int t = id.c * 2 + id.h;
    const std::int64_t r = std::int64_t{id.r} - sectors.first;
    if (id.h <= 1 && t < kTrackCount && ours.has(t) && r >= 0 && r < room) {
      return false;  // one of their own sectors
    }
  }
  const IndexedTrack ended{IndexedTrack::State::partial,
                           other.end,
                           false,
                           static_cast<int>(place + other.records),
                           static_cast<int>(std::min(place, indexEnd)),
                           0,
                           0};
  for (Live* walk = live.data(); walk != liveEnd; ++walk) {
    if (walk->track >= 0) {
      if (!past) {
        beyond.keepNone(walk->track, sectors);
      }
      beyond.endElsewhere(walk->track);
      end(*walk, ended);
    }
  }
  return true;
}

// Ends the walks that began at `from`, a place where one began.
void IndexingWalk::endWalksFrom(std::int64_t from, const IndexedTrack& ended) {
  Live* walk =
      std::lower_bound(live.data(), liveEnd, from, [](const Live& a, std::int64_t place) { return a.from < place; });
  for (; walk != liveEnd && walk->from == from; ++walk) {
    end(*walk, ended);
  }
}

void IndexingWalk::endAll(const IndexedTrack& ended) {
  for (Live* walk = live.data(); walk != liveEnd; ++walk) {
    end(*walk, ended);
  }
}

// Ends `walk` as `ended` says, whose records and own entries are counted
// as places of this walk (a walk taken on past the index has none of its
// own there).
void IndexingWalk::end(Live& walk, const IndexedTrack& ended) {
  if (walk.track < 0) {
    return;
  }
  IndexedTrack& kept = index.track(walk.track);
  const int first = kept.first;
  kept = ended;
  kept.first = first;
  if (ended.state == IndexedTrack::State::indexed || ended.state == IndexedTrack::State::partial) {
    kept.records = static_cast<int>(ended.records - walk.from);
    kept.own = static_cast<int>(std::max<std::int64_t>(ended.own - walk.from, 0));
  }
  if (past) {
    beyond.close(walk.track);
  }
  walk.track = -1;
  --going;
}

}  // namespace d88
