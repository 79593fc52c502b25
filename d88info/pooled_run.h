// The disks of every image of a run taken into one pool as a cut of them
// all takes them, and the digest of each file the cut then writes: for
// the blocks of several dumps, the JSON report and --sums alike.
#pragma once

#include <array>
#include <cstddef>
#include <span>

#include "dump_pool.h"
#include "extract_plan.h"
#include "recognition.h"
#include "system_error.h"

namespace d88info {

// The disks of a part that a cut takes together, the first N of them.
template <std::size_t N>
struct DumpList {
  std::array<d88cut::Dump, N> dumps{};
  std::size_t count = 0;

  void add(const d88cut::Dump& dump) {
    if (count < N) {
      dumps[count++] = dump;
    }
  }
  [[nodiscard]] std::span<const d88cut::Dump> list() const { return std::span(dumps).first(count); }
};

// What the copies a cut writes of each file of the plans are, the last of
// each file written so far: the one a cut leaves in its folder, unless
// the file is put together at the end.
using WrittenFiles = d88cut::ByPlannedPart<std::array<d88cut::FileDigest, d88cut::kMaxPlanFiles>>;

// Notes the copies `digests` says a cut writes of the plan of `part`.
void noteWritten(WrittenFiles& written, d88cut::DiskPart part, const d88cut::PlanDigests& digests);

// What a cut of every image of a run gives, taken into d88cut::dumpPool.
struct PooledRun {
  d88cut::ByPlannedPart<DumpList<256>> dumps;
  d88cut::ByPlannedPart<bool> severalImages;
  WrittenFiles written;
  // An image that changed while it was read (or whose state could not be
  // read): nothing is put together, as in a cut. The disk, as a dump.
  platform::Error changed;
  d88cut::Dump changedDump;
};

// Takes the disks of every image that `arguments` names (the images of a
// folder named among them) into d88cut::dumpPool, cleared first, as
// d88cut takes them with `choice`: a disk of a part with a plan unless it
// is blank, a disk by its signature or as the choice forces it; with the
// SHA-256 of each copy written when `withSha256`. Stops at an image that
// changed while it was read.
void poolImages(std::span<char* const> arguments, const d88cut::DiskChoice& choice, bool withSha256, PooledRun& run);

// What a cut leaves of file `index` of the plan for `part` after the last
// image: the file put together from the pool, or else the last copy
// written (see WrittenFiles); nothing when no copy is written.
d88cut::FileDigest finalDigest(const d88cut::DumpPool& pool, d88cut::DiskPart part, int index,
                               const WrittenFiles& written, bool withSha256, bool putTogether = true);

}  // namespace d88info
