// What the reader's reads of an image give, beside the bytes they copy: why
// a sector fell short, what a read found, how a walk through a track ended.
#pragma once

#include <array>
#include <cstdint>

#include "d88_format.h"
#include "system_error.h"

namespace d88 {

// Why a sector could not be read whole, as far as the image tells.
enum class SectorFault : std::uint8_t {
  none,             // read whole: every byte asked for was copied
  noTrack,          // no disk is current, or the track index is outside 0-163
  trackAbsent,      // the track table gives no offset for the track
  trackBeyondDisk,  // the track table points past the disk's size
  notFound,         // no record of the track has the ID
  shortData,        // the record holds fewer data bytes than asked for
  diskEnded,        // the record runs past the end its disk's size field gives
  imageEnded,       // the image file ends before the record does
  readError,        // the file could not be read: see SectorRead::error
};

// What one sector read found, beside the bytes it copied.
struct SectorRead {
  int bytes = 0;  // data bytes copied
  SectorFault fault = SectorFault::noTrack;
  std::uint16_t dataSize = 0;    // the record's data size field, when one was found
  std::uint8_t deletedMark = 0;  // the record's deleted-data mark (0x10: deleted)
  std::uint8_t status = 0;       // the status the dumping controller reported (0: read normally)
  platform::Error error;         // for readError
};

// How a walk through a track's records ended.
struct TrackWalk {
  int records = 0;  // whole record headers passed, in stored order
  // none: at the record count the track gives; diskEnded or imageEnded:
  // where the disk's bytes end (see D88Reader), before the count was
  // reached; readError; or why the track has no records at all.
  SectorFault end = SectorFault::noTrack;
  platform::Error error;  // for readError
};

// A set of track indices: entry t for track index t.
using TrackSet = std::array<bool, kTrackCount>;

}  // namespace d88
