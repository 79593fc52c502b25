// Writes the image builder's disks as a drive would record them: the cells
// of each track in MFM (FM where asked), as HFE (versions 1 and 3) and HxC
// MFM bitstreams, and as SCP flux with the faults of real dumps (jitter, a
// spindle off speed, stretches of revolutions spoilt). A sector whose data
// is empty has an ID and no data field; a status of 0xB0 is a data field
// with a wrong CRC, a deleted mark a deleted data mark.
#pragma once

#include <cstdint>
#include <vector>

#include "d88_image_builder.h"

namespace fixture {

// One cell a byte, 1 for a flux transition.
using Cells = std::vector<std::uint8_t>;

// A revolution of a 2D disk: 250 kbit/s of data at 300 rpm.
inline constexpr std::size_t kTrackCells = 100000;

// Track `index` of `disk` as a controller formats it (gaps, syncs, IDs and
// data fields with their CRCs), kTrackCells long; in FM at half the rate
// (each FM cell two cells) when `fm`.
Cells trackCells(const Disk& disk, int index, bool fm = false);

struct BitstreamOptions {
  std::vector<int> fmTracks;  // track indexes written in FM
  int tracks = 80;            // tracks 0 to this - 1 (an even number)
};
// HFE (version 1) and HxC MFM images of the tracks.
Bytes hfeImage(const Disk& disk, const BitstreamOptions& options = {});
Bytes hxcMfmImage(const Disk& disk, const BitstreamOptions& options = {});

// Cells [fromCell, fromCell + cells) of track `track`.
struct Stretch {
  int track;
  std::size_t fromCell;
  std::size_t cells;
};

struct Hfe3Options {
  std::vector<int> fmTracks;
  int tracks = 80;
  // Each side is stored from this cell of its revolution on, around to it;
  // SETINDEX stands where the revolution begins, and SKIPBITS gives the
  // cells of a stretch that do not fill a byte.
  std::size_t startCell = 0;
  // SETBITRATE's, at the start of each side: a cell lasts this many ticks
  // of 36 MHz (72: 2 us, the cells of 250 kbit/s).
  unsigned divisor = 72;
  std::size_t nopEvery = 0;     // a NOP after every this many bytes of cells
  std::vector<Stretch> random;  // stored as RAND, the bytes that hold them
};
// An HFE version 3 image of the tracks, each side padded with NOPs to the
// end of its last block.
Bytes hfe3Image(const Disk& disk, const Hfe3Options& options = {});

// A stretch of one revolution of one track that reads as noise.
struct Spoilt {
  int revolution;
  int track;
  std::size_t fromCell;
  std::size_t cells;
};

struct ScpOptions {
  int revolutions = 3;
  double jitter = 0;  // each interval off by up to this share of it, either way
  double speed = 1;   // the spindle's speed: 1.02 2 % fast, intervals shorter
  unsigned seed = 1;
  std::vector<Spoilt> spoilt;
  std::vector<int> fmTracks;
  int tracks = 80;  // tracks 0 to this - 1
};
// An SCP image of the tracks, every revolution a copy of the track's
// cells, the flux at 25 ns a tick.
Bytes scpImage(const Disk& disk, const ScpOptions& options = {});

// The cell at which sector `r` of track `index` of `disk` starts its data
// field (its sync), as trackCells lays it out; for spoiling it.
std::size_t dataFieldCell(const Disk& disk, int index, int r);

}  // namespace fixture
