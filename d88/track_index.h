// The one walk through a track's records, which alone applies the record
// count rule, and the index of what the walks of the current disk found.
#pragma once

#include <array>
#include <cstdint>

#include "d88_format.h"
#include "file_window.h"
#include "record_index.h"
#include "sector_read.h"
#include "standard_sectors.h"
#include "track_table.h"

namespace d88 {

// A walk goes from a track's first record through the records stored after
// it, to the record count rule, a record count of 0 or the end of the
// disk's bytes (see D88Reader). Each track of the current disk is walked
// once, at its first read, and its records kept in the index that every
// later read of it consults. Once the index is full, the walk goes on to
// its end all the same, keeping of the rest where the track's own sectors
// lie (StandardSectors), which is all that a run asks for; a read of any
// other ID past the index, and every read of a track the image could not
// be read for, walks the track again. Either way a read finds what a walk
// for it would find. The walks read through `window` and start where
// `table` says.
class TrackIndex {
 public:
  // `beyond` is set up by the walks that use it (see StandardSectors).
  // cppcheck-suppress uninitMemberVar
  TrackIndex(FileWindow& window, TrackTable& table) : window(window), table(table) {}
  TrackIndex(const TrackIndex&) = delete;
  TrackIndex& operator=(const TrackIndex&) = delete;

  // Forgets every walk: for another disk, or none.
  void clear() { index.clear(); }

  // What the walks found, track by track.
  [[nodiscard]] const RecordIndex& walks() const { return index; }

  // The sector numbers of every track (D88Reader::setSectorRange), whose
  // sectors the walks keep past the index.
  void setSectorRange(SectorRange range) { sectors = range; }
  [[nodiscard]] SectorRange sectorRange() const { return sectors; }

  // The index holds at most `records` records (RecordIndex::limit).
  void limitIndex(int records) { index.limit(records); }

  // indexedRecord's answer when the read finds no record: notFound.
  static constexpr std::int64_t kNotFound = -2;

  // Where the first record with `id` of `track`'s walk lies in the file,
  // when the index holds that walk and the record; kNotFound when it holds
  // the walk and none of its records has the ID (but for a walk cut off by
  // the image's end, which may have held it); -1 otherwise. Reads nothing.
  // Inline: nearly every read of a run asks it first.
  [[nodiscard]] std::int64_t indexedRecord(int track, SectorId id) const {
    std::uint32_t packed = 0;
    if (track < 0 || track >= kTrackCount || index.track(track).state != IndexedTrack::State::indexed ||
        !packSectorId(id, packed)) {
      return -1;
    }
    const IndexedTrack& walk = index.track(track);
    const int entry = index.find(walk, packed);
    if (entry < 0) {
      return walk.end == SectorFault::imageEnded ? -1 : kNotFound;
    }
    return table.diskOffset() + index.record(entry).offset;
  }

  // D88Reader::readSectorRecord through the index, walking the track at its
  // first read, or by a walk for the read: for what the index and the
  // window do not hold already.
  SectorRead readRecord(int track, SectorId id, std::uint8_t* dest, int max);

  // Lists the IDs (C, H, R, N; 4 bytes each) of `track`'s records in walk
  // order, as many whole IDs as fit in `max` bytes. Returns the bytes
  // written.
  int readSectorIds(int track, std::uint8_t* dest, int max);

  // How many records `track` has and how its walk ended.
  TrackWalk walkRecords(int track);

 private:
  // How a walk ended: stopped by its visitor, or at `end` as TrackWalk::end
  // tells it.
  struct WalkEnd {
    bool stopped = false;
    SectorFault end = SectorFault::none;
    std::int64_t records = 0;  // passed before the end, or before the record it stopped at
  };

  // Where `track`'s first record lies, with the window's position there.
  SectorFault startTrack(int track, std::int64_t& first);
  // The index's walk of `track`, whose first record is at `first` and at
  // the window's position: walked at the first call for the track.
  const IndexedTrack& walkOf(int track, std::int64_t first);
  void indexFrom(std::int64_t first);
  template <class Visit>
  WalkEnd walkChain(Visit&& visit);
  template <class Visit>
  WalkEnd walkTrack(Visit&& visit);
  using Header = std::array<std::uint8_t, kSectorHeaderSize>;
  // Reads the header of the first record with ID `id` on `track`, leaving
  // the window's position at its data (filled around it as far as a read of
  // `max` bytes of its data wants); or says why there is none.
  SectorFault findRecord(int track, SectorId id, int max, Header& header);
  // Where the first record with `id` of `track`'s walk lies (`at`), as far
  // as the index and what the walk kept past it tell.
  StandardSectors::Answer lookUp(int track, const IndexedTrack& walk, SectorId id, std::int64_t& at) const;
  // findRecord by a walk from the track's first record, at the position.
  SectorFault walkToRecord(SectorId id, Header& header);
  // Copies the data of the record whose header was just read.
  void copyRecord(const Header& header, std::uint8_t* dest, int max, SectorRead& result);

  FileWindow& window;
  TrackTable& table;
  SectorRange sectors{1, 16};
  RecordIndex index;
  // Last: only a walk past the index uses it.
  StandardSectors beyond;
};

}  // namespace d88
