// The extraction tables of the set and the walk that cuts them.
#include "extract_plan.h"

#include <algorithm>
#include <string_view>

namespace d88cut {

namespace {

// Every row is {track index, first sector R, bytes}; beside it the file it
// gives and the cylinder and head of its first track.

// clang-format off
// PART-1

constexpr CutEntry kDriver = {1, 1, 4096};  // DRIVER  C  0  H 1

constexpr CutEntry kMa1Table[] = {
    {   5,    1,  10752},  // MA100  C  2  H 1
    {  64,   15,   4864},  // MA101  C 32  H 0
    {  68,   16,   8192},  // MA102  C 34  H 0
};

constexpr CutEntry kMb1Table[] = {
    {   7,   11,   5632},  // MB100  C  3  H 1
    {  63,   10,   2304},  // MB101  C 31  H 1
    {  64,    5,   2560},  // MB102  C 32  H 0
    {  66,    2,   3584},  // MB103  C 33  H 0
    {  66,   16,   8192},  // MB104  C 33  H 0
    {  70,   16,   2304},  // MB105  C 35  H 0
    {  71,    9,   2304},  // MB106  C 35  H 1
};

// PART-2

constexpr CutEntry kMa2Table[] = {
    {  28,    7,   7936},  // MA200  C 14  H 0
    {  31,   15,   6912},  // MA201  C 15  H 1
    {  35,    2,   8192},  // MA202  C 17  H 1
    {  38,   13,   8704},  // MA203  C 19  H 0
    {  42,   11,   9216},  // MA204  C 21  H 0
    {  46,    4,   7680},  // MA205  C 23  H 0
    {  61,    1,   4352},  // MA206  C 30  H 1
    {  62,    2,   3840},  // MA207  C 31  H 0
    {  63,    1,   5120},  // MA208  C 31  H 1
    {  64,    5,   7168},  // MA209  C 32  H 0
    {  65,    1,   4096},  // MA210  C 32  H 1
    {  66,    1,   4096},  // MA211  C 33  H 0
    {  67,    1,   8192},  // MA212  C 33  H 1
    {  69,    1,   4096},  // MA213  C 34  H 1
};

// MA214, numbered after the MA2 table, is joined from two runs in this order.
constexpr CutEntry kMa214Runs[] = {
    {  70,    1,   4096},  //         C 35  H 0
    {  68,    5,   2304},  //         C 34  H 0
};

constexpr CutEntry kMb2Table[] = {
    {  30,    6,   6400},  // MB200  C 15  H 0
    {  33,   10,   6144},  // MB201  C 16  H 1
    {  37,    2,   6912},  // MB202  C 18  H 1
    {  40,   15,   7168},  // MB203  C 20  H 0
    {  44,   10,   7936},  // MB204  C 22  H 0
    {  47,    8,   6656},  // MB205  C 23  H 1
    {  53,    1,   4096},  // MB206  C 26  H 1
    {  54,    1,   4096},  // MB207  C 27  H 0
    {  55,    1,   4096},  // MB208  C 27  H 1
    {  56,    1,   4096},  // MB209  C 28  H 0
    {  57,    1,   4096},  // MB210  C 28  H 1
    {  58,    1,   4096},  // MB211  C 29  H 0
    {  59,    1,   4096},  // MB212  C 29  H 1
    {  60,    1,   4096},  // MB213  C 30  H 0
};
// clang-format on

constexpr int sumOfLengths(std::span<const CutEntry> runs) {
  int sum = 0;
  for (const CutEntry& run : runs) {
    sum += run.length;
  }
  return sum;
}

constexpr int longestRow(std::span<const CutEntry> table) {
  int longest = 0;
  for (const CutEntry& row : table) {
    longest = std::max(longest, row.length);
  }
  return longest;
}

static_assert(std::max({kDriver.length, longestRow(kMa1Table), longestRow(kMb1Table), longestRow(kMa2Table),
                        longestRow(kMb2Table), sumOfLengths(kMa214Runs)}) <= int{kTransferBufferSize},
              "every file must fit in the transfer buffer");

constexpr int mostSectors(std::span<const CutEntry> table) {
  return (longestRow(table) + kSectorSize - 1) / kSectorSize;
}

constexpr bool madeOfWholeSectors(std::span<const CutEntry> table) {
  return std::all_of(table.begin(), table.end(), [](const CutEntry& row) { return row.length % kSectorSize == 0; });
}

// What the header promises a pool of dumps: the plans' files and bytes,
// the longest file, and files of whole sectors only, so that sector i of
// a file holds its bytes from i * kSectorSize on.
static_assert(kPart1PlanFiles == 1 + std::size(kMa1Table) + std::size(kMb1Table), "PART-1 file count");
static_assert(kPart2PlanFiles == std::size(kMa2Table) + 1 + std::size(kMb2Table), "PART-2 file count");
static_assert(kPart1PlanBytes == kDriver.length + sumOfLengths(kMa1Table) + sumOfLengths(kMb1Table), "PART-1 bytes");
static_assert(kPart2PlanBytes == sumOfLengths(kMa2Table) + sumOfLengths(kMa214Runs) + sumOfLengths(kMb2Table),
              "PART-2 bytes");
static_assert(kMaxFileSectors ==
                  std::max({mostSectors({&kDriver, 1}), mostSectors(kMa1Table), mostSectors(kMb1Table),
                            mostSectors(kMa2Table), mostSectors(kMb2Table), sumOfLengths(kMa214Runs) / kSectorSize}),
              "the longest file's sectors");
static_assert(madeOfWholeSectors({&kDriver, 1}) && madeOfWholeSectors(kMa1Table) && madeOfWholeSectors(kMb1Table) &&
                  madeOfWholeSectors(kMa2Table) && madeOfWholeSectors(kMa214Runs) && madeOfWholeSectors(kMb2Table),
              "every run is made of whole sectors");

// Every plan fits its report, so filling one needs no bounds check.
static_assert(1 + std::size(kMa1Table) + std::size(kMb1Table) <= kMaxPlanFiles, "PART-1 plan too long");
static_assert(std::size(kMa2Table) + 1 + std::size(kMb2Table) <= kMaxPlanFiles, "PART-2 plan too long");

// Collects the files of a plan in order, naming numbered files "MA1%02d"
// and so on from their row index. Run by the compiler: a plan is data.
template <std::size_t N>
class PlanBuilder {
 public:
  constexpr void file(std::string_view name, std::span<const CutEntry> runs) {
    PlannedFile& planned = files[count++];
    std::copy_n(name.begin(), std::min(name.size(), planned.name.size() - 1), planned.name.begin());
    std::copy(runs.begin(), runs.end(), planned.runs.begin());
    planned.runCount = static_cast<int>(runs.size());
  }

  // `prefix` and the row index in two digits, as "MA1%02d" would give it.
  constexpr void numberedFile(std::string_view prefix, int number, std::span<const CutEntry> runs) {
    std::array<char, 8> name{};
    const std::size_t length = std::min(prefix.size(), name.size() - 3);
    std::copy_n(prefix.begin(), length, name.begin());
    name[length] = static_cast<char>('0' + number / 10 % 10);
    name[length + 1] = static_cast<char>('0' + number % 10);
    file({name.data(), length + 2}, runs);
  }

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
  plan.numberedFile("MA2", static_cast<int>(std::size(kMa2Table)), kMa214Runs);
  plan.table("MB2", kMb2Table);
  return plan.done();
}();

static_assert(kPart1Plan.back().runCount > 0 && kPart2Plan.back().runCount > 0, "every file of each plan is made");

// The tracks a plan's runs read, and the signature's, which recognition
// reads first.
constexpr d88::TrackSet tracksOf(std::span<const PlannedFile> plan) {
  constexpr int kSectorsPerTrack = kLastSector - kFirstSector + 1;
  d88::TrackSet tracks{};
  tracks[kSignatureTrack] = true;
  for (const PlannedFile& file : plan) {
    for (const CutEntry& run : file.runList()) {
      const int sectors = (run.length + kSectorSize - 1) / kSectorSize;
      const int last = run.track + (run.firstSector - kFirstSector + sectors - 1) / kSectorsPerTrack;
      for (int t = run.track; t <= last; ++t) {
        tracks[static_cast<std::size_t>(t)] = true;
      }
    }
  }
  return tracks;
}

constexpr d88::TrackSet kSignatureTracks = tracksOf({});
constexpr d88::TrackSet kPart1Tracks = tracksOf(kPart1Plan);
constexpr d88::TrackSet kPart2Tracks = tracksOf(kPart2Plan);

void planFiles(DiskPart part, PlanReport& report) {
  const std::span<const PlannedFile> files = planOf(part);
  for (std::size_t i = 0; i < files.size(); ++i) {
    report.files[i] = {};
    report.files[i].reading.file = files[i];
  }
  report.count = static_cast<int>(files.size());
}

// A piece of a run that starts `runOffset` bytes into its file, as the file's sector.
SectorCopy copyOf(const d88::RunPiece& piece, int runOffset) {
  return {piece.place,       runOffset + piece.offset,
          piece.size,        piece.read.bytes == piece.size && piece.read.fault != d88::SectorFault::readError,
          piece.read.status, piece.read.deletedMark};
}

}  // namespace

int PlannedFile::length() const { return sumOfLengths(runList()); }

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

void readAheadForPlan(DiskPart part, d88::D88Reader& reader) {
  switch (part) {
    case DiskPart::part1:
      reader.readAhead(kPart1Tracks);
      break;
    case DiskPart::part2:
      reader.readAhead(kPart2Tracks);
      break;
    case DiskPart::part3:
    case DiskPart::none:
      reader.readAhead(kSignatureTracks);
      break;
  }
}

FileReading readFile(d88::D88Reader& reader, std::span<std::uint8_t> buffer, const PlannedFile& file,
                     std::span<SectorCopy> sectors) {
  FileReading reading;
  reading.file = file;
  const int length = file.length();
  if (length > static_cast<int>(buffer.size())) {
    return reading;
  }
  int offset = 0;
  for (const CutEntry& run : file.runList()) {
    reader.readSectors(run.track, sectorOn(run.track, run.firstSector), buffer.data() + offset, run.length,
                       [&](const d88::RunPiece& piece) {
                         if (static_cast<std::size_t>(reading.sectors) < sectors.size()) {
                           sectors[static_cast<std::size_t>(reading.sectors)] = copyOf(piece, offset);
                         }
                         ++reading.sectors;
                         if (piece.read.bytes == piece.size) {
                           ++reading.wholeSectors;
                         } else if (reading.sectors - reading.wholeSectors == 1) {
                           reading.firstBad = piece;
                         }
                         if (piece.read.fault == d88::SectorFault::readError && !reading.readError) {
                           reading.readError = piece.read.error;
                         }
                         // A sector not found has no marks; one found has them whatever it holds.
                         if ((piece.read.status != 0 || piece.read.deletedMark != 0) && reading.markedSectors++ == 0) {
                           reading.firstMarked = piece;
                         }
                         return true;
                       });
    offset += run.length;
  }
  return reading;
}

FileOutcome cutFile(d88::D88Reader& reader, std::span<std::uint8_t> buffer, const PlannedFile& file,
                    platform::OutputFolder& folder, platform::OutputFiles& output) {
  FileOutcome outcome{readFile(reader, buffer, file), {}, {}};
  // An image written while the file was read gives bytes of neither image,
  // and a warning of no real damage: one check after the reads covers
  // them all, since the image's state was noted before the first.
  outcome.imageCheck = reader.checkUnchanged();
  if (outcome.reading.whole() && !outcome.imageCheck) {
    outcome.writeError = folder.save(file.name.data(), buffer.first(static_cast<std::size_t>(file.length())), output);
  }
  return outcome;
}

PlanReport runPlan(DiskPart part, d88::D88Reader& reader, std::span<std::uint8_t> buffer,
                   platform::OutputFolder& folder, platform::OutputFiles& output) {
  PlanReport report{};
  planFiles(part, report);
  for (std::size_t i = 0; i < static_cast<std::size_t>(report.count); ++i) {
    report.files[i] = cutFile(reader, buffer, report.files[i].file(), folder, output);
    if (report.files[i].imageCheck) {
      report.count = static_cast<int>(i) + 1;
    }
  }
  return report;
}

PlanReport checkPlan(DiskPart part, d88::D88Reader& reader, std::span<std::uint8_t> buffer) {
  PlanReport report{};
  planFiles(part, report);
  for (std::size_t i = 0; i < static_cast<std::size_t>(report.count); ++i) {
    report.files[i].reading = readFile(reader, buffer, report.files[i].file());
  }
  return report;
}

PlanReport plannedFiles(DiskPart part) {
  PlanReport report{};
  planFiles(part, report);
  return report;
}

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
