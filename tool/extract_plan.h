// Which disk of the set a disk is, and the plans that cut its data files:
// fixed runs of 256-byte sectors, each copied unchanged into one file.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "d88_reader.h"

namespace d88cut {

// Every sector the programs read passes through one buffer of this size.
inline constexpr std::size_t kTransferBufferSize = 327680;

// Every track numbers its sectors 1-16; a run steps from 16 to the next track.
inline constexpr int kFirstSector = 1;
inline constexpr int kLastSector = 16;
// Every sector of the set is 256 bytes (size code 1).
inline constexpr int kSizeCode = 1;

enum class DiskPart { none, part1, part2, part3 };

inline constexpr int kNoSignature = -1;

// The first byte of the current disk's signature sector (track 2, sector 1),
// read into the start of `buffer`; kNoSignature when it cannot be read.
int readSignature(d88::D88Reader& reader, std::span<std::uint8_t> buffer);

// Which disk of the set a signature byte names, or as `diskNo` 1-3 forces
// it (0: by the byte). A disk without a readable signature is recognised
// only when forced.
DiskPart partOf(int signature, int diskNo);

inline DiskPart recogniseDisk(d88::D88Reader& reader, std::span<std::uint8_t> buffer, int diskNo) {
  return partOf(readSignature(reader, buffer), diskNo);
}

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

// How much of a file's runs could be read. Only a whole file is written.
enum class RunState { whole, partial, missing };

struct FileOutcome {
  PlannedFile file;
  int bytesRead;  // bytes of the whole sectors read, over all runs
  RunState state;
  int writeError;  // saveBuffer's code for a failed write; 0 when written or not tried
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

// Reads one planned file into the start of `buffer` and, when cutting and
// every run is whole, writes it in the current directory.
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
