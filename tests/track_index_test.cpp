// The reader on disks whose tracks hold more records than its index can
// keep: every read of such a track walks it from its first record, and must
// find what the fixture says the track holds, as a read through the index
// does. Each disk is built with the fixture and read through the reader's
// public calls alone.
#include <gtest/gtest.h>

#include <cstdint>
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

}  // namespace
