// The plans that cut the data files of the set's disks: fixed runs of
// 256-byte sectors, each copied unchanged into one file.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "d88_reader.h"
#include "recognition.h"

namespace d88cut {

// Every sector the programs read passes through one buffer of this size.
inline constexpr std::size_t kTransferBufferSize = 327680;

// One row of an extraction table: `length` bytes from sector `firstSector`
// of `track` (cylinder track >> 1, head track & 1) onwards.
struct CutEntry {
  int track;
  int firstSector;
  int length;
};

// One output file of a plan: its name and the runs it is joined from.
struct PlannedFile {
  std::array<char, 8> name;
  std::array<CutEntry, 2> runs;
  int runCount;

  [[nodiscard]] std::span<const CutEntry> runList() const { return {runs.data(), static_cast<std::size_t>(runCount)}; }
  [[nodiscard]] int length() const;
};

// Where a sector of a run lies.
struct SectorPlace {
  int track = 0;
  int c = 0;
  int h = 0;
  int r = 0;
};

// What reading a planned file found: how many of its sectors were read
// whole, the first that was not and why, and the sectors the dump marks
// as bad (a controller status or a deleted-data mark). Made once by
// readFile; d88cut and d88info print the same value.
struct FileReading {
  PlannedFile file;
  int sectors = 0;       // the pieces of all its runs, each a sector
  int wholeSectors = 0;  // of them, those read whole
  SectorPlace firstBad;  // the first piece not read whole, when there is one
  d88::SectorRead firstBadRead;
  int firstBadSize = 0;  // the bytes that piece needed
  int markedSectors = 0;
  SectorPlace firstMarked;
  d88::SectorRead firstMarkedRead;
  int readError = 0;  // errno of the first read the image failed; 0 when none did

  // A file none of whose sectors were read (one too long for the buffer) is not whole.
  [[nodiscard]] bool whole() const { return readError == 0 && sectors > 0 && wholeSectors == sectors; }
};

// A file of a plan: what its reading found, and for a cut, whether it
// could be written.
struct FileOutcome {
  FileReading reading;
  int writeError = 0;  // saveBuffer's code for a failed write; 0 when written or not tried

  [[nodiscard]] const PlannedFile& file() const { return reading.file; }
};

// The most files one plan gives (PART-2).
inline constexpr int kMaxPlanFiles = 29;

struct PlanReport {
  std::array<FileOutcome, kMaxPlanFiles> files;
  int count;

  [[nodiscard]] std::span<const FileOutcome> outcomes() const {
    return {files.data(), static_cast<std::size_t>(count)};
  }
};

// `cut` reads and writes every file; `check` only reads, and writes nothing.
enum class PlanMode { cut, check };

// Reads every run of one planned file into the start of `buffer`, all of
// each run even past a sector it cannot read, so that the reading tells
// how much of the file the disk still holds.
FileReading readFile(d88::D88Reader& reader, std::span<std::uint8_t> buffer, const PlannedFile& file);

// Reads one planned file and, when cutting and it was read whole, writes
// it in the current directory.
FileOutcome cutFile(d88::D88Reader& reader, std::span<std::uint8_t> buffer, const PlannedFile& file, PlanMode mode);

// Cuts (or checks) every file of the plan for `part` from the current disk,
// in plan order. PART-3 and unrecognised disks have no files.
PlanReport runPlan(DiskPart part, d88::D88Reader& reader, std::span<std::uint8_t> buffer, PlanMode mode);

inline PlanReport runPart1Plan(d88::D88Reader& reader, std::span<std::uint8_t> buffer) {
  return runPlan(DiskPart::part1, reader, buffer, PlanMode::cut);
}

inline PlanReport runPart2Plan(d88::D88Reader& reader, std::span<std::uint8_t> buffer) {
  return runPlan(DiskPart::part2, reader, buffer, PlanMode::cut);
}

}  // namespace d88cut
