// The reader on disks whose tracks hold more records than its index can
// keep: every read of such a track walks it from its first record, and must
// find what the fixture says the track holds, as a read through the index
// does. Each disk is built with the fixture and read through the reader's
// public calls alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "d88_format.h"
#include "d88_image_builder.h"
#include "d88_reader.h"
#include "record_index.h"
#include "test_support.h"

namespace {

using d88::SectorFault;
using fixture::Bytes;
using fixture::Disk;
using fixture::Sector;
using testing_support::sameBytes;

constexpr int kCapacity = d88::RecordIndex::kCapacity;

// Track 0 of the counted disk: kCounted records, every header counting
// kCounted, so that its walk ends at the last of them; two more are stored
// behind them, which no walk of the track reaches. More than the index
// holds, so that whichever track is read first, track 0 is left to walks.
constexpr int kCounted = kCapacity + 1000;

// An empty record whose ID no sector of these disks has (R 0, N 0; C and H
// tell the records apart), as the fixture's junk records are.
Sector emptyRecord(int k, std::uint16_t count) {
  return {static_cast<std::uint8_t>(k >> 8), static_cast<std::uint8_t>(k), 0, 0, {}, count, {}, 0, 0};
}

// Sectors of track 0 among its empty records: R 1 first, R 2 marked as a
// data CRC error and stored again further on with other bytes, R 3 where an
// empty index could hold no more, R 4 shorter than a read asks, R 5 the last
// counted record, R 6 and R 7 past the count.
Disk countedDisk() {
  Disk disk;
  std::vector<Sector>& records = disk.tracks[0].sectors;
  for (int k = 0; k < kCounted + 2; ++k) {
    records.push_back(emptyRecord(k, kCounted));
  }
  auto put = [&records](int place, std::uint8_t r, Bytes data) -> Sector& {
    Sector& sector = records.at(static_cast<std::size_t>(place));
    sector = {0, 0, r, 1, std::move(data), kCounted, {}, 0, 0};
    return sector;
  };
  put(0, 1, fixture::sectorData(5, 0, 1));
  put(5000, 2, fixture::sectorData(5, 0, 2)).status = 0xB0;
  put(20000, 2, fixture::sectorData(6, 0, 2));
  put(kCapacity, 3, fixture::sectorData(5, 0, 3)).deletedMark = 0x10;
  put(kCounted - 2, 4, fixture::sectorData(5, 0, 4, 100));
  put(kCounted - 1, 5, fixture::sectorData(5, 0, 5));
  put(kCounted, 6, fixture::sectorData(5, 0, 6));
  put(kCounted + 1, 7, fixture::sectorData(5, 0, 7));
  // Track 1, stored behind it: a plain track, which the index cannot hold
  // either once track 0's walk has filled it.
  disk.tracks[1] = fixture::fullDisk(5, 2).tracks.at(1);
  return disk;
}

// Where a track's walk runs in a chain: places `first` to `last`, ended by
// the record count at `last` or by the disk's end.
struct ChainWalk {
  int track;
  int first;
  int last;
  SectorFault end;
};

// The IDs of `records` in stored order, 4 bytes each.
Bytes idsOf(const std::vector<Sector>& records, std::size_t count) {
  Bytes ids(4 * count);
  for (std::size_t i = 0; i < count; ++i) {
    const Sector& s = records.at(i);
    ids[4 * i] = s.c;
    ids[4 * i + 1] = s.h;
    ids[4 * i + 2] = s.r;
    ids[4 * i + 3] = s.n;
  }
  return ids;
}

// The ID of a record, for the reader.
d88::SectorId idOf(const Sector& s) { return {s.c, s.h, s.r, s.n}; }

// A chain's records, and where each ID lies in it: the first record of a
// walk with an ID, as the fixture lays them out, without a look through the
// whole chain for each.
class ChainIds {
 public:
  explicit ChainIds(const std::vector<Sector>& chain) : chain(chain) {
    for (std::size_t place = 0; place < chain.size(); ++place) {
      places[keyOf(idOf(chain[place]))].push_back(static_cast<int>(place));
    }
  }

  [[nodiscard]] const std::vector<Sector>& records() const { return chain; }

  // Null when no record of the walk has the ID.
  [[nodiscard]] const Sector* firstIn(const ChainWalk& walk, d88::SectorId id) const {
    const auto found = places.find(keyOf(id));
    if (found == places.end()) {
      return nullptr;
    }
    const auto at = std::lower_bound(found->second.begin(), found->second.end(), walk.first);
    return at != found->second.end() && *at <= walk.last ? &chain.at(static_cast<std::size_t>(*at)) : nullptr;
  }

 private:
  static std::int64_t keyOf(d88::SectorId id) { return ((std::int64_t{id.c} * 512 + id.h) * 512 + id.r) * 512 + id.n; }

  const std::vector<Sector>& chain;
  std::map<std::int64_t, std::vector<int>> places;
};

// Records of a walk that a listing asks for.
constexpr int kListed = 3000;

class TrackIndexTest : public ::testing::Test {
 protected:
  bool openImage(const Bytes& bytes) {
    const auto path = scratch / ("image" + std::to_string(images++) + ".d88");
    fixture::writeFile(path, bytes);
    return reader.open(testing_support::utf8(path).c_str());
  }

  // Reads `id` on `track` with room for `max` bytes and checks what the read
  // gives against `sector`, the record it should find (nullptr: none), and
  // `fault`.
  void expectRead(int track, d88::SectorId id, int max, const Sector* sector, SectorFault fault,
                  const std::string& what) {
    SCOPED_TRACE(what);
    Bytes dest(static_cast<std::size_t>(max));
    const d88::SectorRead read = reader.readSectorRecord(track, id, dest.data(), max);
    EXPECT_EQ(read.fault, fault);
    EXPECT_FALSE(read.error);
    if (sector == nullptr) {
      EXPECT_EQ(read.bytes, 0);
      return;
    }
    const std::size_t held = std::min(static_cast<std::size_t>(max), sector->data.size());
    dest.resize(static_cast<std::size_t>(read.bytes));
    EXPECT_TRUE(sameBytes(Bytes(sector->data.begin(), sector->data.begin() + static_cast<std::ptrdiff_t>(held)), dest));
    EXPECT_EQ(read.dataSize, sector->dataSize.value_or(static_cast<std::uint16_t>(sector->data.size())));
    EXPECT_EQ(read.status, sector->status);
    EXPECT_EQ(read.deletedMark, sector->deletedMark);
  }

  // Reads on `walk.track` each of `ids` and checks what it gives against the
  // first record of the walk in `chain` with that ID; counts the walk's
  // records and lists them.
  void expectWalk(const ChainIds& chain, const ChainWalk& walk, const std::vector<d88::SectorId>& ids);

  testing_support::ScratchDir scratch;
  int images = 0;
  d88::D88Reader reader;
};

// Every read, run, listing and count of the counted disk's tracks, read in
// either order: track 0 first, so that its walk fills the index and track 1
// finds it full, and track 1 first, which the index then holds.
TEST_F(TrackIndexTest, TracksTheIndexCannotHoldReadAsTheirWalks) {
  const Disk disk = countedDisk();
  const std::vector<Sector>& track0 = disk.tracks.at(0).sectors;
  const std::vector<Sector>& track1 = disk.tracks.at(1).sectors;
  auto at = [&track0](int place) { return &track0.at(static_cast<std::size_t>(place)); };
  ASSERT_TRUE(openImage(fixture::image({disk, fixture::fullDisk(9, 2)})));
  for (const bool trackOneFirst : {false, true}) {
    SCOPED_TRACE(trackOneFirst ? "track 1 read first" : "track 0 read first");
    ASSERT_TRUE(reader.selectDisk(0));  // forgets what was read before
    if (trackOneFirst) {
      expectRead(1, {0, 1, 16, 1}, 256, &track1.at(15), SectorFault::none, "track 1 R 16");
    }
    const struct {
      const char* what;
      int r;
      int max;
      const Sector* sector;
      SectorFault fault;
    } cases[] = {
        {"the first record", 1, 256, at(0), SectorFault::none},
        {"the first of two equal IDs, with its mark", 2, 256, at(5000), SectorFault::none},
        {"where an empty index is full, deleted", 3, 256, at(kCapacity), SectorFault::none},
        {"shorter than asked", 4, 256, at(kCounted - 2), SectorFault::shortData},
        {"the last counted record", 5, 256, at(kCounted - 1), SectorFault::none},
        {"less asked than it holds", 5, 100, at(kCounted - 1), SectorFault::none},
        {"just past the count", 6, 256, nullptr, SectorFault::notFound},
        {"further past the count", 7, 256, nullptr, SectorFault::notFound},
        {"on no record", 8, 256, nullptr, SectorFault::notFound},
    };
    for (const auto& c : cases) {
      expectRead(0, {0, 0, c.r, 1}, c.max, c.sector, c.fault, c.what);
    }

    const d88::TrackWalk walk = reader.walkRecords(0);
    EXPECT_EQ(walk.records, kCounted);
    EXPECT_EQ(walk.end, SectorFault::none);
    Bytes ids(std::size_t{4} * (kCounted + 2));
    const int listed = reader.readSectorIds(0, ids.data(), static_cast<int>(ids.size()));
    ids.resize(static_cast<std::size_t>(std::max(listed, 0)));
    EXPECT_TRUE(sameBytes(idsOf(track0, kCounted), ids)) << "every counted record, no more";
    Bytes two(10);
    ASSERT_EQ(reader.readSectorIds(0, two.data(), 10), 8) << "as many whole IDs as fit";
    two.resize(8);
    EXPECT_TRUE(sameBytes(idsOf(track0, 2), two));

    // From R 4: the short sector ends the whole pieces, and the run goes on
    // over the last counted record to the two past the count.
    std::vector<d88::RunPiece> pieces;
    Bytes dest(std::size_t{4} * 256);
    const int whole = reader.readSectors(0, {0, 0, 4, 1}, dest.data(), 4 * 256, [&pieces](const d88::RunPiece& piece) {
      pieces.push_back(piece);
      return true;
    });
    EXPECT_EQ(whole, 0);
    ASSERT_EQ(pieces.size(), 4u);
    EXPECT_EQ(pieces[0].read.fault, SectorFault::shortData);
    EXPECT_EQ(pieces[0].read.bytes, 100);
    EXPECT_EQ(pieces[1].read.fault, SectorFault::none);
    EXPECT_TRUE(sameBytes(at(kCounted - 1)->data, Bytes(dest.begin() + 256, dest.begin() + 512)));
    EXPECT_EQ(pieces[2].read.fault, SectorFault::notFound);
    EXPECT_EQ(pieces[3].read.fault, SectorFault::notFound);
    Bytes firstTwo(std::size_t{2} * 256);
    ASSERT_EQ(reader.readSectors(0, {0, 0, 1, 1}, firstTwo.data(), 2 * 256), 2 * 256);
    Bytes expected = at(0)->data;
    expected.insert(expected.end(), at(5000)->data.begin(), at(5000)->data.end());
    EXPECT_TRUE(sameBytes(expected, firstTwo));

    // Track 1: left to walks when track 0 filled the index, else in it.
    Bytes track(std::size_t{16} * 256);
    EXPECT_EQ(reader.readSectors(1, {0, 1, 1, 1}, track.data(), 16 * 256), 16 * 256);
    EXPECT_TRUE(sameBytes(fixture::runBytes(disk, 1, 1, 16 * 256), track));
    expectRead(1, {0, 1, 17, 1}, 256, nullptr, SectorFault::notFound, "track 1 R 17");
    EXPECT_EQ(reader.walkRecords(1).records, 16);
    Bytes listing(64);
    ASSERT_EQ(reader.readSectorIds(1, listing.data(), 64), 64);
    EXPECT_TRUE(sameBytes(idsOf(track1, 16), listing));
  }
  ASSERT_TRUE(reader.selectDisk(1));
  EXPECT_TRUE(sameBytes(fixture::sectorData(9, 1, 3),
                        [&] {
                          Bytes dest(256);
                          dest.resize(static_cast<std::size_t>(reader.readSector(1, {0, 1, 3, 1}, dest.data(), 256)));
                          return dest;
                        }()))
      << "the disk behind still reads";
}

// One chain of more records than the index holds, which tracks 0-2 all
// begin at and whose counts end no walk: every walk runs on to the end of
// the disk's bytes, where the chain's last record is track 2's sector 1,
// whose data size field claims more than the disk holds. Where the disk's
// size field ends the disk (a disk follows), a miss is a sector not found;
// where the end of the file does, one the image may have cut off.
TEST_F(TrackIndexTest, WalksOfTracksTheIndexCannotHoldEndWhereTheDiskEnds) {
  Disk disk = fixture::chainDisk(kCapacity + 1000, fixture::ChainStarts::shared, 0x5A, 3);
  Sector& last = disk.tracks.at(0).sectors.back();
  last.dataSize = 600;
  const int records = kCapacity + 1001;
  const Bytes whole = fixture::image({disk});
  const std::size_t cut = whole.size() - 256 + 100;  // inside the last record's data
  const struct {
    const char* what;
    Bytes image;
    SectorFault end;   // of every walk
    SectorFault miss;  // of a sector on no record
    int lastBytes;     // of the last record, read with room for its size field
  } cases[] = {
      {"a disk follows", fixture::image({disk, fixture::fullDisk(9, 2)}), SectorFault::diskEnded, SectorFault::notFound,
       256},
      {"the image ends inside the last record", Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut)),
       SectorFault::imageEnded, SectorFault::imageEnded, 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(openImage(c.image));
    ASSERT_TRUE(reader.selectDisk(0));
    for (int t = 0; t < 3; ++t) {
      SCOPED_TRACE("track " + std::to_string(t));
      const d88::TrackWalk walk = reader.walkRecords(t);
      EXPECT_EQ(walk.records, records);
      EXPECT_EQ(walk.end, c.end);
      expectRead(t, {1, 0, 2, 1}, 256, nullptr, c.miss, "a sector on no record");
      Bytes dest(600);
      const d88::SectorRead read = reader.readSectorRecord(t, {1, 0, 1, 1}, dest.data(), 600);
      EXPECT_EQ(read.fault, c.end) << "cut off where the disk's bytes end";
      EXPECT_EQ(read.dataSize, 600);
      dest.resize(static_cast<std::size_t>(read.bytes));
      EXPECT_TRUE(sameBytes(Bytes(last.data.begin(), last.data.begin() + c.lastBytes), dest));
      Bytes ids(8);
      ASSERT_EQ(reader.readSectorIds(t, ids.data(), 8), 8);
      EXPECT_TRUE(sameBytes(idsOf(disk.tracks.at(0).sectors, 2), ids));
    }
    if (c.end == SectorFault::diskEnded) {
      expectRead(2, {1, 0, 1, 1}, 256, &last, SectorFault::none, "with room for what the disk holds");
    }
  }
}

// --- chains longer than the index ---------------------------------------------

// A sector of a chain, where it lies.
struct Placed {
  int place;
  Sector sector;
};

// A sector of `size` bytes with the ID C, H, R, N, its data told apart by
// `seed`.
Sector sector(int c, int h, int r, int n, int seed, std::size_t size = 256) {
  return Sector{static_cast<std::uint8_t>(c),
                static_cast<std::uint8_t>(h),
                static_cast<std::uint8_t>(r),
                static_cast<std::uint8_t>(n),
                fixture::sectorData(seed, c * 2 + h, r, size),
                {},
                {},
                0,
                0};
}

void TrackIndexTest::expectWalk(const ChainIds& chain, const ChainWalk& walk, const std::vector<d88::SectorId>& ids) {
  SCOPED_TRACE("track " + std::to_string(walk.track));
  for (const d88::SectorId id : ids) {
    const Sector* expected = chain.firstIn(walk, id);
    const std::string what = "C " + std::to_string(id.c) + " H " + std::to_string(id.h) + " R " + std::to_string(id.r) +
                             " N " + std::to_string(id.n);
    const SectorFault fault = expected == nullptr                        ? SectorFault::notFound
                              : expected->data.size() < std::size_t{256} ? SectorFault::shortData
                                                                         : SectorFault::none;
    expectRead(walk.track, id, 256, expected, fault, what);
  }
  const d88::TrackWalk counted = reader.walkRecords(walk.track);
  EXPECT_EQ(counted.records, walk.last - walk.first + 1);
  EXPECT_EQ(counted.end, walk.end);
  // Listings longer than what the index holds of walks that go past it,
  // which a walk gives, and shorter, which the index gives.
  const std::vector<Sector>& records = chain.records();
  const std::vector<Sector> walked(records.begin() + walk.first,
                                   records.begin() + std::min(walk.last + 1, walk.first + kListed));
  Bytes listing(std::size_t{4} * kListed + 3);
  const int listed = reader.readSectorIds(walk.track, listing.data(), static_cast<int>(listing.size()));
  listing.resize(static_cast<std::size_t>(std::max(listed, 0)));
  EXPECT_TRUE(sameBytes(idsOf(walked, walked.size()), listing)) << "the first records of the walk";
  Bytes two(8);
  ASSERT_EQ(reader.readSectorIds(walk.track, two.data(), 8), 8);
  EXPECT_TRUE(sameBytes(idsOf(walked, 2), two));
}

// A chain disk of `records` empty records but for `sectors`, each with
// count 1 (which ends no walk that began elsewhere) but the first records
// of the walks (count 2, which ends only a walk that began a record before)
// and the last record of each walk that a count ends.
Disk longChain(int records, const std::vector<ChainWalk>& walks, const std::vector<Placed>& sectors) {
  std::vector<Sector> chain;
  for (int k = 0; k < records; ++k) {
    chain.push_back(emptyRecord(k, 1));
  }
  for (const Placed& placed : sectors) {
    chain.at(static_cast<std::size_t>(placed.place)) = placed.sector;
    chain.at(static_cast<std::size_t>(placed.place)).recordCount = 1;
  }
  std::map<int, int> starts;
  for (const ChainWalk& walk : walks) {
    starts[walk.track] = walk.first;
    chain.at(static_cast<std::size_t>(walk.first)).recordCount = 2;
    if (walk.end == SectorFault::none) {
      chain.at(static_cast<std::size_t>(walk.last)).recordCount =
          static_cast<std::uint16_t>(walk.last - walk.first + 1);
    }
  }
  return fixture::chainOf(std::move(chain), starts);
}

// The chain of kCapacity + 3000 records: tracks 0-2 begin at its first
// record, track 3 where any walk from there still fills the index, and
// tracks 6, 4 and 5 further on; the walks of 6 and 5 end by their counts,
// the others at the disk's end, which a disk behind it gives.
constexpr int kLong = kCapacity + 3000;
const std::vector<ChainWalk>& longWalks() {
  static const std::vector<ChainWalk> walks = {
      {0, 0, kLong - 1, SectorFault::diskEnded},
      {1, 0, kLong - 1, SectorFault::diskEnded},
      {2, 0, kLong - 1, SectorFault::diskEnded},
      {3, 600, kLong - 1, SectorFault::diskEnded},
      {6, 2000, kCapacity + 100, SectorFault::none},
      {4, kCapacity + 500, kLong - 1, SectorFault::diskEnded},
      {5, kCapacity + 1000, kCapacity + 1999, SectorFault::none},
  };
  return walks;
}

// Sectors of tracks 0-6 (C track / 2, H track % 2) before and past the
// index's capacity: equal IDs, an ID stored with two size codes, marks, a
// short sector, an R outside the reader's sector range of 1-16, and
// sectors just inside and just outside the walks that counts end.
const std::vector<Placed>& longSectors() {
  auto marked = [](Sector s, std::uint8_t deletedMark, std::uint8_t status) {
    s.deletedMark = deletedMark;
    s.status = status;
    return s;
  };
  constexpr int k = kCapacity;
  static const std::vector<Placed> sectors = {
      {50, sector(1, 0, 2, 1, 3)},
      {610, sector(1, 1, 9, 1, 17)},
      {700, marked(sector(0, 0, 1, 1, 15), 0x10, 0)},
      {k + 5, sector(0, 1, 1, 1, 16)},
      {k + 10, marked(sector(1, 0, 1, 1, 1), 0, 0xB0)},
      {k + 20, sector(1, 0, 1, 1, 2)},
      {k + 30, sector(1, 0, 2, 1, 4)},
      {k + 40, sector(1, 0, 3, 2, 5, 512)},
      {k + 50, sector(1, 0, 3, 1, 6)},
      {k + 60, sector(1, 0, 4, 1, 7, 100)},
      {k + 90, sector(3, 0, 1, 1, 11)},
      {k + 150, sector(3, 0, 2, 1, 12)},
      {k + 400, sector(2, 0, 1, 1, 13)},
      {k + 700, sector(1, 1, 9, 1, 18)},
      {k + 1500, sector(2, 1, 1, 1, 9)},
      {k + 2100, sector(2, 1, 2, 1, 10)},
      {k + 2500, sector(1, 0, 17, 1, 8)},
      {k + 2900, sector(2, 0, 2, 1, 14)},
  };
  return sectors;
}

// Every track of the long chain reads, for the ID of every sector placed in
// it and for sectors of its own that no record has, the first record of its
// walk with that ID, found by the fixture's own look through the places of
// the walk; it counts and lists its walk's records. Read in several orders,
// so that the walks that fill the index begin at different tracks and meet
// tracks walked before; with other sector ranges, whose sectors the walks
// keep past the index; and with the index held to fewer records.
TEST_F(TrackIndexTest, TracksOfChainsLongerThanTheIndexReadAsTheirWalks) {
  const Disk disk = longChain(kLong, longWalks(), longSectors());
  const ChainIds places(disk.tracks.at(0).sectors);
  ASSERT_TRUE(openImage(fixture::image({disk, fixture::fullDisk(9, 2)})));
  // A track's own sectors of the chain and three that no record has, and
  // two sectors of track 2, which only a walk finds on the others.
  auto idsFor = [](int track) {
    std::vector<d88::SectorId> ids = {
        {track / 2, track % 2, 1, 1},
        {track / 2, track % 2, 1, 3},
        {track / 2, track % 2, 16, 1},
        {1, 0, 1, 1},
        {1, 0, 17, 1},
    };
    for (const Placed& placed : longSectors()) {
      if (placed.sector.c == track / 2 && placed.sector.h == track % 2) {
        ids.push_back(idOf(placed.sector));
      }
    }
    return ids;
  };
  const struct {
    const char* what;
    std::vector<int> order;
    int first;  // of the sector range
    int last;
    int limit;  // of the index
  } cases[] = {
      {"the walk from the first record first", {2, 0, 1, 3, 6, 4, 5}, 1, 16, kCapacity},
      {"the deepest tracks first", {5, 4, 6, 0, 1, 2, 3}, 1, 16, kCapacity},
      {"a walk the index holds first, sectors 1-2", {6, 3, 0, 5, 4, 2, 1}, 1, 2, kCapacity},
      {"an empty sector range", {3, 0, 1, 2, 4, 5, 6}, 20, 10, kCapacity},
      {"an index of no record", {0, 1, 2, 3, 4, 5, 6}, 1, 16, 0},
      {"an index of 650 records", {3, 1, 6, 5, 0, 2, 4}, 1, 16, 650},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    reader.limitIndex(c.limit);
    reader.setSectorRange(c.first, c.last);
    ASSERT_TRUE(reader.selectDisk(0));  // forgets what was read before
    for (const int t : c.order) {
      const ChainWalk& walk =
          *std::find_if(longWalks().begin(), longWalks().end(), [t](const ChainWalk& w) { return w.track == t; });
      expectWalk(places, walk, idsFor(t));
    }
    if (c.first == 1 && c.last == 16) {
      // Track 2's R 1-3 from the first of equal IDs, the one before the
      // index's end and the one with its size code, then the short R 4.
      Bytes run(std::size_t{4} * 256);
      EXPECT_EQ(reader.readSectors(2, {1, 0, 1, 1}, run.data(), 4 * 256), 3 * 256);
      Bytes expected;
      for (const int r : {1, 2, 3}) {
        const Bytes& data = places.firstIn(longWalks().at(2), {1, 0, r, 1})->data;
        expected.insert(expected.end(), data.begin(), data.end());
      }
      run.resize(expected.size());
      EXPECT_TRUE(sameBytes(expected, run));
    }
  }
}

// A chain of more records than a record count can name, each counting
// 0xFFFF: every walk ends at its 65,535th record, or at the disk's end when
// it begins too deep for that; past the index as before it. Each track
// reads the sector at the last place of its walk and not the one just
// past it.
TEST_F(TrackIndexTest, WalksOfTheLargestCountEndAtTheirOwnCountPastTheIndex) {
  constexpr int kLargest = 0xFFFF;
  constexpr int kRecords = kLargest + 301;
  std::vector<Sector> chain;
  for (int k = 0; k < kRecords; ++k) {
    chain.push_back(emptyRecord(k, kLargest));
  }
  const std::vector<ChainWalk> walks = {
      {0, 0, kLargest - 1, SectorFault::none},
      {1, 200, 200 + kLargest - 1, SectorFault::none},
      {3, 30000, kRecords - 1, SectorFault::diskEnded},
  };
  auto put = [&chain](int place, int track, int r) {
    Sector& record = chain.at(static_cast<std::size_t>(place));
    const std::optional<std::uint16_t> count = record.recordCount;
    record = sector(track / 2, track % 2, r, 1, 7);
    record.recordCount = count;
  };
  for (const ChainWalk& walk : walks) {
    put(walk.last, walk.track, 1);
    if (walk.last + 1 < kRecords) {
      put(walk.last + 1, walk.track, 2);
    }
  }
  put(kRecords - 1, 3, 1);
  const std::vector<Sector> stored = chain;
  const Disk disk = fixture::chainOf(std::move(chain), {{0, 0}, {1, 200}, {3, 30000}});
  ASSERT_TRUE(openImage(fixture::image({disk, fixture::fullDisk(9, 2)})));
  for (const int limit : {kCapacity, 0}) {
    SCOPED_TRACE("an index of " + std::to_string(limit) + " records");
    reader.limitIndex(limit);
    ASSERT_TRUE(reader.selectDisk(0));
    for (const ChainWalk& walk : walks) {
      SCOPED_TRACE("track " + std::to_string(walk.track));
      const int c = walk.track / 2;
      const int h = walk.track % 2;
      const Sector& last = stored.at(static_cast<std::size_t>(walk.last));
      expectRead(walk.track, {c, h, 1, 1}, 256, &last, SectorFault::none, "the walk's last record");
      expectRead(walk.track, {c, h, 2, 1}, 256, nullptr, SectorFault::notFound, "just past it");
      const d88::TrackWalk counted = reader.walkRecords(walk.track);
      EXPECT_EQ(counted.records, walk.last - walk.first + 1);
      EXPECT_EQ(counted.end, walk.end);
    }
  }
}

// A chain of 4,000 records that tracks 4 and 5 begin at its first records
// and tracks 8 and 9 further on. Read from track 8 first, then from track
// 4, whose walk reaches track 8's first record. With an index of 1,000
// records, track 8's walk fills it and goes past it, and so does track 4's
// from its start, which ends where track 8's walk ended when that holds
// none of the own sectors of tracks 4 and 5 and no count that ends their
// walks, else walks on. With the whole index, track 4's walk goes on over
// track 8's entries, and over their counts unless what track 8's long walk
// told says none ends a walk begun where track 4's and 5's did. Read from
// track 4 first, one walk takes on all four. Every way each read gives the
// first record of its walk with its ID.
TEST_F(TrackIndexTest, AWalkEndsWhereTheWalkItReachesEndedWhenThatTakesNothingOfIt) {
  constexpr int kRecords = 4000;
  const std::vector<Placed> base = {
      {50, sector(2, 0, 1, 1, 1)},    // track 4's own, before track 8's first record
      {500, sector(2, 1, 1, 1, 2)},   // track 5's
      {1100, sector(4, 0, 1, 1, 3)},  // track 8's, where its walk is in the index
      {2200, sector(4, 1, 2, 1, 4)},  // track 9's, where it is past it
      {2300, sector(7, 0, 9, 1, 5)},  // no track's own
  };
  const struct {
    const char* what;
    std::vector<Placed> more;
    int lastOfTrack4;  // the place a count ends its walk at; 0: the disk's end
  } cases[] = {
      {"the walk it reaches takes nothing of it", {}, 0},
      {"a count past the index ends the walk of track 4", {}, 3000},
      {"a count in the index ends it", {}, 1500},
      {"an own sector of track 4 past the index", {{3500, sector(2, 0, 3, 1, 6)}}, 0},
      {"an own sector of track 5 in the index", {{1600, sector(2, 1, 4, 1, 7)}}, 0},
  };
  for (const int limit : {1000, kCapacity}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + ", an index of " + std::to_string(limit));
      reader.limitIndex(limit);
      std::vector<Placed> sectors = base;
      sectors.insert(sectors.end(), c.more.begin(), c.more.end());
      const std::vector<ChainWalk> walks = {
          c.lastOfTrack4 > 0 ? ChainWalk{4, 0, c.lastOfTrack4, SectorFault::none}
                             : ChainWalk{4, 0, kRecords - 1, SectorFault::diskEnded},
          {5, 100, kRecords - 1, SectorFault::diskEnded},
          {8, 1000, kRecords - 1, SectorFault::diskEnded},
          {9, 1050, kRecords - 1, SectorFault::diskEnded},
      };
      const Disk disk = longChain(kRecords, walks, sectors);
      const ChainIds places(disk.tracks.at(0).sectors);
      ASSERT_TRUE(openImage(fixture::image({disk, fixture::fullDisk(9, 2)})));
      // Track 4 first only once: then the walks meet no other.
      std::vector<std::vector<std::size_t>> orders = {{2, 0, 1, 3}};
      if (&c == &cases[0]) {
        orders.push_back({0, 1, 2, 3});
      }
      for (const std::vector<std::size_t>& order : orders) {
        SCOPED_TRACE("track " + std::to_string(walks.at(order.front()).track) + " read first");
        ASSERT_TRUE(reader.selectDisk(0));
        for (const std::size_t w : order) {
          // Its own sectors, there or not, and two of none, which a walk finds.
          const int t = walks.at(w).track;
          std::vector<d88::SectorId> ids = {{t / 2, t % 2, 1, 2}, {t / 2, t % 2, 16, 1}, {4, 0, 1, 1}, {7, 0, 9, 1}};
          for (int r = 1; r <= 4; ++r) {
            ids.push_back({t / 2, t % 2, r, 1});
          }
          expectWalk(places, walks.at(w), ids);
        }
      }
    }
  }
}

}  // namespace
