// Google Benchmark timings of the reader and of the plans, on images made
// by the project's image builder. Each group has a baseline that does only
// the unavoidable part of the same work, to read the figures against; the
// hostile images are read against the plain 64-disk file, and against
// themselves at 8 disks.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "console.h"
#include "d88_format.h"
#include "d88_image_builder.h"
#include "d88_reader.h"
#include "disk_report.h"
#include "disk_set.h"
#include "disk_survey.h"
#include "dump_pool.h"
#include "extract_plan.h"
#include "hostile_disks.h"
#include "info_texts.h"
#include "json_report.h"
#include "json_writer.h"
#include "output_file.h"
#include "recognition.h"
#include "scratch_folder.h"

namespace {

namespace fs = std::filesystem;

constexpr int kTracks = 80;
constexpr int kSectorsPerTrack = 16;
constexpr int kSectorSize = 256;
constexpr int kDiskDataBytes = kTracks * kSectorsPerTrack * kSectorSize;  // 327,680: the whole transfer buffer
constexpr std::array kHostileDiskCounts{8, 16, 32, 64};

fixture::Disk shuffledDisk(std::uint8_t signature, int seed) {
  fixture::Disk disk = fixture::signedDisk(signature, seed);
  fixture::shuffleSectors(disk, static_cast<unsigned>(seed));
  return disk;
}

// The images, written once into a scratch directory removed at exit.
struct Images {
  bench::ScratchFolder scratch{"d88cut-bench"};
  fs::path dir = scratch.path();
  fixture::Disk disk = shuffledDisk(fixture::kPart1Signature, 7);
  std::string full;   // one full 2D disk, sectors in shuffled order (a PART-1 disk)
  std::string part2;  // one PART-2 disk
  std::string many;   // 64 PART-1 disks
  std::string dumps;  // 8 dumps of one PART-2 disk
  // By disk count: files of empty hostile disks, and the disks of `many`
  // (as many of them as asked) behind the junk.
  std::map<int, std::string> hostile;
  std::map<int, std::string> junk;
  fs::path out;  // where the plans write their files

  Images() {
    full = (dir / "full.d88").string();
    part2 = (dir / "part2.d88").string();
    many = (dir / "many.d88").string();
    dumps = (dir / "dumps.d88").string();
    out = dir / "out";
    fs::create_directory(out);
    fixture::writeFile(full, fixture::image({disk}));
    fixture::writeFile(part2, fixture::image({shuffledDisk(fixture::kPart2Signature, 8)}));
    std::vector<fixture::Disk> disks;
    for (int i = 0; i < d88::kMaxDisks; ++i) {
      disks.push_back(shuffledDisk(fixture::kPart1Signature, 100 + i));
    }
    fixture::writeFile(many, fixture::image(disks));
    fixture::writeFile(dumps, fixture::image(std::vector<fixture::Disk>(8, shuffledDisk(fixture::kPart2Signature, 8))));
    std::vector<fixture::Disk> junkDisks;
    for (const fixture::Disk& plain : disks) {
      junkDisks.push_back(bench::junkInFront(plain));
    }
    for (const int count : kHostileDiskCounts) {
      hostile[count] = (dir / ("hostile-" + std::to_string(count) + ".d88")).string();
      fixture::writeFile(hostile[count], fixture::image(std::vector<fixture::Disk>(static_cast<std::size_t>(count),
                                                                                   bench::emptyHostileDisk())));
      junk[count] = (dir / ("junk-" + std::to_string(count) + ".d88")).string();
      fixture::writeFile(junk[count], fixture::image({junkDisks.begin(), junkDisks.begin() + count}));
    }
  }
};

const Images& images() {
  static const Images made;
  return made;
}

std::array<std::uint8_t, d88cut::kTransferBufferSize> transferBuffer{};

d88::D88Reader& openReader(d88::D88Reader& reader, const std::string& path) {
  if (!reader.open(path.c_str()) || !d88cut::selectSetDisk(reader, 0)) {
    throw std::runtime_error("cannot open " + path);
  }
  return reader;
}

int planBytes(const std::vector<disk_set::File>& files) {
  int bytes = 0;
  for (const disk_set::File& file : files) {
    bytes += disk_set::length(file);
  }
  return bytes;
}

// --- the reader --------------------------------------------------------------

// Every sector of the disk, one readSector each, in track and R order.
void BM_ReadSector(benchmark::State& state) {
  d88::D88Reader reader;
  openReader(reader, images().full);
  for (auto _ : state) {
    int total = 0;
    for (int t = 0; t < kTracks; ++t) {
      for (int r = 1; r <= kSectorsPerTrack; ++r) {
        total += reader.readSector(t, {t >> 1, t & 1, r, 1}, transferBuffer.data() + total, kSectorSize);
      }
    }
    if (total != kDiskDataBytes) {
      state.SkipWithError("short read");
    }
    benchmark::DoNotOptimize(transferBuffer.data());
  }
  state.SetBytesProcessed(state.iterations() * kDiskDataBytes);
}
BENCHMARK(BM_ReadSector);

// The whole disk as one run of 1280 sectors.
void BM_ReadSectors(benchmark::State& state) {
  d88::D88Reader reader;
  openReader(reader, images().full);
  for (auto _ : state) {
    if (reader.readSectors(0, {0, 0, 1, 1}, transferBuffer.data(), kDiskDataBytes) != kDiskDataBytes) {
      state.SkipWithError("short read");
    }
    benchmark::DoNotOptimize(transferBuffer.data());
  }
  state.SetBytesProcessed(state.iterations() * kDiskDataBytes);
}
BENCHMARK(BM_ReadSectors);

// Baseline of the two above: the same bytes into the same buffer, the
// sector positions known in advance, the file read with one fread.
void BM_CopyDiskBaseline(benchmark::State& state) {
  const Images& made = images();
  std::vector<std::size_t> positions;
  for (int t = 0; t < kTracks; ++t) {
    for (int r = 1; r <= kSectorsPerTrack; ++r) {
      std::size_t position = made.disk.trackOffset(t) + d88::kSectorHeaderSize;
      for (const fixture::Sector& sector : made.disk.tracks.at(t).sectors) {
        if (sector.r == r) {
          break;
        }
        position += d88::kSectorHeaderSize + sector.data.size();
      }
      positions.push_back(position);
    }
  }
  static std::array<std::uint8_t, std::size_t{512} * 1024> whole{};
  std::FILE* file = std::fopen(made.full.c_str(), "rb");
  for (auto _ : state) {
    std::fseek(file, 0, SEEK_SET);
    const std::size_t got = std::fread(whole.data(), 1, whole.size(), file);
    std::size_t total = 0;
    for (std::size_t position : positions) {
      if (position + kSectorSize > got) {
        state.SkipWithError("short read");
        break;
      }
      std::copy_n(whole.data() + position, kSectorSize, transferBuffer.data() + total);
      total += kSectorSize;
    }
    benchmark::DoNotOptimize(transferBuffer.data());
  }
  std::fclose(file);
  state.SetBytesProcessed(state.iterations() * kDiskDataBytes);
}
BENCHMARK(BM_CopyDiskBaseline);

// Opening a 64-disk file: the enumeration reads every disk's header.
void BM_Open64Disks(benchmark::State& state) {
  d88::D88Reader reader;
  for (auto _ : state) {
    if (!reader.open(images().many.c_str()) || reader.diskCount() != d88::kMaxDisks) {
      state.SkipWithError("cannot open");
    }
  }
  state.SetItemsProcessed(state.iterations() * d88::kMaxDisks);
  state.SetBytesProcessed(state.iterations() * d88::kMaxDisks * static_cast<std::int64_t>(d88::kDiskHeaderSize));
}
BENCHMARK(BM_Open64Disks);

// --- the plans ---------------------------------------------------------------

// Runs `body` with the output directory as the current directory.
template <typename Body>
void inOutputDirectory(Body body) {
  const fs::path previous = fs::current_path();
  fs::current_path(images().out);
  body();
  fs::current_path(previous);
}

void runPlan(benchmark::State& state, d88cut::DiskPart part, const std::string& path,
             const std::vector<disk_set::File>& files) {
  d88::D88Reader reader;
  openReader(reader, path);
  platform::OutputFolder here;
  platform::OutputFiles output{platform::TemporaryNames(platform::systemRandomSeed())};
  inOutputDirectory([&] {
    for (auto _ : state) {
      d88cut::PlanRun cut{reader, transferBuffer, &here, &output, nullptr, {}};
      const d88cut::PlanReport report = d88cut::runPlan(part, cut);
      for (const d88cut::FileOutcome& outcome : report.outcomes()) {
        if (!outcome.reading.whole() || outcome.writeError) {
          state.SkipWithError("a file was not written");
        }
      }
    }
  });
  state.SetBytesProcessed(state.iterations() * planBytes(files));
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(files.size()));
}

void BM_Part1Plan(benchmark::State& state) {
  runPlan(state, d88cut::DiskPart::part1, images().full, disk_set::part1Files());
}
BENCHMARK(BM_Part1Plan);

void BM_Part2Plan(benchmark::State& state) {
  runPlan(state, d88cut::DiskPart::part2, images().part2, disk_set::part2Files());
}
BENCHMARK(BM_Part2Plan);

// What `d88cut IMAGE` does on the first `state.range(0)` of 8 dumps of one
// PART-2 disk: each disk cut into a pool of the run, whose every copy is
// compared with the one before, then the look for files to put together.
// One dump is the baseline of eight.
void BM_Part2Dumps(benchmark::State& state) {
  static d88cut::DumpPool pool;
  d88::D88Reader reader;
  openReader(reader, images().dumps);
  platform::OutputFolder here;
  platform::OutputFiles output{platform::TemporaryNames(platform::systemRandomSeed())};
  const int dumps = static_cast<int>(state.range(0));
  inOutputDirectory([&] {
    for (auto _ : state) {
      pool.clear();
      for (int i = 0; i < dumps; ++i) {
        d88cut::selectSetDisk(reader, i);
        d88cut::PlanRun cut{reader, transferBuffer, &here, &output, &pool, {"dumps.d88", 0, i}};
        const d88cut::PlanReport report = d88cut::runPart2Plan(cut);
        for (const d88cut::FileOutcome& outcome : report.outcomes()) {
          if (!outcome.reading.whole() || outcome.writeError) {
            state.SkipWithError("a file was not written");
          }
        }
      }
      d88cut::Assembly assembly;
      for (int i = 0; i < d88cut::kPart2PlanFiles; ++i) {
        if (pool.assembly(d88cut::DiskPart::part2, i, assembly)) {
          state.SkipWithError("identical dumps put a file together");
        }
      }
    }
  });
  state.SetBytesProcessed(state.iterations() * dumps * planBytes(disk_set::part2Files()));
}
BENCHMARK(BM_Part2Dumps)->Arg(1)->Arg(8);

// Baseline of the plans: only the writing, the same files and sizes saved
// from memory the way the plans save them (temporary file and rename).
void writeOnly(benchmark::State& state, const std::vector<disk_set::File>& files) {
  platform::OutputFolder here;
  platform::OutputFiles output{platform::TemporaryNames(platform::systemRandomSeed())};
  inOutputDirectory([&] {
    for (auto _ : state) {
      for (const disk_set::File& file : files) {
        const auto length = static_cast<std::size_t>(disk_set::length(file));
        if (here.save(file.name.c_str(), std::span(transferBuffer).first(length), output)) {
          state.SkipWithError("a file was not written");
        }
      }
    }
  });
  state.SetBytesProcessed(state.iterations() * planBytes(files));
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(files.size()));
}

void BM_Part1WriteOnlyBaseline(benchmark::State& state) { writeOnly(state, disk_set::part1Files()); }
BENCHMARK(BM_Part1WriteOnlyBaseline);

void BM_Part2WriteOnlyBaseline(benchmark::State& state) { writeOnly(state, disk_set::part2Files()); }
BENCHMARK(BM_Part2WriteOnlyBaseline);

// --- whole images: d88cut and d88info --------------------------------------

// What `d88cut IMAGE 1` does, writing the files into the output directory.
void BM_Cut(benchmark::State& state, const std::string& path) {
  d88::D88Reader reader;
  platform::OutputFolder here;
  platform::OutputFiles output{platform::TemporaryNames(platform::systemRandomSeed())};
  inOutputDirectory([&] {
    for (auto _ : state) {
      if (!reader.open(path.c_str())) {
        state.SkipWithError("cannot open");
        break;
      }
      for (int i = 0; i < reader.diskCount(); ++i) {
        d88cut::selectSetDisk(reader, i);
        d88cut::PlanRun cut{reader, transferBuffer, &here, &output, nullptr, {}};
        benchmark::DoNotOptimize(d88cut::runPart1Plan(cut));
      }
    }
  });
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fs::file_size(path)));
}

// What `d88info --as 1 --sectors IMAGE >/dev/null` does: the report goes
// to standard output, which is /dev/null for the length of the benchmark.
void BM_Info(benchmark::State& state, const std::string& path) {
  static d88::DiskListing listing;
  d88::D88Reader reader;
  std::fflush(stdout);
  const int savedOut = dup(STDOUT_FILENO);
  const int devNull = open("/dev/null", O_WRONLY);
  dup2(devNull, STDOUT_FILENO);
  for (auto _ : state) {
    if (devNull < 0 || !reader.open(path.c_str())) {
      state.SkipWithError("cannot open");
      break;
    }
    for (int i = 0; i < reader.diskCount(); ++i) {
      d88cut::selectSetDisk(reader, i);
      const d88cut::Signature signature = d88cut::readSignature(reader, transferBuffer);
      d88info::printDisk(console::Stream::out, d88info::kEnglishTexts, reader, transferBuffer, path.c_str(), i,
                         signature, true, d88cut::DiskPart::part1, &listing);
    }
  }
  std::fflush(stdout);
  dup2(savedOut, STDOUT_FILENO);
  close(savedOut);
  close(devNull);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fs::file_size(path)));
}

// What `d88info --as 1 IMAGE >/dev/null` does with each disk, as text, or
// with --json as one document: the same reads, the disks taken into one
// pool as the program takes them, the report in another form and the
// digests of the files.
void BM_InfoAs(benchmark::State& state, const std::string& path, bool json) {
  static d88info::DiskFacts facts;
  static d88info::JsonWriter writer(console::Stream::out);
  static d88cut::DumpPool pool;
  d88::D88Reader reader;
  std::fflush(stdout);
  const int savedOut = dup(STDOUT_FILENO);
  const int devNull = open("/dev/null", O_WRONLY);
  dup2(devNull, STDOUT_FILENO);
  for (auto _ : state) {
    if (devNull < 0 || !reader.open(path.c_str())) {
      state.SkipWithError("cannot open");
      break;
    }
    pool.clear();
    if (json) {
      writer.beginObject();
      writer.key("disks");
      writer.beginArray();
    }
    for (int i = 0; i < reader.diskCount(); ++i) {
      d88cut::selectSetDisk(reader, i);
      const d88cut::Signature signature = d88cut::readSignature(reader, transferBuffer);
      if (json) {
        d88info::readDisk(reader, transferBuffer, i, signature, d88cut::DiskPart::part1, nullptr, &pool, true, facts);
        d88info::writeDisk(writer, reader, i, signature, d88cut::DiskPart::part1, facts, nullptr);
      } else {
        d88info::printDisk(console::Stream::out, d88info::kEnglishTexts, reader, transferBuffer, path.c_str(), i,
                           signature, true, d88cut::DiskPart::part1, nullptr, &pool);
      }
    }
    if (json) {
      writer.endArray();
      writer.endObject();
      writer.flush();
    }
  }
  std::fflush(stdout);
  dup2(savedOut, STDOUT_FILENO);
  close(savedOut);
  close(devNull);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fs::file_size(path)));
}

void BM_InfoTextMany(benchmark::State& state) { BM_InfoAs(state, images().many, false); }
BENCHMARK(BM_InfoTextMany)->Unit(benchmark::kMillisecond);

void BM_InfoJsonMany(benchmark::State& state) { BM_InfoAs(state, images().many, true); }
BENCHMARK(BM_InfoJsonMany)->Unit(benchmark::kMillisecond);

void BM_CutMany(benchmark::State& state) { BM_Cut(state, images().many); }
BENCHMARK(BM_CutMany)->Unit(benchmark::kMillisecond);

void BM_CutHostile(benchmark::State& state) { BM_Cut(state, images().hostile.at(static_cast<int>(state.range(0)))); }
BENCHMARK(BM_CutHostile)->Arg(8)->Arg(16)->Arg(32)->Arg(64)->Unit(benchmark::kMillisecond);

void BM_CutJunk(benchmark::State& state) { BM_Cut(state, images().junk.at(static_cast<int>(state.range(0)))); }
BENCHMARK(BM_CutJunk)->Arg(8)->Arg(16)->Arg(32)->Arg(64)->Unit(benchmark::kMillisecond);

void BM_InfoMany(benchmark::State& state) { BM_Info(state, images().many); }
BENCHMARK(BM_InfoMany)->Unit(benchmark::kMillisecond);

void BM_InfoHostile(benchmark::State& state) { BM_Info(state, images().hostile.at(static_cast<int>(state.range(0)))); }
BENCHMARK(BM_InfoHostile)->Arg(8)->Arg(16)->Arg(32)->Arg(64)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
