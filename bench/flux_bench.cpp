// Google Benchmark timings of flux: the clock recovery and the one track
// decoder against a loop that only reads the same intervals, and a cut of
// an SCP image against the cut of the same disk as a D88 image.
#include <benchmark/benchmark.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "d88_format.h"
#include "d88_image_builder.h"
#include "d88_reader.h"
#include "disk_builder.h"
#include "extract_plan.h"
#include "flux_cells.h"
#include "flux_writers.h"
#include "output_file.h"
#include "recognition.h"
#include "scratch_folder.h"
#include "track_cells.h"

namespace {

namespace fs = std::filesystem;

// A PART-1 disk as SCP flux (3 revolutions, 3 % jitter, the spindle 1 %
// fast) and as D88, and the intervals of each track's first revolution.
struct FluxImages {
  bench::ScratchFolder scratch{"d88cut-flux-bench"};
  fs::path dir = scratch.path();
  std::string scp;
  std::string d88;
  std::vector<std::vector<std::uint8_t>> tracks;  // big-endian intervals, as SCP stores them
  fs::path out;

  FluxImages() {
    out = dir / "out";
    fs::create_directory(out);
    fixture::Disk disk = fixture::signedDisk(fixture::kPart1Signature, 41);
    fixture::shuffleSectors(disk, 41);
    fixture::ScpOptions options;
    options.jitter = 0.03;
    options.speed = 1.01;
    const fixture::Bytes image = fixture::scpImage(disk, options);
    scp = (dir / "disk.scp").string();
    d88 = (dir / "disk.d88").string();
    fixture::writeFile(scp, image);
    fixture::writeFile(d88, fixture::image({disk}));
    for (int t = 0; t < 80; ++t) {
      const std::size_t trk = d88::readLe32(image.data() + 0x10 + static_cast<std::size_t>(t) * 4);
      const std::size_t count = d88::readLe32(image.data() + trk + 8);
      const std::size_t at = trk + d88::readLe32(image.data() + trk + 12);
      tracks.emplace_back(image.begin() + static_cast<long>(at), image.begin() + static_cast<long>(at + 2 * count));
    }
  }
};

const FluxImages& fluxImages() {
  static const FluxImages made;
  return made;
}

std::array<std::uint8_t, std::size_t{96} << 10> cellRoom;
std::array<std::uint8_t, std::size_t{1} << 20> diskRoom;
constexpr std::uint32_t kCellTicks = 80;  // 2 us at 25 ns

// The least work on the intervals: each one read as the clock must read
// it (16 bits, big-endian; 0: 65,536 ticks and the next one's on top), its
// time carried to the next transition, and the times summed.
void BM_FluxReadOnlyBaseline(benchmark::State& state) {
  std::int64_t intervals = 0;
  fluxImages();  // made before the timing
  for (auto _ : state) {
    std::uint64_t sum = 0;
    for (const auto& track : fluxImages().tracks) {
      std::uint64_t carried = 0;
      for (std::size_t k = 0; k + 1 < track.size(); k += 2) {
        const std::uint16_t ticks = d88::readBe16(track.data() + k);
        carried += ticks == 0 ? 65536 : ticks;
        if (ticks != 0) {
          sum += carried;
          carried = 0;
        }
      }
      intervals += static_cast<std::int64_t>(track.size() / 2);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(intervals);
}
BENCHMARK(BM_FluxReadOnlyBaseline)->Unit(benchmark::kMillisecond);

// The clock recovery alone: every track's intervals turned into cells.
void BM_FluxCells(benchmark::State& state) {
  std::int64_t intervals = 0;
  fluxImages();  // made before the timing
  for (auto _ : state) {
    for (const auto& track : fluxImages().tracks) {
      d88::CellClock clock(cellRoom, kCellTicks);
      clock.intervals16(track, cellRoom.size() * 8);
      benchmark::DoNotOptimize(clock.cells());
      intervals += static_cast<std::int64_t>(track.size() / 2);
    }
  }
  state.SetItemsProcessed(intervals);
}
BENCHMARK(BM_FluxCells)->Unit(benchmark::kMillisecond);

// The clock recovery and the track decoder: every track's sectors into a disk.
void BM_FluxDecode(benchmark::State& state) {
  std::int64_t intervals = 0;
  fluxImages();  // made before the timing
  for (auto _ : state) {
    d88::DiskBuilder disk(diskRoom);
    int index = 0;
    for (const auto& track : fluxImages().tracks) {
      d88::CellClock clock(cellRoom, kCellTicks);
      clock.intervals16(track, cellRoom.size() * 8);
      d88::decodeTrackCells({clock.bits(), clock.cells(), clock.cells()}, index++, disk);
      intervals += static_cast<std::int64_t>(track.size() / 2);
    }
    benchmark::DoNotOptimize(disk.finish(0));
  }
  state.SetItemsProcessed(intervals);
}
BENCHMARK(BM_FluxDecode)->Unit(benchmark::kMillisecond);

std::array<std::uint8_t, d88cut::kTransferBufferSize> transferBuffer{};

// A cut of every disk of the image, as d88cut makes it, into a scratch folder.
void BM_CutImage(benchmark::State& state, const std::string& path) {
  d88::D88Reader reader;
  platform::OutputFolder here;
  platform::OutputFiles output{platform::TemporaryNames(platform::systemRandomSeed())};
  const fs::path previous = fs::current_path();
  fs::current_path(fluxImages().out);  // the images made before the timing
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
  fs::current_path(previous);
}

void BM_CutScp(benchmark::State& state) { BM_CutImage(state, fluxImages().scp); }
BENCHMARK(BM_CutScp)->Unit(benchmark::kMillisecond);

void BM_CutScpsD88(benchmark::State& state) { BM_CutImage(state, fluxImages().d88); }
BENCHMARK(BM_CutScpsD88)->Unit(benchmark::kMillisecond);

}  // namespace
