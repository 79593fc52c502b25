// Writes the seed corpus of the fuzz targets into a directory: images made
// by the test image builder, whole and damaged in the ways real dumps are.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "d88_format.h"
#include "d88_image_builder.h"
#include "flux_writers.h"
#include "image_writers.h"
#include "record_index.h"

namespace {

using fixture::Bytes;
using fixture::Disk;

Disk small(int seed) { return fixture::fullDisk(seed, 4); }

Disk shuffled(Disk disk, unsigned seed) {
  fixture::shuffleSectors(disk, seed);
  return disk;
}

Bytes cut(Bytes bytes, std::size_t length) {
  bytes.resize(std::min(bytes.size(), length));
  return bytes;
}

struct Seed {
  std::string name;
  Bytes bytes;
};

std::vector<Seed> seeds() {
  std::vector<Seed> out;
  auto add = [&out](std::string name, Bytes bytes) { out.push_back({std::move(name), std::move(bytes)}); };
  auto addDisk = [&add](std::string name, const Disk& disk) { add(std::move(name), disk.bytes()); };

  // Whole disks of the set, alone and back to back.
  const Disk part1 = fixture::signedDisk(fixture::kPart1Signature, 1);
  const Disk part2 = shuffled(fixture::signedDisk(fixture::kPart2Signature, 2), 2);
  const Disk part3 = fixture::signedDisk(fixture::kPart3Signature, 3);
  addDisk("part1", part1);
  addDisk("part2-shuffled", part2);
  addDisk("part3", part3);
  add("set-of-three", fixture::image({part1, part2, part3}));
  add("set-cut-inside-second-disk", cut(fixture::image({part1, part2}), part1.bytes().size() + 100000));

  // Small disks: fast to run, every header field still in play.
  addDisk("small", small(4));
  addDisk("small-shuffled", shuffled(small(5), 5));
  add("three-small", fixture::image({small(1), fixture::fullDisk(2, 7), small(3)}));
  add("empty", {});
  add("short-of-a-header", Bytes(d88::kDiskHeaderSize - 1, 0));
  add("bare-header", [] {
    Disk disk;
    disk.sizeField = static_cast<std::uint32_t>(d88::kDiskHeaderSize);
    return disk.bytes();
  }());
  add("many-bare-headers", [] {
    Disk disk;
    disk.name = "";
    return fixture::image(std::vector<Disk>(66, disk));
  }());

  // Odd header values.
  for (const std::uint32_t size : {0u, 687u, 688u, 0x80000000u, 0xFFFFFFFFu}) {
    Disk disk = small(6);
    disk.sizeField = size;
    add("size-" + std::to_string(size), fixture::image({disk, small(7)}));
  }
  const std::uint32_t realSize = static_cast<std::uint32_t>(small(8).bytes().size());
  for (const std::uint32_t offset : {0u, 16u, 687u, realSize, realSize + 1, 0xFFFFFFFFu}) {
    Disk disk = small(8);
    disk.trackOffsets[1] = offset;
    addDisk("track-offset-" + std::to_string(offset), disk);
  }
  for (const int count : {0, 1, 2, 40, 0xFFFF}) {
    Disk disk = small(9);
    for (fixture::Sector& s : disk.tracks[1].sectors) {
      s.recordCount = static_cast<std::uint16_t>(count);
    }
    addDisk("record-count-" + std::to_string(count), disk);
  }
  for (const int dataSize : {0, 128, 300, 0xFFFF}) {
    Disk disk = small(10);
    disk.sector(1, 3)->dataSize = static_cast<std::uint16_t>(dataSize);
    addDisk("data-size-" + std::to_string(dataSize), disk);
  }
  {
    Disk disk = small(11);
    disk.name = "NAME-OF-17-BYTES!";  // no NUL in the name field
    disk.mediaType = 0x20;
    disk.writeProtect = 0x10;
    disk.tracks[2].sectors.push_back(disk.tracks[2].sectors[4]);  // a duplicate ID
    disk.tracks[2].sectors[6].n = 2;
    disk.tracks[2].sectors[7].c = 9;
    disk.sector(3, 5)->data.resize(128);
    disk.sector(3, 6)->data.resize(512);
    addDisk("odd-records", disk);
  }
  {
    Disk disk = part1;
    disk.removeSector(64, 15);
    disk.sector(66, 2)->data.resize(128);
    disk.sector(6, 3)->data.resize(100);
    disk.storedOrder = {70, 3, 2, 1};
    addDisk("part1-damaged", disk);
  }
  add("part1-cut-in-track-5", cut(part1.bytes(), part1.trackOffset(5) + 1000));

  // The other formats, for the format target: small disks whole, with
  // sectors of every kind, and cut off.
  {
    Disk disk = shuffled(small(17), 17);
    disk.sector(1, 2)->data.clear();
    disk.sector(2, 3)->status = 0xB0;
    disk.sector(2, 4)->deletedMark = 0x10;
    disk.sector(3, 5)->data.assign(256, 0xE5);
    add("imd-small", fixture::imdImage(disk));
    add("imd-maps", fixture::imdImage(disk, {false, true}));
    add("td0-small", fixture::td0Image(disk));
    add("td0-comment-run-length", fixture::td0Image(disk, {false, true, fixture::Td0Data::runLength}));
    add("td0-advanced", fixture::td0Image(disk, {true, false}));
    add("td0-advanced-cut", cut(fixture::td0Image(disk, {true, false}), 3000));
    add("imd-cut", cut(fixture::imdImage(disk), 2500));
    // Bitstreams and flux of few tracks, to stay within the target's inputs.
    fixture::BitstreamOptions bitstream;
    bitstream.tracks = 2;
    bitstream.fmTracks = {1};
    add("hfe-small", fixture::hfeImage(disk, bitstream));
    add("mfm-small", fixture::hxcMfmImage(disk, bitstream));
    add("mfm-cut", cut(fixture::hxcMfmImage(disk, bitstream), 9000));
    // Version 3: the index within the cells, NOPs, a stretch of RAND, and
    // then cells a little slow, which go through the clock.
    fixture::Hfe3Options opcodes;
    opcodes.tracks = 2;
    opcodes.fmTracks = {1};
    opcodes.startCell = 333;
    opcodes.nopEvery = 50;
    opcodes.random = {{0, 20000, 100}};
    add("hfe3-small", fixture::hfe3Image(disk, opcodes));
    opcodes.divisor = 74;
    add("hfe3-slow", fixture::hfe3Image(disk, opcodes));
    fixture::ScpOptions flux;
    flux.tracks = 1;
    flux.revolutions = 2;
    flux.jitter = 0.04;
    flux.spoilt = {{1, 0, 20000, 3000}};
    add("scp-small", fixture::scpImage(disk, flux));
  }

  // Hostile disks: junk records whose counts end no walk, so that every walk
  // that does not find its sector runs to the disk's end, and headers shaped
  // as a record that would lead a walk on into the next disk's tracks.
  add("hostile-empty", fixture::image(std::vector<Disk>(3, fixture::endlessDisk(48, 4))));
  auto junk = [](Disk disk, int records) {
    fixture::putJunkRecords(disk, records, static_cast<int>(disk.tracks.size()));
    fixture::disguiseHeaderAsRecord(disk);
    return disk;
  };
  add("hostile-junk", fixture::image({junk(small(12), 32), junk(shuffled(small(13), 13), 40)}));
  {
    // Disk 1 holds the sector disk 0 lacks, with the same ID.
    Disk first = junk(small(14), 8);
    first.removeSector(3, 5);
    add("hostile-sector-on-next-disk", fixture::image({first, junk(small(15), 8), fixture::endlessDisk(8, 4)}));
  }
  add("hostile-part1",
      fixture::image({junk(part1, 2048), junk(shuffled(fixture::signedDisk(fixture::kPart1Signature, 16), 16), 2048)}));

  // Chains of empty records with PART-1's signature at their end, which
  // tracks 0-7 begin at or each deeper into: short ones, which the reader
  // target's copy walks past its small index, and ones of more records than
  // the index holds, for the plan target (of few tracks: its model walks for
  // each read of a track there, and none for a track beyond them).
  for (const auto& [name, starts] :
       {std::pair{"shared", fixture::ChainStarts::shared}, std::pair{"staggered", fixture::ChainStarts::staggered}}) {
    add(std::string("chain-") + name,
        fixture::image({fixture::chainDisk(400, starts, fixture::kPart1Signature, 8), small(17)}));
    addDisk(std::string("long-chain-") + name,
            fixture::chainDisk(d88::RecordIndex::kCapacity + 500, starts, fixture::kPart1Signature, 8));
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s CORPUS_DIR\n", argc > 0 ? argv[0] : "make_fuzz_corpus");
    return 2;
  }
  try {
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    for (const Seed& seed : seeds()) {
      fixture::writeFile(dir / seed.name, seed.bytes);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_fuzz_corpus: %s\n", e.what());
    return 1;
  }
  return 0;
}
