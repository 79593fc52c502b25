// Writes the images the benchmarks and bench/compare time, each with the
// plan of the files a cut gives, for cut_baseline: a three-disk set, a
// 64-disk file of PART-1 disks, a one-disk file, and the hostile files of
// 8 to 64 disks (hostile_disks.h): junk records alone, junk in front of
// many.d88's sectors, and one chain that every track shares or is
// staggered into, of 16,384 records and of more than the reader's index
// holds.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "baseline_plan.h"
#include "d88_format.h"
#include "d88_image_builder.h"
#include "disk_set.h"
#include "hostile_disks.h"

namespace {

struct PlannedDisk {
  fixture::Disk disk;
  const std::vector<disk_set::File>* files;  // what a cut gives from it
};

bench::PlanFile planFile(const fixture::Disk& disk, std::uint32_t diskOffset, const disk_set::File& file) {
  bench::PlanFile planned{};
  std::snprintf(planned.name, sizeof planned.name, "%s", file.name.c_str());
  for (const disk_set::Run& run : file.runs) {
    for (const fixture::RunPiece& piece : fixture::runPieces(run.track, run.r, run.length)) {
      if (planned.pieceCount == bench::kMaxPieces) {
        throw std::runtime_error("a file of more pieces than a plan holds");
      }
      planned.pieces[planned.pieceCount++] = {diskOffset + disk.dataOffset(piece.track, piece.r),
                                              static_cast<std::uint32_t>(piece.size)};
    }
  }
  std::uint32_t first = UINT32_MAX;
  std::uint32_t end = 0;
  for (std::uint32_t i = 0; i < planned.pieceCount; ++i) {
    first = std::min(first, planned.pieces[i].offset);
    end = std::max(end, planned.pieces[i].offset + planned.pieces[i].length);
  }
  planned.spanOffset = first;
  planned.spanLength = end - first;
  return planned;
}

void write(const std::filesystem::path& dir, const std::string& stem, const std::vector<PlannedDisk>& disks) {
  std::vector<fixture::Disk> plain;
  std::vector<bench::PlanFile> files;
  std::uint32_t offset = 0;
  for (const PlannedDisk& planned : disks) {
    for (const disk_set::File& file : *planned.files) {
      files.push_back(planFile(planned.disk, offset, file));
    }
    offset += static_cast<std::uint32_t>(planned.disk.bytes().size());
    plain.push_back(planned.disk);
  }
  if (files.size() > bench::kMaxPlanFiles) {
    throw std::runtime_error("more files than a plan holds");
  }
  fixture::writeFile(dir / (stem + ".d88"), fixture::image(plain));
  const bench::PlanHeader header{static_cast<std::uint32_t>(files.size())};
  fixture::Bytes plan(sizeof header + files.size() * sizeof(bench::PlanFile));
  std::memcpy(plan.data(), &header, sizeof header);
  std::memcpy(plan.data() + sizeof header, files.data(), files.size() * sizeof(bench::PlanFile));
  fixture::writeFile(dir / (stem + ".plan"), plan);
}

// `copies` copies of `disk` back to back, with no plan: a cut gives no file
// from them. The disk is laid out once, since a long chain's model is large.
void writeCopies(const std::filesystem::path& dir, const std::string& stem, const fixture::Disk& disk, int copies) {
  const fixture::Bytes one = disk.bytes();
  fixture::Bytes image;
  image.reserve(one.size() * static_cast<std::size_t>(copies));
  for (int i = 0; i < copies; ++i) {
    image.insert(image.end(), one.begin(), one.end());
  }
  fixture::writeFile(dir / (stem + ".d88"), image);
}

PlannedDisk shuffledDisk(std::uint8_t signature, int seed, const char* name, const std::vector<disk_set::File>* files) {
  PlannedDisk planned{fixture::signedDisk(signature, seed), files};
  planned.disk.name = name;
  fixture::shuffleSectors(planned.disk, static_cast<unsigned>(seed));
  return planned;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIRECTORY\n", argc > 0 ? argv[0] : "make_bench_images");
    return 2;
  }
  try {
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    static const std::vector<disk_set::File> none;
    write(dir, "set",
          {shuffledDisk(fixture::kPart1Signature, 1, "PART-1", &disk_set::part1Files()),
           shuffledDisk(fixture::kPart2Signature, 2, "PART-2", &disk_set::part2Files()),
           shuffledDisk(fixture::kPart3Signature, 3, "PART-3", &none)});
    std::vector<PlannedDisk> many;
    for (int i = 0; i < d88::kMaxDisks; ++i) {
      many.push_back(shuffledDisk(fixture::kPart1Signature, 100 + i, "PART-1", &disk_set::part1Files()));
    }
    write(dir, "many", many);
    write(dir, "one", {many.front()});
    // The same disks as many.d88 behind the junk: the same files.
    std::vector<PlannedDisk> junk;
    for (const PlannedDisk& disk : many) {
      junk.push_back({bench::junkInFront(disk.disk), disk.files});
    }
    write(dir, "junk-64", junk);
    junk.resize(8);
    write(dir, "junk-8", junk);
    for (const int disks : {8, 16, 32, 64}) {
      write(dir, "hostile-" + std::to_string(disks),
            std::vector<PlannedDisk>(static_cast<std::size_t>(disks), {bench::emptyHostileDisk(), &none}));
    }
    for (const int disks : {8, 64}) {
      const auto count = static_cast<std::size_t>(disks);
      write(dir, "shared-" + std::to_string(disks), std::vector<PlannedDisk>(count, {bench::sharedChainDisk(), &none}));
      write(dir, "staggered-" + std::to_string(disks),
            std::vector<PlannedDisk>(count, {bench::staggeredChainDisk(), &none}));
    }
    const fixture::Disk longShared = bench::longSharedChainDisk();
    const fixture::Disk longStaggered = bench::longStaggeredChainDisk();
    for (const int disks : {8, 64}) {
      writeCopies(dir, "long-shared-" + std::to_string(disks), longShared, disks);
      writeCopies(dir, "long-staggered-" + std::to_string(disks), longStaggered, disks);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_bench_images: %s\n", e.what());
    return 1;
  }
  return 0;
}
