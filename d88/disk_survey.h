// What a disk of an image holds, gathered through the reader alone: which
// tracks are present, how many records each has, of what sizes, and what a
// read of each listed sector gives.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "d88_reader.h"

namespace d88 {

// More records than any real track holds; a listing stops here, and the
// survey counts the rest.
inline constexpr int kMaxListedSectors = 256;

// One sector as a track lists it: its ID and what a read of that ID gives
// (the first of equal IDs wins, and a sector cut off by the end of the
// file gives what is there).
struct ListedSector {
  SectorId id;
  int bytes = 0;  // data bytes the read gives
  std::uint8_t status = 0;
  std::uint8_t deletedMark = 0;
  bool readError = false;
};

// The sectors of every track, in stored order, up to kMaxListedSectors a
// track: what a survey found, kept for a listing so that nothing is read
// twice. Large: a program keeps one, not on the stack.
struct DiskListing {
  std::array<std::array<ListedSector, kMaxListedSectors>, kTrackCount> tracks;

  [[nodiscard]] std::span<const ListedSector> track(int t, int count) const {
    return {tracks[static_cast<std::size_t>(t)].data(), static_cast<std::size_t>(count)};
  }
};

// How often each value occurs, in the order the values are first met. The
// room holds more values than a plausible disk has (a real one has a few
// sizes and counts); occurrences of values met once it is full are counted
// in `others`, so that the counts always add up.
struct Tally {
  struct Entry {
    int value;
    int count;
  };
  static constexpr int kRoom = 32;
  std::array<Entry, kRoom> entries{};
  int kinds = 0;
  int others = 0;

  void add(int value);
  [[nodiscard]] std::span<const Entry> list() const { return {entries.data(), static_cast<std::size_t>(kinds)}; }
};

struct DiskSurvey {
  std::array<bool, kTrackCount> present{};  // tracks that hold a record
  std::array<bool, kTrackCount> cutOff{};   // tracks the end of the image cuts off, wholly or in part
  std::array<int, kTrackCount> records{};   // records of each track
  std::array<int, kTrackCount> listed{};    // of them, those listed: at most kMaxListedSectors
  platform::Error readError;                // the first read of the image that failed
  int fill = -1;                            // the byte every sector of the disk holds; -1 when none is
  int trackCount = 0;
  std::int64_t sectorCount = 0;    // records of all tracks
  std::int64_t unlistedCount = 0;  // records past the listing of their track: counted, but not read
  Tally sectorSizes;               // data bytes of each listed sector
  Tally sectorsPerTrack;           // records of each present track
};

// Surveys the current disk: one walk through each track, one read of each
// listed sector into `buffer` (which should hold 65535 bytes, the largest
// data size). With `listing`, the listed sectors are kept there.
DiskSurvey surveyDisk(D88Reader& reader, std::span<std::uint8_t> buffer, DiskListing* listing);

}  // namespace d88
