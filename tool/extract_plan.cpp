// The cut of a plan's files, file after file.
#include "extract_plan.h"

#include <algorithm>

namespace d88cut {

static_assert(kLongestFile <= int{kTransferBufferSize}, "every file must fit in the transfer buffer");

namespace {

// Digests the file just read into the start of the buffer.
void digestFile(const PlanRun& run, const FileOutcome& outcome, int index, Sha256& content) {
  PlanDigests& digests = *run.digests;
  FileDigest& digest = digests.files[static_cast<std::size_t>(index)];
  const std::span<const std::uint8_t> bytes =
      run.buffer.first(static_cast<std::size_t>(outcome.reading.whole() ? outcome.file().length() : 0));
  digests.allWhole = digests.allWhole && outcome.reading.whole();
  if (digests.withSha256 && digests.allWhole) {
    content.add(bytes);
  }
  digest.written = outcome.written();
  if (!digest.written) {
    return;
  }
  digest.crc32 = crc32(bytes);
  if (digests.withSha256) {
    Sha256 hash;
    hash.add(bytes);
    digest.sha256 = hash.finish();
  }
}

PlanReport cutPlan(PlanRun& run, DiskPart part) {
  PlanReport report{};
  report.count = static_cast<int>(planOf(part).size());
  Sha256 content;
  if (run.digests != nullptr) {
    *run.digests = {run.digests->withSha256, {}, true, {}};
  }
  for (int i = 0; i < report.count; ++i) {
    FileOutcome& outcome = report.files[static_cast<std::size_t>(i)];
    outcome = cutFile(run, part, i);
    if (run.digests != nullptr) {
      digestFile(run, outcome, i, content);
    }
    if (outcome.imageCheck) {
      report.count = i + 1;
    }
  }
  if (run.digests != nullptr && run.digests->allWhole && run.digests->withSha256) {
    run.digests->content = content.finish();
  }
  return report;
}

}  // namespace

FileOutcome cutFile(PlanRun& run, DiskPart part, int index) {
  FileOutcome outcome{};
  const std::span<const PlannedFile> plan = planOf(part);
  if (index < 0 || index >= static_cast<int>(plan.size())) {
    return outcome;
  }
  const PlannedFile& file = plan[static_cast<std::size_t>(index)];
  std::array<SectorCopy, kMaxFileSectors> copies{};
  outcome.reading = readFile(run.reader, run.buffer, file, copies);
  const FileReading& reading = outcome.reading;
  const std::span<const std::uint8_t> bytes = run.buffer.first(static_cast<std::size_t>(file.length()));
  if (run.folder != nullptr) {
    // An image written while the file was read gives bytes of neither image,
    // and a warning of no real damage: one check after the reads covers
    // them all, since the image's state was noted before the first. What
    // was read across a change is not taken either.
    outcome.imageCheck = run.reader.checkUnchanged();
    if (outcome.imageCheck) {
      return outcome;
    }
  }
  if (reading.whole() && run.pool != nullptr) {
    // A copy never replaces one it disagrees with: of two releases, or a
    // disk and a stranger, the one written first stays.
    outcome.disagreement = run.pool->differsFromKept(part, index, run.dump, copies, bytes);
    outcome.differs = outcome.disagreement.found();
    outcome.kept = outcome.differs ? outcome.disagreement.first : run.pool->keptUnmarked(part, index, reading);
  }
  if (reading.whole() && !outcome.kept.exists()) {
    if (run.folder != nullptr && run.output != nullptr) {
      outcome.writeError = run.folder->save(file.name.data(), bytes, *run.output);
    }
    if (!outcome.writeError && run.pool != nullptr) {
      run.pool->keep(part, index, run.dump, reading, copies, bytes);
    }
  }
  // Taken after the write: a copy kept clean leaves nothing to put
  // together, and the pool keeps no bytes of it.
  if (run.pool != nullptr) {
    const Disagreement first = run.pool->take(part, index, run.dump, reading, copies, bytes);
    outcome.disagreement = outcome.differs ? outcome.disagreement : first;
  }
  return outcome;
}

PlanReport runPart1Plan(PlanRun& run) { return cutPlan(run, DiskPart::part1); }

PlanReport runPart2Plan(PlanRun& run) { return cutPlan(run, DiskPart::part2); }

PlanReport runPlan(DiskPart part, PlanRun& run) {
  switch (part) {
    case DiskPart::part1:
      return runPart1Plan(run);
    case DiskPart::part2:
      return runPart2Plan(run);
    case DiskPart::part3:
    case DiskPart::none:
      break;
  }
  return {};
}

void readAheadForPlan(DiskPart part, d88::D88Reader& reader) { reader.readAhead(tracksOfPlan(part)); }

bool planIsBlank(DiskPart part, d88::D88Reader& reader, std::span<std::uint8_t> buffer) {
  bool zeros = true;
  bool anyWhole = false;
  for (const PlannedFile& planned : planOf(part)) {
    for (const CutEntry& run : planned.runList()) {
      if (!zeros || run.length > static_cast<int>(buffer.size())) {
        return false;
      }
      reader.readSectors(run.track, sectorOn(run.track, run.firstSector), buffer.data(), run.length,
                         [&zeros, &anyWhole, buffer](const d88::RunPiece& piece) {
                           const auto bytes = buffer.subspan(static_cast<std::size_t>(piece.offset),
                                                             static_cast<std::size_t>(piece.read.bytes));
                           anyWhole = anyWhole || piece.read.bytes == piece.size;
                           zeros = piece.read.fault != d88::SectorFault::readError &&
                                   std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; });
                           return zeros;
                         });
    }
  }
  return zeros && anyWhole;
}

}  // namespace d88cut
