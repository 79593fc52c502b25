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
  if (past) {
    for (const Live* walk = live.data(); walk != liveEnd; ++walk) {
      if (walk->track >= 0) {
        beyond.endAtChainEnd(walk->track, std::max(walk->from, indexEnd), walk->from - leastFrom);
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
          join(other, place);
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

// From `place` on, each walk goes on as the joined one did, to its own count.
void IndexingWalk::join(const IndexedTrack& joined, std::int64_t place) {
  for (int i = 0; i < joined.records && going > 0; ++i) {
    const std::int64_t at = place + i;
    if (const std::int64_t from = startOfWalkEndedBy(index.record(joined.first + i).recordCount, at); carries(from)) {
      endWalksFrom(from, indexedEnding(SectorFault::none, at + 1, place, true, joined.first));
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
  // The walks carried: which tracks, and the fewest records before `place`
  // that one began. One that begins there too is the track's walk again,
  // which no count of it ends.
  std::int64_t nearest = std::numeric_limits<std::int64_t>::max();
  Tracks ours{};
  for (const Live* walk = live.data(); walk != liveEnd; ++walk) {
    if (walk->track >= 0) {
      nearest = walk->from < place ? std::min(nearest, place - walk->from) : nearest;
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
    const std::uint32_t id = index.idOf(entry);
    const auto h = static_cast<int>((id >> 8) & 0xFF);
    const auto t = static_cast<int>(id & 0xFF) * 2 + h;
    const std::int64_t r = std::int64_t{(id >> 16) & 0xFF} - sectors.first;
    if (h <= 1 && t < kTrackCount && ours.has(t) && r >= 0 && r < room) {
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
  const int firstEntry = kept.first;
  kept = ended;
  kept.first = firstEntry;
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
