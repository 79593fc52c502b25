// The record count rule, and the walk that indexes the records of every
// track it passes the first record of: a part of the track index, which
// alone uses it.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <span>

#include "d88_format.h"
#include "record_index.h"
#include "sector_read.h"
#include "standard_sectors.h"
#include "track_table.h"

namespace d88 {

inline std::uint16_t recordCountOf(const std::uint8_t* header) { return readLe16(header + kRecordCountOffset); }

// The record count rule, written here alone: a walk ends at the record
// whose count is its place in the walk plus one. So the record at `place` of
// a chain (0 for the first) ends the walk that began at the place returned:
// the walk from its track's first record when that is 0. The count is read
// again from every header, so with counts that disagree a walk goes on
// through whatever records follow.
inline std::int64_t startOfWalkEndedBy(std::uint16_t recordCount, std::int64_t place) {
  return place - std::int64_t{recordCount} + 1;
}

// The walks that one walk of the index carries. A track's walk runs on the
// same records from its first, with its own places for the record count
// rule, so the walks of tracks that share records (every track at one
// chain, or each starting deeper into it) are one walk: it takes on every
// track not yet walked whose first record it passes, and ends each where
// that track's own walk ends. Where it reaches the first record of a track
// already indexed whose walk ended where every walk through it ends (a
// record count of 0, the disk's end), the walks it carries go on over that
// track's entries instead of reading them again (and over their counts only
// when that walk was short, or its records may end a walk begun as far
// back as those it carries).
//
// Once the index is full it goes on past it, to the end of the last walk
// it carries, keeping of each record only where a track's own sectors lie
// (StandardSectors) and its count for the rule. Where it then reaches the
// first record of a track walked before whose walk ended where every walk
// through it ends, it ends there too if that walk holds none of the own
// sectors of the tracks it carries and none of its counts ends their walks
// (which the entries of the index, and what a walk past the index tells of
// the tracks it ended, say): what they kept is then all of their own
// sectors. Else it goes on over those records.
//
// When a record lies beyond the reach of the index's offsets or the image
// cannot be read, the walks are left to a walk for each read.
class IndexingWalk {
 public:
  IndexingWalk(RecordIndex& index, StandardSectors& beyond, SectorRange sectors, std::span<const TrackStart> starts,
               std::int64_t start, std::int64_t diskOffset);

  // The record whose header is `header`, at `at` in the file, the walk's
  // record `place` (0 for the first): false when no walk goes on from it.
  // Inline: a walk through a long chain takes this step at every record.
  bool step(const std::uint8_t* header, std::int64_t at, std::int64_t place) {
    if (at >= nextCheck && !passAt(at, place)) {
      return false;
    }
    const auto offset = static_cast<std::uint32_t>(at - diskOffset);
    const std::int64_t from = startOfWalkEndedBy(recordCountOf(header), place);
    if (place < indexEnd) {
      index.put(place, header, offset);
    } else {
      if (!past) {
        goPastIndex();
      }
      beyond.note(header, offset, place);
    }
    if (carries(from)) {
      walked = place + 1;
      endWalksFrom(from, ending(SectorFault::none, walked, true));
    } else if (from < 0) {
      least = std::min(least, from);
    }
    return going > 0;
  }

  // How many of its records the walk stored in the index, once it has
  // ended.
  [[nodiscard]] int stored() const { return static_cast<int>(std::min(walked, indexEnd)); }

  // Ends the walks still going where the chain of records ended, after
  // `records` records, at `end` as TrackWalk::end tells it.
  void endChain(SectorFault end, std::int64_t records);

 private:
  // A track this walk carries.
  struct Live {
    std::int64_t from;  // the place of its first record in this walk
    int track;          // -1 once its walk has ended
  };

  bool passAt(std::int64_t at, std::int64_t place);
  [[nodiscard]] IndexedTrack ending(SectorFault end, std::int64_t records, bool byCount) const;
  void goPastIndex();
  int takeOnTracksAt(std::int64_t at, std::int64_t place);
  void join(int track, std::int64_t place);
  [[nodiscard]] std::int64_t nearestBefore(std::int64_t place) const;
  bool joinHoldingNone(int track, std::int64_t place);

  // Most records end no walk (a count of 1 only ends one that began there),
  // so the places from the first (the walk's first record, 0) to the last
  // where one began are told apart first, in one comparison.
  [[nodiscard]] bool carries(std::int64_t from) const {
    return static_cast<std::uint64_t>(from) <= static_cast<std::uint64_t>(lastFrom);
  }

  void endWalksFrom(std::int64_t from, const IndexedTrack& ended);
  void endAll(const IndexedTrack& ended);
  void end(Live& walk, const IndexedTrack& ended);

  RecordIndex& index;
  StandardSectors& beyond;
  SectorRange sectors;
  const TrackStart* next;  // the first track stored at or after the walk's record
  const TrackStart* startsEnd;
  std::int64_t nextStart = 0;  // the position of `next`, or past every one when none is left
  std::int64_t nextCheck = 0;  // the least of nextStart and the first position past `storable`
  std::int64_t diskOffset;
  // The index keeps a record's offset from the disk's first byte in 32 bits.
  std::int64_t storable;
  int firstEntry;           // of the index, for the walk's first record
  std::int64_t indexEnd;    // the place of the walk's first record that the index has no room for
  bool past = false;        // the walk has reached it
  std::int64_t walked = 0;  // records passed when it stopped or ended
  // No record passed ends a walk begun before this place, 0 or less: what
  // tells a later walk how far back the records of a track's walk may end
  // one.
  std::int64_t least = 0;
  // The tracks this walk carries, in the order their walks began.
  std::array<Live, kTrackCount> live;  // NOLINT(cppcoreguidelines-pro-type-member-init): used up to liveEnd
  Live* liveEnd = live.data();
  int going = 0;  // walks not yet ended
  std::int64_t lastFrom = -1;
};

}  // namespace d88
