// The current disk's track table: where each track's first record lies, in
// the order of the table and in the order of the file.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "d88_format.h"
#include "sector_read.h"

namespace d88 {

// A track's first record, in the order of the file.
struct TrackStart {
  std::int64_t position;
  int track;
};

class TrackTable {
 public:
  // Takes the size field and the track table of the disk whose header,
  // read whole, lies at `offset` of the file.
  void load(std::int64_t offset, const std::uint8_t* header);

  // Forgets the disk: no track has a first record.
  void clear();

  [[nodiscard]] bool hasDisk() const { return disk >= 0; }

  // File offset of the disk's header, -1 when there is no disk.
  [[nodiscard]] std::int64_t diskOffset() const { return disk; }

  // The disk's size field as stored, 0 when there is no disk.
  [[nodiscard]] std::uint32_t diskSize() const { return sizeField; }

  // The entry for `track`; 0 when absent or outside the table.
  [[nodiscard]] std::uint32_t offsetOf(int track) const {
    return track >= 0 && track < kTrackCount ? offsets[static_cast<std::size_t>(track)] : 0;
  }

  // Sets `position` to where `track`'s first record lies in the file, or
  // says why it has none: noTrack (no disk, or no such track index),
  // trackAbsent or trackBeyondDisk.
  SectorFault firstRecord(int track, std::int64_t& position) const;

  // The tracks that have a first record, by its position (those at one
  // position in the order of the table); sorted at the first call for a
  // disk, which a disk that is only looked at never makes.
  std::span<const TrackStart> byPosition();

 private:
  void sortStarts();

  std::int64_t disk = -1;
  std::uint32_t sizeField = 0;
  bool sorted = false;
  int startCount = 0;
  std::array<std::uint32_t, kTrackCount> offsets{};
  std::array<TrackStart, kTrackCount> starts;  // NOLINT(cppcoreguidelines-pro-type-member-init): up to startCount
};

}  // namespace d88
