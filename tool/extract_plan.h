// The plans that cut the data files of the set's disks: fixed runs of
// 256-byte sectors, each copied unchanged into one file.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "d88_reader.h"
#include "output_file.h"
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

  [[nodiscard]] constexpr std::span<const CutEntry> runList() const {
    return {runs.data(), static_cast<std::size_t>(runCount)};
  }
  [[nodiscard]] int length() const;
};

// What reading a planned file found: how many of its sectors were read
// whole, the first that was not and why, and the sectors the dump marks
// as bad (a controller status or a deleted-data mark). Made once by
// readFile; d88cut and d88info print the same value.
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

// A file of a plan: what its reading found, and for a cut, whether the
// image was still as it was opened once the file was read, and whether the
// file could be written.
struct FileOutcome {
  FileReading reading;
  // none while the image is unchanged; ReadFault::changed, or why its state
  // could not be read: the file is then not written, whatever was read
  platform::Error imageCheck;
  platform::Error writeError;  // none when written or not tried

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

  // The check that ended a cut before its last file, as the last outcome
  // holds it: none when the image stayed as it was.
  [[nodiscard]] platform::Error imageCheck() const {
    return count > 0 ? files[static_cast<std::size_t>(count) - 1].imageCheck : platform::Error{};
  }
};

// The files of each plan, the bytes they hold together and the most
// sectors one file spans: what a pool of several dumps of a disk keeps.
inline constexpr int kPart1PlanFiles = 11;
inline constexpr int kPart2PlanFiles = 29;
inline constexpr int kPart1PlanBytes = 54784;
inline constexpr int kPart2PlanBytes = 169984;
inline constexpr int kMaxFileSectors = 42;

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

// Reads every run of one planned file into the start of `buffer`, all of
// each run even past a sector it cannot read, so that the reading tells
// how much of the file the disk still holds. With `sectors`, each of the
// file's first sectors.size() sectors is told there, in file order.
FileReading readFile(d88::D88Reader& reader, std::span<std::uint8_t> buffer, const PlannedFile& file,
                     std::span<SectorCopy> sectors = {});

// Reads one planned file and, when it was read whole from an image that
// did not change meanwhile, writes it in `folder` as `output` says.
FileOutcome cutFile(d88::D88Reader& reader, std::span<std::uint8_t> buffer, const PlannedFile& file,
                    platform::OutputFolder& folder, platform::OutputFiles& output);

// Cuts every file of the plan for `part` from the current disk into
// `folder`, in plan order, and stops after a file whose image check
// failed: nothing read after a change of the image is of one image.
// PART-3 and unrecognised disks have no files.
PlanReport runPlan(DiskPart part, d88::D88Reader& reader, std::span<std::uint8_t> buffer,
                   platform::OutputFolder& folder, platform::OutputFiles& output);

// Reads every file of the plan for `part` as runPlan would, and writes nothing.
PlanReport checkPlan(DiskPart part, d88::D88Reader& reader, std::span<std::uint8_t> buffer);

// The files of the plan for `part`, in plan order: none for PART-3 and
// unrecognised disks.
std::span<const PlannedFile> planOf(DiskPart part);

// Tells the reader the tracks that the plan for `part` reads, with the
// signature's (d88::D88Reader::readAhead), so that it fetches little else
// of the file. PART-3 and unrecognised disks want the signature alone.
void readAheadForPlan(DiskPart part, d88::D88Reader& reader);

// The files of the plan for `part`, in plan order, none of them read.
PlanReport plannedFiles(DiskPart part);

// Whether the runs of the plan for `part` on the current disk hold nothing
// but zeros, as a freshly formatted disk's do: no byte of them that could
// be read is another, and a sector at least could be read whole. The files
// of such a disk would only replace real ones with zeros. Reads until the
// first sector that says otherwise; a read error of the image says so too.
bool planIsBlank(DiskPart part, d88::D88Reader& reader, std::span<std::uint8_t> buffer);

inline PlanReport runPart1Plan(d88::D88Reader& reader, std::span<std::uint8_t> buffer, platform::OutputFolder& folder,
                               platform::OutputFiles& output) {
  return runPlan(DiskPart::part1, reader, buffer, folder, output);
}

inline PlanReport runPart2Plan(d88::D88Reader& reader, std::span<std::uint8_t> buffer, platform::OutputFolder& folder,
                               platform::OutputFiles& output) {
  return runPlan(DiskPart::part2, reader, buffer, folder, output);
}

}  // namespace d88cut
