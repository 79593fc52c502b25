// Writes one D88 disk into fixed room: the form in which the reader serves
// an image of any other format, so that every rule of the reader holds for
// it as for a D88 image.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "d88_format.h"

namespace d88 {

// What a record of a decoded image says of itself beside its ID.
struct RecordMarks {
  std::uint8_t deletedMark = 0;  // 0x10: written as deleted data
  std::uint8_t status = 0;       // 0x00 read normally, 0x10 deleted data, 0xB0 a data CRC error
};

// The marks a decoded sector gets: deleted data and a data error as a D88
// dump stores them.
constexpr RecordMarks marksOf(bool deleted, bool dataError) {
  const auto deletedMark = static_cast<std::uint8_t>(deleted ? 0x10 : 0x00);
  const auto status = static_cast<std::uint8_t>(dataError ? 0xB0 : (deleted ? 0x10 : 0x00));
  return {deletedMark, status};
}

// A track is begun, its records added in the order the image stores them,
// and ended; a sector the image holds no data for is no record. A decoder
// that finds the image damaged (cut off, or a field no image holds) calls
// damaged(): the track being read then counts the sectors it still claimed,
// so that a walk of it ends where the image does, and the disk's size
// claims their bytes past the end of the room's bytes, which makes the
// reader end the disk with them (see D88Reader). Every step is checked
// against the room: what does not fit is left out and counted as damage.
class DiskBuilder {
 public:
  explicit DiskBuilder(std::span<std::uint8_t> room) : room(room) {}

  // Starts track index `index` (cylinder * 2 + head), for which the image
  // claims `sectors` sectors of `nominal` bytes each. A track outside the
  // table, or one begun before, is read but not kept (false).
  bool beginTrack(int index, int sectors, int sectorSize);

  // Adds a record with `data` (`size` bytes; with data null, `size` bytes of
  // `fill`) to the track begun; false when it does not fit, which is damage.
  bool addRecord(SectorId id, RecordMarks marks, const std::uint8_t* data, int size, std::uint8_t fill = 0);

  // One sector of the track begun that the image holds no data for.
  void skipSector() { ++passed; }

  void endTrack();

  // The image is damaged at this point: nothing after it is read.
  void damaged();

  [[nodiscard]] bool isDamaged() const { return damage; }

  // Writes the disk's header with `mediaType`; returns the disk's bytes in
  // the room (0 when the room cannot even hold the header).
  std::size_t finish(std::uint8_t mediaType);

 private:
  std::span<std::uint8_t> room;
  std::size_t used = kDiskHeaderSize;
  std::int64_t missing = 0;  // bytes of sectors claimed past the damage
  int track = -1;            // the track begun and kept; -1 for none
  std::size_t trackStart = 0;
  int records = 0;  // records of the track begun
  int claimed = 0;  // sectors the image claims for it
  int passed = 0;   // sectors of it read, records or not
  int nominal = 0;
  bool inTrack = false;
  bool damage = false;
  std::array<std::uint32_t, kTrackCount> trackOffsets{};
};

}  // namespace d88
