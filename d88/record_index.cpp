// RecordIndex: the records of the current disk by ID, and each track's walk
// over them.
#include "record_index.h"

#include <span>

namespace d88 {

static_assert(kSectorCOffset == 0 && kSectorHOffset == 1 && kSectorROffset == 2 && kSectorNOffset == 3,
              "the ID is the header's first four bytes, C first");
static_assert(RecordIndex::kCapacity < 0xFFFF, "every entry, plus one, fits a bucket link");

void RecordIndex::clear() {
  if (!cleared) {
    tracks.fill({});
    cleared = true;
  }
  // Only what holds something: a disk of few records, or one never read,
  // is forgotten in as few steps; one of many, at once.
  if (hashed > static_cast<int>(buckets.size() / 8)) {
    buckets.fill(0);
  } else {
    for (const std::uint32_t id : std::span(ids.data(), static_cast<std::size_t>(hashed))) {
      buckets[bucketOf(id)] = 0;
    }
  }
  used = 0;
  hashed = 0;
  walkFirst = 0;
  if (touched) {
    tracks.fill({});
    touched = false;
  }
}

void RecordIndex::hashUpTo(int end) {
  // Only a disk with a long walk uses the buckets, and only then are they
  // set up.
  if (!bucketsCleared) {
    buckets.fill(0);
    bucketsCleared = true;
  }
  for (; hashed < end; ++hashed) {
    IndexedRecord& stored = records[static_cast<std::size_t>(hashed)];
    std::uint16_t& bucket = buckets[bucketOf(ids[static_cast<std::size_t>(hashed)])];
    stored.next = bucket;
    bucket = static_cast<std::uint16_t>(hashed + 1);
  }
}

int RecordIndex::firstHashedIn(int first, int count, std::uint32_t id) const {
  // A bucket lists its records from the last stored, so every record of
  // it is looked at for the one first in the run.
  int best = -1;
  for (int link = buckets[bucketOf(id)]; link != 0; link = records[static_cast<std::size_t>(link - 1)].next) {
    const int entry = link - 1;
    if (entry >= first && entry < first + count && ids[static_cast<std::size_t>(entry)] == id &&
        (best < 0 || entry < best)) {
      best = entry;
    }
  }
  return best;
}

}  // namespace d88
