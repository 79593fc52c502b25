// What a walk keeps of the records it passes once the record index is full:
// for each track it carries, where the sectors that a read of the track's
// own sectors can ask for lie, so that such reads need not walk again.
#pragma once

#include <array>
#include <cstdint>

#include "d88_format.h"

namespace d88 {

// Sector numbers (R) of the first and last sector of every track, as
// D88Reader::setSectorRange gives them.
struct SectorRange {
  int first = 1;
  int last = 16;
};

// A track's own sectors are those whose C and H are its track index's (C =
// index / 2, H = index % 2) and whose R lies in the reader's sector range:
// the reads of a run ask for nothing else. For each track taken on by a
// walk past the index, and for each such C, H and R (at most kRoom values
// of R from the range's first), this keeps the first record of the walk
// past the index, and whether one after it had the same C, H and R but
// another N. A read of such an ID then finds its record, or knows there is
// none, unless the first record had another N and a later one yet another:
// that read, and a read of any other ID, walks.
class StandardSectors {
 public:
  // More sector numbers than a real track has.
  static constexpr int kRoom = 32;

  enum class Answer : std::uint8_t {
    found,    // at the offset given
    none,     // no record past the index has the ID
    unknown,  // not kept here: a walk tells
  };

  // A walk goes past the index: only the tracks it opens from now on are
  // kept.
  void beginWalk() { open.fill(false); }

  // Begins to keep `track`'s own sectors, as the walk takes it on past the
  // index, for the R of `sectors` (as many as there is room for).
  void keep(int track, SectorRange sectors);

  // `track`'s walk has ended: what it kept stays for finds.
  void close(int track) { open[static_cast<std::size_t>(track)] = false; }

  // The record whose header is `header`, `offset` bytes from the disk's
  // first byte, which the walk passes past the index. Inline: a walk past
  // the index calls it at every step.
  void note(const std::uint8_t* header, std::uint32_t offset) {
    const int h = header[kSectorHOffset];
    const int track = header[kSectorCOffset] * 2 + h;
    if (h > 1 || track >= kTrackCount || !open[static_cast<std::size_t>(track)]) {
      return;
    }
    const Range& range = ranges[static_cast<std::size_t>(track)];
    const std::int64_t i = std::int64_t{header[kSectorROffset]} - range.first;
    if (i < 0 || i >= range.count) {
      return;
    }
    Slot& slot = slots[static_cast<std::size_t>(track)][static_cast<std::size_t>(i)];
    const std::uint8_t n = header[kSectorNOffset];
    if (slot.kind == Kind::empty) {
      slot = {offset, n, Kind::one};
    } else if (slot.n != n) {
      slot.kind = Kind::mixed;
    }
  }

  // Where the first record with `id` past the index lies on `track`, as
  // kept by the walk that ended it (which kept it, and has closed it).
  [[nodiscard]] Answer find(int track, SectorId id, std::uint32_t& offset) const;

 private:
  enum class Kind : std::uint8_t {
    empty,  // no record with the slot's C, H and R
    one,    // the first with them has N `n`, and so has every later one
    mixed,  // the first has N `n`, a later one another
  };
  struct Slot {
    std::uint32_t offset;  // of the first, from the disk's first byte
    std::uint8_t n;
    Kind kind;
  };
  struct Range {
    std::int64_t first;  // R of slot 0
    int count;           // slots in use
  };

  // Set up by each walk past the index, not when made: a program's reader
  // lies in static storage, and a disk that never fills the index leaves
  // these pages untouched.
  std::array<bool, kTrackCount> open;     // NOLINT(cppcoreguidelines-pro-type-member-init): set by beginWalk
  std::array<Range, kTrackCount> ranges;  // NOLINT(cppcoreguidelines-pro-type-member-init): set by keep
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-member-init): set by keep
  std::array<std::array<Slot, kRoom>, kTrackCount> slots;
};

}  // namespace d88
