// The plans made from the tables by the compiler: each plan's files in
// order, named "MA1%02d" and so on from their row index, and the tracks
// each plan reads.
#include "plan_tables.h"

#include <string_view>

namespace d88cut {

namespace {

constexpr bool madeOfWholeSectors(std::span<const CutEntry> table) {
  return std::all_of(table.begin(), table.end(), [](const CutEntry& row) { return row.length % kSectorSize == 0; });
}

// Files of whole sectors only, so that sector i of a file holds its bytes
// from i * kSectorSize on: what a pool of dumps counts on.
static_assert(madeOfWholeSectors({&kDriver, 1}) && madeOfWholeSectors(kMa1Table) && madeOfWholeSectors(kMb1Table) &&
                  madeOfWholeSectors(kMa2Table) && madeOfWholeSectors(kMa214Runs) && madeOfWholeSectors(kMb2Table),
              "every run is made of whole sectors");

// Fills a plan in call order while compiling. `count` is the next free slot, so N must equal the
// number of files added: one too many writes past the array, which constant evaluation rejects,
// and one too few leaves the last entry with no runs.
template <std::size_t N>
class PlanBuilder {
 public:
  // At most seven characters of the name are copied, so the zeros `files` starts with still end
  // it. `runs` has room for two, and a third would stop the build.
  constexpr void file(std::string_view name, std::span<const CutEntry> runs) {
    PlannedFile& planned = files[count++];
    std::copy_n(name.begin(), std::min(name.size(), planned.name.size() - 1), planned.name.begin());
    std::copy(runs.begin(), runs.end(), planned.runs.begin());
    planned.runCount = static_cast<int>(runs.size());
  }

  // `prefix` and the row index in two digits, as "MA1%02d" would give it.
  constexpr void numberedFile(std::string_view prefix, int number, std::span<const CutEntry> runs) {
    // A prefix keeps at most five characters, leaving room for two digits and a closing zero. Only
    // the last two digits of the number show: 14 gives "14", and so would 114.
    std::array<char, 8> name{};
    const std::size_t length = std::min(prefix.size(), name.size() - 3);
    std::copy_n(prefix.begin(), length, name.begin());
    name[length] = static_cast<char>('0' + number / 10 % 10);
    name[length + 1] = static_cast<char>('0' + number % 10);
    file({name.data(), length + 2}, runs);
  }

  // Makes each row a file of its own, so a file joined from several runs has to go through
  // numberedFile instead.
  constexpr void table(std::string_view prefix, std::span<const CutEntry> rows) {
    for (std::size_t j = 0; j < rows.size(); ++j) {
      numberedFile(prefix, static_cast<int>(j), rows.subspan(j, 1));
    }
  }

  [[nodiscard]] constexpr std::array<PlannedFile, N> done() const { return files; }

 private:
  std::array<PlannedFile, N> files{};
  std::size_t count = 0;
};

constexpr std::array<PlannedFile, kPart1PlanFiles> kPart1Plan = [] {
  PlanBuilder<kPart1PlanFiles> plan;
  plan.file("DRIVER", {&kDriver, 1});
  plan.table("MA1", kMa1Table);
  plan.table("MB1", kMb1Table);
  return plan.done();
}();

constexpr std::array<PlannedFile, kPart2PlanFiles> kPart2Plan = [] {
  PlanBuilder<kPart2PlanFiles> plan;
  plan.table("MA2", kMa2Table);
  // The table's 14 rows take 0 to 13, so its size, 14, is the next number, and both runs land in
  // the one file MA214.
  plan.numberedFile("MA2", static_cast<int>(std::size(kMa2Table)), kMa214Runs);
  plan.table("MB2", kMb2Table);
  return plan.done();
}();

// Slots fill from the front, so a last entry with runs proves that none before it was left out.
static_assert(kPart1Plan.back().runCount > 0 && kPart2Plan.back().runCount > 0, "every file of each plan is made");

constexpr d88::TrackSet tracksOf(std::span<const PlannedFile> plan) {
  constexpr int kSectorsPerTrack = kLastSector - kFirstSector + 1;
  d88::TrackSet tracks{};
  tracks[kSignatureTrack] = true;
  for (const PlannedFile& file : plan) {
    for (const CutEntry& run : file.runList()) {
      const int sectors = (run.length + kSectorSize - 1) / kSectorSize;
      // The - 1 gives the run's last sector, not the one after it. DRIVER, 16 sectors from sector
      // 1 of track 1, gives 1 + 15 / 16 = 1 and stays on its track; MA201, 27 sectors from sector
      // 15 of track 31, gives 31 + 40 / 16 = 33.
      const int last = run.track + (run.firstSector - kFirstSector + sectors - 1) / kSectorsPerTrack;
      for (int t = run.track; t <= last; ++t) {
        tracks[static_cast<std::size_t>(t)] = true;
      }
    }
  }
  return tracks;
}

// An empty plan adds no runs, which leaves the signature's track alone.
constexpr d88::TrackSet kSignatureTracks = tracksOf({});
constexpr d88::TrackSet kPart1Tracks = tracksOf(kPart1Plan);
constexpr d88::TrackSet kPart2Tracks = tracksOf(kPart2Plan);

}  // namespace

std::span<const PlannedFile> planOf(DiskPart part) {
  switch (part) {
    case DiskPart::part1:
      return kPart1Plan;
    case DiskPart::part2:
      return kPart2Plan;
    case DiskPart::part3:
    case DiskPart::none:
      break;
  }
  return {};
}

// The sets are constants of static storage, so the reference stays valid for the whole run.
const d88::TrackSet& tracksOfPlan(DiskPart part) {
  switch (part) {
    case DiskPart::part1:
      return kPart1Tracks;
    case DiskPart::part2:
      return kPart2Tracks;
    case DiskPart::part3:
    case DiskPart::none:
      break;
  }
  return kSignatureTracks;
}

}  // namespace d88cut
