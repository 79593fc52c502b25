// Reading one planned file off the current disk: all of its runs, and what
// that found of each sector, so that d88cut's warnings, d88info's report
// and the pool of dumps tell the same thing.
#pragma once

#include <cstdint>
#include <span>

#include "d88_reader.h"
#include "plan_tables.h"

namespace d88cut {

// What reading a planned file found: how many of its sectors were read
// whole, the first that was not and why, and the sectors the dump marks
// as bad (a controller status or a deleted-data mark).
struct FileReading {
  PlannedFile file;
  int sectors = 0;         // the pieces of all its runs, each a sector
  int wholeSectors = 0;    // of them, those read whole
  d88::RunPiece firstBad;  // the first piece not read whole, when there is one
  int markedSectors = 0;
  d88::RunPiece firstMarked;
  platform::Error readError;  // the first read of the image that failed

  // A file none of whose sectors were read (one too long for the buffer) is not whole.
  [[nodiscard]] bool whole() const { return !readError && sectors > 0 && wholeSectors == sectors; }
};

// How one sector of a planned file read: where it lies, where its bytes
// go in the file, whether it was read whole and the marks it carries.
struct SectorCopy {
  d88::SectorPlace place;
  int offset = 0;
  int size = 0;
  bool whole = false;
  std::uint8_t status = 0;
  std::uint8_t deletedMark = 0;

  [[nodiscard]] bool marked() const { return status != 0 || deletedMark != 0; }
};

// Reads every run of `file` into the start of `buffer`, all of each run even
// past a sector it cannot read, so that the reading tells how much of the
// file the disk still holds. With `sectors`, each of the file's first
// sectors.size() sectors is told there, in file order.
FileReading readFile(d88::D88Reader& reader, std::span<std::uint8_t> buffer, const PlannedFile& file,
                     std::span<SectorCopy> sectors = {});

}  // namespace d88cut
