// Builds D88 images in memory for the tests, the fuzz corpus and the demo:
// disks, tracks and sectors in any stored order, with knobs for every kind
// of damage a real dump shows (missing or short sectors, wrong counts,
// duplicate IDs, odd header values, truncation).
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace fixture {

using Bytes = std::vector<std::uint8_t>;

struct Sector {
  std::uint8_t c = 0;
  std::uint8_t h = 0;
  std::uint8_t r = 1;
  std::uint8_t n = 1;
  Bytes data;
  // What the header stores; by default the track's sector count and the
  // data's real size.
  std::optional<std::uint16_t> recordCount;
  std::optional<std::uint16_t> dataSize;
  std::uint8_t deletedMark = 0;  // 0x10: written as deleted data
  std::uint8_t status = 0;       // what the dumping controller reported, 0xB0 a data CRC error
};

struct Track {
  std::vector<Sector> sectors;  // in stored order
};

struct Disk {
  std::string name = "D88CUT TEST";  // the name field's bytes, at most 17
  std::uint8_t mediaType = 0x00;
  std::uint8_t writeProtect = 0x00;
  std::map<int, Track> tracks;  // by track index
  // Order in which the tracks are laid out in the file; tracks left out
  // follow in ascending order.
  std::vector<int> storedOrder;
  // What the header stores instead of the real disk size / track offsets.
  std::optional<std::uint32_t> sizeField;
  std::map<int, std::uint32_t> trackOffsets;

  // The first sector of `track` whose R is `r`; nullptr if there is none.
  Sector* sector(int track, int r);
  [[nodiscard]] const Sector* sector(int track, int r) const;
  void removeSector(int track, int r);

  [[nodiscard]] Bytes bytes() const;
  // File offset, within this disk, of `track`'s first record as laid out.
  [[nodiscard]] std::uint32_t trackOffset(int track) const;
  // File offset, within this disk, of the data of the first sector of
  // `track` whose R is `r`.
  [[nodiscard]] std::uint32_t dataOffset(int track, int r) const;
};

// The data every full disk holds in sector R of track `track`: a pattern
// that differs from disk to disk (`seed`), track to track and sector to
// sector, so that a misplaced byte shows.
Bytes sectorData(int seed, int track, int r, std::size_t size = 256);

// A 2D disk: `tracks` tracks (cylinder t / 2, head t % 2) of sectors R 1-16,
// N 1, 256 bytes each, filled with sectorData(seed, ...).
Disk fullDisk(int seed, int tracks = 80);

// The signature bytes of the set's disks (first byte of track 2 sector 1).
inline constexpr std::uint8_t kPart1Signature = 0xF3;
inline constexpr std::uint8_t kPart2Signature = 0x00;
inline constexpr std::uint8_t kPart3Signature = 0x8A;

// A full disk whose signature sector starts with `signature`.
Disk signedDisk(std::uint8_t signature, int seed);

// A freshly formatted disk: fullDisk's tracks and sectors, every byte 0x00
// (so its signature byte names PART-2).
Disk blankDisk(int tracks = 80);

// Stores the sectors of every track in an order shuffled by `seed`.
void shuffleSectors(Disk& disk, unsigned seed);

// Disks back to back, as one D88 file.
Bytes image(const std::vector<Disk>& disks);

// One piece of a run: `size` bytes (256, or fewer for the last) of sector
// `r` of `track`.
struct RunPiece {
  int track;
  int r;
  int size;
};

// The pieces of `length` bytes from sector `r` of `track` onwards: R 1-16,
// then sector 1 of the next track index.
std::vector<RunPiece> runPieces(int track, int r, int length);

// `length` bytes from sector `r` of `track` onwards as the disk holds them:
// 256 bytes a sector, R 1-16, then sector 1 of the next track index. Empty
// when a sector of the run is missing or shorter than its share.
Bytes runBytes(const Disk& disk, int track, int r, int length);

// Hostile disks, for the benchmarks and the fuzz seeds: records that make a
// walk as long as a disk allows.

// Puts `records` empty records (no data, each ID different and none that a
// sector of the set has) in front of the sectors of tracks 0 to `tracks` - 1,
// spread evenly, and gives every record of those tracks a count that never
// ends a walk, so that a walk for a sector that is not there runs on to the
// disk's end. Each track needs at least 2 records.
void putJunkRecords(Disk& disk, int records, int tracks = 80);

// Shapes the disk's name as a record header with a count that never ends a
// walk and a data size that skips the rest of the disk header, so that a walk running
// past the end of the disk before it would go on through this disk's tracks.
void disguiseHeaderAsRecord(Disk& disk);

// A disk of nothing but `records` junk records over tracks 0 to `tracks` - 1,
// its header disguised as a record.
Disk endlessDisk(int records, int tracks = 80);

// A disk that is one chain of `records` in stored order, laid out as track
// 0, with each track of `starts` (track index to the place in the chain of
// its first record, 0 for the first) beginning in it; track 0 begins at the
// chain's first record unless `starts` says otherwise.
Disk chainOf(std::vector<Sector> records, const std::map<int, int>& starts);

// Where the tracks of a chain disk begin: all at the chain's first record,
// or each `records / tracks` records deeper into it than the one before.
enum class ChainStarts { shared, staggered };

// A disk that is one chain of `records` junk records (as putJunkRecords
// makes them) and, at its end, track 2's sector 1 with `signature` as its
// first byte, with tracks 0 to `tracks` - 1 beginning in it as `starts`
// says and counts that end no walk: every read of a track walks on to the
// chain's end, and finds nothing but that sector.
Disk chainDisk(int records, ChainStarts starts, std::uint8_t signature, int tracks = 80);

void writeFile(const std::filesystem::path& path, const Bytes& bytes);
Bytes readFile(const std::filesystem::path& path);

}  // namespace fixture
