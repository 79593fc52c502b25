// The records of the current disk's tracks as their walks found them, kept
// so that a read finds its sector without walking its track again, and so
// that tracks whose walks share records store them once.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

#include "d88_format.h"
#include "sector_read.h"

namespace d88 {

// One record as a walk passed it, but for its ID (RecordIndex::idOf).
struct IndexedRecord {
  std::uint32_t offset;  // of its header, from the disk's first byte
  std::uint16_t recordCount;
  std::uint16_t next;  // the next record of its bucket, plus one; 0: none
};

// A track's walk as the index holds it: `records` records in walk order,
// the first `own` of them the index's entries from `first` on, the rest
// the entries from `tail` on (the records of another track's walk, which
// this one joined) or, for a walk the index could hold only the start of,
// past the index.
struct IndexedTrack {
  enum class State : std::uint8_t {
    unknown,  // not walked yet
    indexed,  // every record of its walk is in the index
    // The index filled up during its walk: it holds the first `own`
    // records, and StandardSectors what the rest hold of the track's own
    // sectors; a read of another ID walks it.
    partial,
    walked,  // the index could not hold its walk: each read walks it
  };
  State state = State::unknown;
  SectorFault end{};          // as TrackWalk::end
  bool endedByCount = false;  // at a record count, which depends on where the walk began
  int records = 0;
  int own = 0;
  int first = 0;
  int tail = 0;
};

// The ID as the index keys it; false when a value lies outside 0-255, so
// that no record has it.
constexpr bool packSectorId(SectorId id, std::uint32_t& packed) {
  if (id.c < 0 || id.c > 0xFF || id.h < 0 || id.h > 0xFF || id.r < 0 || id.r > 0xFF || id.n < 0 || id.n > 0xFF) {
    return false;
  }
  packed = static_cast<std::uint32_t>(id.c) | static_cast<std::uint32_t>(id.h) << 8 |
           static_cast<std::uint32_t>(id.r) << 16 | static_cast<std::uint32_t>(id.n) << 24;
  return true;
}

constexpr SectorId unpackSectorId(std::uint32_t packed) {
  return {static_cast<int>(packed & 0xFF), static_cast<int>((packed >> 8) & 0xFF),
          static_cast<int>((packed >> 16) & 0xFF), static_cast<int>(packed >> 24)};
}

class RecordIndex {
 public:
  // Several times the records of any real disk (164 tracks of at most 26
  // sectors): only a hostile disk fills it.
  static constexpr int kCapacity = 24 * 1024;

  // Forgets every record and every track. Until the first call, the index
  // holds nothing that can be used.
  void clear();

  [[nodiscard]] const IndexedTrack& track(int t) const { return tracks[static_cast<std::size_t>(t)]; }
  [[nodiscard]] IndexedTrack& track(int t) {
    touched = true;
    return tracks[static_cast<std::size_t>(t)];
  }
  [[nodiscard]] const IndexedRecord& record(int entry) const { return records[static_cast<std::size_t>(entry)]; }
  // `count` entries from `entry` on.
  [[nodiscard]] std::span<const IndexedRecord> recordsFrom(int entry, int count) const {
    return {records.data() + entry, static_cast<std::size_t>(count)};
  }
  // C, H, R and N, lowest byte first (packSectorId).
  [[nodiscard]] std::uint32_t idOf(int entry) const { return ids[static_cast<std::size_t>(entry)]; }
  [[nodiscard]] int size() const { return used; }
  // How many more records it has room for.
  [[nodiscard]] int room() const { return std::max(capacity - used, 0); }

  // Holds at most `records` records (0 to kCapacity): for the tests and
  // fuzz targets, so that small images fill it.
  void limit(int records) { capacity = std::clamp(records, 0, kCapacity); }

  // A walk begins to store records, in walk order from the entry size()
  // on.
  void beginWalk() { walkFirst = used; }

  // Stores the walk's record `place` (0 for the first), which is the
  // entry walkFirst + place. Inline, and without counting it: a walk through
  // a hostile disk stores a record at every step. Only as many as room()
  // gave at beginWalk.
  void put(std::int64_t place, const std::uint8_t* header, std::uint32_t offset) {
    const auto entry = static_cast<std::size_t>(walkFirst + place);
    IndexedRecord& stored = records[entry];
    ids[entry] = readLe32(header + kSectorCOffset);
    stored.offset = offset;
    stored.recordCount = readLe16(header + kRecordCountOffset);
  }

  // The walk has stored its first `stored` records: when more than
  // kScanned, they are found through buckets by ID from now on (and so are
  // all stored before them).
  void endWalk(int stored) {
    used = walkFirst + stored;
    if (stored > kScanned) {
      hashUpTo(used);
    }
  }

  // The entry of the first record of `walk` with ID `id`, in walk order;
  // -1 when it has none.
  [[nodiscard]] int find(const IndexedTrack& walk, std::uint32_t id) const {
    const int found = firstIn(walk.first, walk.own, id);
    return found >= 0 ? found : firstIn(walk.tail, walk.records - walk.own, id);
  }

  // The entry of the first of the `own` records of `walk` with ID `id`; -1
  // when none has it.
  [[nodiscard]] int findOwn(const IndexedTrack& walk, std::uint32_t id) const {
    return firstIn(walk.first, walk.own, id);
  }

  // The entry of record `i` of `walk`, in walk order (0 <= i < records).
  [[nodiscard]] static int entryOf(const IndexedTrack& walk, int i) {
    return i < walk.own ? walk.first + i : walk.tail + (i - walk.own);
  }

 private:
  // Runs of records no longer than a real track are looked through in
  // order; longer ones, which only a hostile disk has, by bucket.
  static constexpr int kScanned = 64;
  static constexpr int kBucketBits = 13;
  static unsigned bucketOf(std::uint32_t id) { return (id * 0x9E3779B1U) >> (32 - kBucketBits); }

  void hashUpTo(int end);
  // The first entry of [first, first + count) with ID `id`; -1 when none.
  [[nodiscard]] int firstIn(int first, int count, std::uint32_t id) const {
    if (count > kScanned) {
      return firstHashedIn(first, count, id);
    }
    const std::uint32_t* from = ids.data() + first;
    const std::uint32_t* found = std::find(from, from + count, id);
    return found != from + count ? first + static_cast<int>(found - from) : -1;
  }
  [[nodiscard]] int firstHashedIn(int first, int count, std::uint32_t id) const;

  // Set up by the first clear, not when made: a program's reader lies in
  // static storage, and what it does not touch costs it no memory.
  bool cleared = false;
  bool bucketsCleared = false;
  bool touched = false;  // a track may have changed since the last clear
  int used = 0;
  int capacity = kCapacity;
  int hashed = 0;     // entries before this one are in their buckets
  int walkFirst = 0;  // the first entry the current walk stored
  std::array<IndexedTrack, kTrackCount> tracks;
  std::array<IndexedRecord, kCapacity> records;
  std::array<std::uint32_t, kCapacity> ids;  // apart, so that a run of them is looked through quickly
  // Last: only a long walk uses them, and the records of a plain disk begin
  // in the last page of the tracks.
  std::array<std::uint16_t, std::size_t{1} << kBucketBits> buckets;  // first entry of each, plus one
};

}  // namespace d88
