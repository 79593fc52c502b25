// The plans that cut the data files of the set's disks: each file of a
// plan read off the current disk and, when it was read whole from an image
// that did not change meanwhile, written unchanged as one file.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "d88_reader.h"
#include "digests.h"
#include "dump_pool.h"
#include "file_reading.h"
#include "output_file.h"
#include "plan_tables.h"
#include "recognition.h"

namespace d88cut {

// Every sector the programs read passes through one buffer of this size.
inline constexpr std::size_t kTransferBufferSize = 327680;

// A file of a plan: what its reading found; for a cut, whether the image
// was still as it was opened once the file was read, and whether the file
// could be written; and what the pool of dumps made of this copy.
struct FileOutcome {
  FileReading reading;
  // none while the image is unchanged; ReadFault::changed, or why its state
  // could not be read: the file is then not written, whatever was read
  platform::Error imageCheck;
  platform::Error writeError;  // none when written or not tried
  // When it exists, this copy was whole and is not written over the copy of
  // `kept`, written before in the run: that one has no marks where this has
  // some, or (`differs`) the two hold different data.
  Dump kept;
  bool differs = false;
  // found with this copy: how it differs from the copy kept, or else the
  // first disagreement of the file's dumps
  Disagreement disagreement;

  [[nodiscard]] const PlannedFile& file() const { return reading.file; }
  // Whether a cut writes this copy (a report: would write it).
  [[nodiscard]] bool written() const { return reading.whole() && !imageCheck && !kept.exists() && !writeError; }
};

struct PlanReport {
  std::array<FileOutcome, kMaxPlanFiles> files;
  int count;

  [[nodiscard]] std::span<const FileOutcome> outcomes() const {
    return {files.data(), static_cast<std::size_t>(count)};
  }
};

// What a cut writes of a file: its CRC-32 and, when asked for, its
// SHA-256; nothing when it writes no copy.
struct FileDigest {
  bool written = false;
  std::uint32_t crc32 = 0;
  Sha256Digest sha256{};
};

// The digests of a plan's files, as a report asks for them: each copy a
// cut writes, and the SHA-256 of all the plan's files joined in its order,
// when every one of them was read whole (its data, whatever the disk's
// header, names or order of sectors).
struct PlanDigests {
  bool withSha256 = false;  // CRC-32 only, when false
  std::array<FileDigest, kMaxPlanFiles> files{};
  bool allWhole = false;
  Sha256Digest content{};
};

// What a plan runs with: the reader and the buffer of every read; the
// folder its files are written in, and how (none: a report, which writes
// nothing and takes every copy a cut would write as written); and the pool
// that takes each copy as `dump`'s (none: the copies are not pooled); and
// where the digests of its files go (none: they are not made).
struct PlanRun {
  d88::D88Reader& reader;
  std::span<std::uint8_t> buffer;
  platform::OutputFolder* folder = nullptr;
  platform::OutputFiles* output = nullptr;
  DumpPool* pool = nullptr;
  Dump dump;
  PlanDigests* digests = nullptr;
};

// Reads file `index` of the plan for `part` and, when it was read whole from
// an image that did not change meanwhile, writes it, unless the pool keeps
// a copy written before that this one may not replace: one without its
// marks, or one that holds different data. The pool takes the copy.
FileOutcome cutFile(PlanRun& run, DiskPart part, int index);

// The PART-1 plan: DRIVER, MA100-MA102 and MB100-MB106 cut from the current
// disk, in this order; and the PART-2 plan: MA200-MA214 (MA214 joined from
// two runs) and MB200-MB213. Each stops after a file whose image check
// failed: nothing read after a change of the image is of one image.
PlanReport runPart1Plan(PlanRun& run);
PlanReport runPart2Plan(PlanRun& run);

// The plan of `part`: none for PART-3 and unrecognised disks.
PlanReport runPlan(DiskPart part, PlanRun& run);

// Tells the reader the tracks that the plan for `part` reads, with the
// signature's (d88::D88Reader::readAhead), so that it fetches little else
// of the file. PART-3 and unrecognised disks want the signature alone.
void readAheadForPlan(DiskPart part, d88::D88Reader& reader);

// Whether the runs of the plan for `part` on the current disk hold nothing
// but zeros, as a freshly formatted disk's do: no byte of them that could
// be read is another, and a sector at least could be read whole. The files
// of such a disk would only replace real ones with zeros. Reads until the
// first sector that says otherwise; a read error of the image says so too.
bool planIsBlank(DiskPart part, d88::D88Reader& reader, std::span<std::uint8_t> buffer);

}  // namespace d88cut
