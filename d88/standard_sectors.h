// What a walk keeps of the records it passes once the record index is full:
// for each track it carries, where the sectors that a read of the track's
// own sectors can ask for lie, so that such reads need not walk again; and
// for the walks it ends at the end of their chain, enough to let a later
// walk that reaches their first record end there too.
#pragma once

#include <array>
#include <cstdint>

#include "d88_format.h"

namespace d88 {

// Sector numbers (R) of the first and last sector of every track, as
// D88Reader::setSectorRange gives them. Like everything here it has no
// default values: the reader lies in a program's static storage, where
// pages no run uses cost nothing, and values set when the program starts
// would touch them.
struct SectorRange {
  int first;
  int last;

  friend bool operator==(const SectorRange&, const SectorRange&) = default;
};

// A set of tracks, by track index, one bit each.
struct Tracks {
  std::array<std::uint64_t, (kTrackCount + 63) / 64> words;

  void add(int track) { words[static_cast<std::size_t>(track / 64)] |= std::uint64_t{1} << (track % 64); }
  [[nodiscard]] bool has(int track) const {
    return ((words[static_cast<std::size_t>(track / 64)] >> (track % 64)) & 1U) != 0;
  }
  // Whether a track lies in both.
  [[nodiscard]] bool meets(const Tracks& other) const {
    for (std::size_t i = 0; i < words.size(); ++i) {
      if ((words[i] & other.words[i]) != 0) {
        return true;
      }
    }
    return false;
  }
};

// A track's own sectors are those whose C and H are its track index's (C =
// index / 2, H = index % 2) and whose R lies in the reader's sector range:
// the reads of a run ask for nothing else. For each track taken on by a
// walk past the index, and for each such C, H and R (at most kRoom values
// of R from the range's first), this keeps the first record of the walk
// past the index, and whether one after it had the same C, H and R but
// another N. A read of such an ID then finds its record, or knows there is
// none, unless its N is not the first record's and a later record had
// another N too: that read, and a read of any other ID, walks. Nothing is
// set when it is made (see SectorRange); the walks set up what they use.
// cppcheck-suppress noConstructor
class StandardSectors {
 public:
  // More sector numbers than a real track has.
  static constexpr int kRoom = 32;

  // Slots a track keeps for the R of `sectors`: as many as there is room for.
  static int roomFor(SectorRange sectors);

  enum class Answer : std::uint8_t {
    found,    // at the offset given
    none,     // no record past the index has the ID
    unknown,  // not kept here: a walk tells
  };

  // What a track's walk that ended at the end of its chain tells a later
  // walk that reaches the track's first record.
  struct Past {
    bool atChainEnd;      // the walk ended there; none of the rest is known otherwise
    std::int64_t reach;   // no record of it ends a walk begun more records than this before its first
    SectorRange sectors;  // of the walk past the index; none for a walk that did not go past it
    Tracks holdsOwn;      // of its part past the index: the tracks not taken on whose own sectors it holds
  };

  // A walk goes past the index, with the reader's sector range `sectors`:
  // only the tracks it keeps from now on are kept, and what it passes of the
  // others' own sectors is noted.
  void beginWalk(SectorRange sectors);

  // Begins to keep `track`'s own sectors, as the walk takes it on past the
  // index, for the R of `sectors` (as many as there is room for).
  void keep(int track, SectorRange sectors) {
    keepNone(track, sectors);
    open[static_cast<std::size_t>(track)] = true;
  }

  // Keeps for `track` that its walk holds none of its own sectors past the
  // index, for the R of `sectors`.
  void keepNone(int track, SectorRange sectors);

  // `track`'s walk has ended: what it kept stays for finds.
  void close(int track) { open[static_cast<std::size_t>(track)] = false; }

  // The record whose header is `header`, `offset` bytes from the disk's
  // first byte, the walk's record `place`, which the walk passes past the
  // index. Inline: a walk past the index calls it at every step.
  void note(const std::uint8_t* header, std::uint32_t offset, std::int64_t place) {
    const int h = header[kSectorHOffset];
    const int track = header[kSectorCOffset] * 2 + h;
    if (h > 1 || track >= kTrackCount) {
      return;
    }
    const auto t = static_cast<std::size_t>(track);
    const std::int64_t i = std::int64_t{header[kSectorROffset]} - walkSectors.first;
    if (i < 0 || i >= walkRoom) {
      return;
    }
    if (!open[t]) {
      lastOwn[t] = place;
      return;
    }
    Slot& slot = slots[t][static_cast<std::size_t>(i)];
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

  // `track`'s walk ends at the end of its chain: its part past the index
  // begins at the walk's record `pastStart` (-1: the walk did not go past
  // the index, and the rest tells nothing of own sectors), and no record of
  // it ends a walk begun more than `reach` records before the track's
  // first.
  void endAtChainEnd(int track, std::int64_t pastStart, std::int64_t reach);

  // `track`'s walk has ended otherwise: none of it is told to a later walk.
  void endElsewhere(int track) { pasts[static_cast<std::size_t>(track)].atChainEnd = false; }

  // What `track`'s walk told; only for a track whose walk a long walk, or
  // one past the index, ended (see IndexingWalk).
  [[nodiscard]] const Past& pastOf(int track) const { return pasts[static_cast<std::size_t>(track)]; }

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

  // Set up by the walks that use them, not when made: a program's reader
  // lies in static storage, and a disk of short walks leaves these pages
  // untouched.
  // NOLINTBEGIN(cppcoreguidelines-pro-type-member-init)
  SectorRange walkSectors;  // of the walk past the index
  int walkRoom;             // slots a track of it keeps
  std::array<bool, kTrackCount> open;
  // The last place of the walk where it passed one of the track's own
  // sectors while it did not keep the track; -1 for none.
  std::array<std::int64_t, kTrackCount> lastOwn;
  std::array<Range, kTrackCount> ranges;
  std::array<Past, kTrackCount> pasts;
  std::array<std::array<Slot, kRoom>, kTrackCount> slots;
  // NOLINTEND(cppcoreguidelines-pro-type-member-init)
};

}  // namespace d88
