// What a disk of an image holds, gathered through the reader alone: which
// tracks are present, how many sectors, of what sizes, for d88info.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "d88_reader.h"

namespace d88cut {

// One sector as a track lists it: its ID and the data bytes it gives.
struct SectorInfo {
  std::uint8_t c;
  std::uint8_t h;
  std::uint8_t r;
  std::uint8_t n;
  int size;
  d88::SectorRead read;  // what the read of its ID found: marks, faults
  int fill;              // the byte every data byte holds; -1 when they differ or there are none
};

// More records than any real track holds; a listing stops here, and the
// survey counts the rest with D88Reader::walkRecords.
inline constexpr int kMaxListedSectors = 256;

// Lists the sectors of `track` in stored order, at most out.size() and at
// most kMaxListedSectors, with the data bytes a read of each ID gives (the
// first of equal IDs wins, and a sector cut off by the end of the file
// gives what is there). `buffer` takes the data and should hold 65535
// bytes, the largest data size.
int listSectors(d88::D88Reader& reader, int track, std::span<SectorInfo> out, std::span<std::uint8_t> buffer);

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
  std::array<bool, d88::kTrackCount> present{};  // tracks that hold a record
  std::array<bool, d88::kTrackCount> cutOff{};   // tracks the end of the image cuts off, wholly or in part
  int readError = 0;                             // errno of the first read the image failed; 0 when none did
  int fill = -1;                                 // the byte every sector of the disk holds; -1 when none is
  int trackCount = 0;
  std::int64_t sectorCount = 0;    // records of all tracks
  std::int64_t unlistedCount = 0;  // records past the listing of their track: counted, but not read
  Tally sectorSizes;               // data bytes of each listed sector
  Tally sectorsPerTrack;           // records of each present track
};

DiskSurvey surveyDisk(d88::D88Reader& reader, std::span<std::uint8_t> buffer);

}  // namespace d88cut
