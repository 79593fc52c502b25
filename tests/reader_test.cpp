// D88Reader against images from the builder: enumeration, lookup, the
// record walks, runs of sectors, damaged and truncated images.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string>

#include "d88_format.h"
#include "d88_image_builder.h"
#include "d88_reader.h"
#include "test_support.h"

namespace {

using fixture::Bytes;
using fixture::Disk;
using testing_support::sameBytes;

class ReaderTest : public ::testing::Test {
 protected:
  // Writes `bytes` as an image file and opens it; true when open succeeded.
  bool openImage(const Bytes& bytes) {
    const auto path = scratch / ("image" + std::to_string(images++) + ".d88");
    fixture::writeFile(path, bytes);
    return reader.open(testing_support::utf8(path).c_str());
  }

  bool openDisks(const std::vector<Disk>& disks) { return openImage(fixture::image(disks)); }

  // Reads one sector of the current disk into a buffer of exactly `max` bytes.
  Bytes sector(int track, int r, int max = 256, int n = 1) {
    Bytes dest(static_cast<std::size_t>(max));
    const int got = reader.readSector(track, {track >> 1, track & 1, r, n}, dest.data(), max);
    dest.resize(static_cast<std::size_t>(got));
    return dest;
  }

  // Reads sector R 16, 11, 6 and 1 of tracks 79, 66, ... 1 of the current
  // disk, each wholly, against `disk`'s bytes, from the last to the first.
  void expectSectorsBackwards(const Disk& disk, const std::string& what) {
    for (int t = 79; t >= 0; t -= 13) {
      for (int r = 16; r >= 1; r -= 5) {
        const auto& data = disk.sector(t, r)->data;
        ASSERT_TRUE(sameBytes(data, sector(t, r, static_cast<int>(data.size()))))
            << what << " track " << t << " R " << r;
      }
    }
  }

  Bytes run(int track, int r, int length) {
    Bytes dest(static_cast<std::size_t>(length));
    const int got = reader.readSectors(track, {track >> 1, track & 1, r, 1}, dest.data(), length);
    dest.resize(static_cast<std::size_t>(got));
    return dest;
  }

  testing_support::ScratchDir scratch;
  int images = 0;
  d88::D88Reader reader;
};

// --- enumeration -----------------------------------------------------------

struct EnumerationCase {
  const char* what;
  Bytes image;
  std::vector<std::int64_t> offsets;  // of the disks found, in order
};

Disk smallDisk(int seed) { return fixture::fullDisk(seed, 4); }

Disk withSize(Disk disk, std::uint32_t size) {
  disk.sizeField = size;
  return disk;
}

Bytes concat(const std::vector<Bytes>& parts) {
  Bytes out;
  for (const Bytes& part : parts) {
    out.insert(out.end(), part.begin(), part.end());
  }
  return out;
}

std::vector<EnumerationCase> enumerationCases() {
  const auto s1 = static_cast<std::int64_t>(smallDisk(1).bytes().size());
  const Bytes second = fixture::fullDisk(2, 7).bytes();
  const auto s2 = static_cast<std::int64_t>(second.size());
  std::vector<Disk> many(65, smallDisk(5));
  std::vector<std::int64_t> manyOffsets;
  for (int i = 0; i < 64; ++i) {
    manyOffsets.push_back(i * s1);
  }
  Bytes truncatedSecond = fixture::image({smallDisk(1), smallDisk(2)});
  truncatedSecond.resize(static_cast<std::size_t>(s1) + d88::kDiskHeaderSize + 10);
  return {
      {"empty file", {}, {}},
      {"shorter than a header", Bytes(687, 0), {}},
      {"one bare header", withSize(Disk{}, 688).bytes(), {0}},
      {"three disks of different sizes",
       fixture::image({smallDisk(1), fixture::fullDisk(2, 7), smallDisk(3)}),
       {0, s1, s1 + s2}},
      {"more than 64 disks", fixture::image(many), manyOffsets},
      {"size 0 ends the walk", concat({withSize(smallDisk(1), 0).bytes(), smallDisk(2).bytes()}), {0}},
      {"size 687 ends the walk", concat({withSize(smallDisk(1), 687).bytes(), smallDisk(2).bytes()}), {0}},
      {"size past the end of the file", withSize(smallDisk(1), 0xFFFFFFFF).bytes(), {0}},
      {"next header cut short", concat({smallDisk(1).bytes(), Bytes(687, 0)}), {0}},
      {"last disk cut inside its tracks", truncatedSecond, {0, s1}},
  };
}

TEST_F(ReaderTest, FindsDisksBackToBack) {
  for (const EnumerationCase& c : enumerationCases()) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(openImage(c.image));
    ASSERT_EQ(reader.diskCount(), static_cast<int>(c.offsets.size()));
    for (std::size_t i = 0; i < c.offsets.size(); ++i) {
      ASSERT_TRUE(reader.selectDisk(static_cast<int>(i)));
      EXPECT_EQ(reader.currentDiskOffset(), c.offsets[i]) << "disk " << i;
    }
    EXPECT_FALSE(reader.selectDisk(reader.diskCount()));
  }
}

TEST_F(ReaderTest, OpenFailsOnMissingFileAndOnDirectory) {
  EXPECT_FALSE(reader.open(testing_support::utf8(scratch / "no-such.d88").c_str()));
  EXPECT_FALSE(reader.open(testing_support::utf8(scratch.path()).c_str()));
  EXPECT_EQ(reader.diskCount(), 0);
  EXPECT_FALSE(reader.selectDisk(0));
}

TEST_F(ReaderTest, OpenForgetsThePreviousFileAndDisk) {
  Disk named = smallDisk(1);
  named.name = "FIRST";
  named.mediaType = 0x20;
  ASSERT_TRUE(openDisks({named, smallDisk(2), smallDisk(3)}));
  ASSERT_TRUE(reader.selectDisk(2));

  ASSERT_TRUE(openDisks({smallDisk(4)}));
  EXPECT_EQ(reader.diskCount(), 1);
  EXPECT_STREQ(reader.diskName(), "");
  EXPECT_EQ(reader.mediaType(), -1);
  EXPECT_EQ(reader.currentDiskOffset(), -1);
  EXPECT_TRUE(sector(0, 1).empty()) << "no disk is current until selectDisk";

  ASSERT_TRUE(reader.open(nullptr));
  EXPECT_EQ(reader.diskCount(), 0);
  EXPECT_FALSE(reader.selectDisk(0));
}

TEST_F(ReaderTest, SelectDiskReadsNameMediaAndProtection) {
  Disk a = smallDisk(1);
  a.name = "SEVENTEEN-BYTES-X";  // 17 bytes, no NUL: the name is the first 16
  a.mediaType = 0x10;
  a.writeProtect = 0x10;
  Disk b = smallDisk(2);
  b.name = std::string("AB\0CD", 5);
  ASSERT_TRUE(openDisks({a, b}));

  ASSERT_TRUE(reader.selectDisk(0));
  EXPECT_STREQ(reader.diskName(), "SEVENTEEN-BYTES-");
  EXPECT_EQ(reader.mediaType(), 0x10);
  EXPECT_EQ(reader.writeProtect(), 0x10);
  ASSERT_TRUE(reader.selectDisk(1));
  EXPECT_STREQ(reader.diskName(), "AB");
  EXPECT_EQ(reader.mediaType(), 0x00);

  EXPECT_FALSE(reader.selectDisk(-1));
  EXPECT_STREQ(reader.diskName(), "");
  EXPECT_EQ(reader.mediaType(), -1);
  EXPECT_TRUE(sector(0, 1).empty()) << "a failed selectDisk leaves no disk current";
}

TEST_F(ReaderTest, NothingReadsBeforeADiskIsSelected) {
  EXPECT_TRUE(sector(0, 1).empty());
  ASSERT_TRUE(openDisks({smallDisk(1)}));
  EXPECT_TRUE(sector(0, 1).empty());
  ASSERT_TRUE(reader.selectDisk(0));
  EXPECT_TRUE(sameBytes(fixture::sectorData(1, 0, 1), sector(0, 1)));
}

// --- track lookup and single sectors ---------------------------------------

TEST_F(ReaderTest, TrackLookupFailures) {
  Disk disk = smallDisk(1);
  const std::uint32_t realSize = static_cast<std::uint32_t>(disk.bytes().size());
  disk.trackOffsets[1] = 0;             // absent, whatever lies there
  disk.trackOffsets[2] = realSize + 1;  // beyond the disk
  disk.trackOffsets[3] = 0xFFFFFFFF;
  ASSERT_TRUE(openDisks({disk}));
  ASSERT_TRUE(reader.selectDisk(0));
  EXPECT_EQ(sector(0, 1).size(), 256u) << "the intact track still reads";
  for (int track : {-1, 1, 2, 3, 164, 1000}) {
    Bytes dest(256);
    EXPECT_EQ(reader.readSector(track, {track >> 1, track & 1, 1, 1}, dest.data(), 256), 0) << "track " << track;
    EXPECT_EQ(reader.readSectorIds(track, dest.data(), 256), 0) << "track " << track;
  }
}

TEST_F(ReaderTest, HugeHeaderValuesFailCleanly) {
  Disk disk = smallDisk(1);
  disk.sizeField = 0xFFFFFFFF;
  disk.trackOffsets[0] = 0xFFFFFFF0;
  disk.trackOffsets[1] = 0x80000000;
  ASSERT_TRUE(openDisks({disk}));
  ASSERT_TRUE(reader.selectDisk(0));
  EXPECT_TRUE(sector(0, 1).empty());
  EXPECT_TRUE(sector(1, 1).empty());
  EXPECT_EQ(sector(2, 1).size(), 256u);
}

struct DataSizeCase {
  const char* what;
  std::size_t stored;  // data bytes stored after the header
  int max;
  std::size_t expected;
};

TEST_F(ReaderTest, CopiesTheDataSizeAtMostMax) {
  const DataSizeCase cases[] = {
      {"short sector", 128, 256, 128}, {"long sector", 512, 256, 256}, {"long sector, room for all", 512, 1024, 512},
      {"empty sector", 0, 256, 0},     {"no room", 256, 0, 0},
  };
  for (const DataSizeCase& c : cases) {
    SCOPED_TRACE(c.what);
    Disk disk = smallDisk(1);
    disk.sector(0, 1)->data = fixture::sectorData(9, 0, 1, c.stored);
    ASSERT_TRUE(openDisks({disk}));
    ASSERT_TRUE(reader.selectDisk(0));
    const Bytes got = sector(0, 1, c.max);
    EXPECT_TRUE(sameBytes(Bytes(disk.sector(0, 1)->data.begin(),
                                disk.sector(0, 1)->data.begin() + static_cast<std::ptrdiff_t>(c.expected)),
                          got));
    EXPECT_EQ(sector(0, 2).size(), 256u) << "the next record is found behind the odd-sized one";
  }
}

// The reader serves its walks from a window of the file that it holds:
// reads that jump back and forth between disks and tracks, and sectors
// larger than the window, still get exactly the file's bytes.
TEST_F(ReaderTest, ReadsAnywhereInTheFileInAnyOrder) {
  Disk first = fixture::fullDisk(5);
  fixture::shuffleSectors(first, 5);
  Disk second = fixture::fullDisk(6);
  fixture::shuffleSectors(second, 6);
  // The first record of track 40 gets the largest data size a header can state.
  fixture::Sector& huge = second.tracks[40].sectors.front();
  huge.data = fixture::sectorData(7, 40, huge.r, 65535);
  const fixture::Sector& behind = second.tracks[40].sectors[1];
  ASSERT_TRUE(openDisks({first, second}));
  ASSERT_EQ(reader.diskCount(), 2);
  for (int pass = 0; pass < 2; ++pass) {
    for (int d : {1, 0}) {
      const Disk& disk = d == 0 ? first : second;
      ASSERT_TRUE(reader.selectDisk(d));
      ASSERT_NO_FATAL_FAILURE(expectSectorsBackwards(disk, "disk " + std::to_string(d)));
      EXPECT_TRUE(sameBytes(fixture::runBytes(disk, 70, 1, 10 * 4096), run(70, 1, 10 * 4096))) << "disk " << d;
    }
  }
  ASSERT_TRUE(reader.selectDisk(1));
  EXPECT_TRUE(sameBytes(huge.data, sector(40, huge.r, 65535)));
  EXPECT_TRUE(sameBytes(behind.data, sector(40, behind.r))) << "the record behind the largest one";
}

// Told the tracks its reads want, the reader fetches less of the file;
// every read still finds the file's bytes, whichever tracks are
// named: the ones read, others, none or all, on a disk stored from its
// last track to its first with shuffled records and one record larger than
// the window, and on a plain one.
TEST_F(ReaderTest, ReadsTheSameWhicheverTracksItIsToldAreWanted) {
  Disk backwards = fixture::fullDisk(8);
  fixture::shuffleSectors(backwards, 8);
  for (int t = 79; t >= 0; --t) {
    backwards.storedOrder.push_back(t);
  }
  fixture::Sector& huge = backwards.tracks[40].sectors.front();
  huge.data = fixture::sectorData(9, 40, huge.r, 65535);
  const Disk plain = fixture::fullDisk(10);
  auto tracks = [](std::initializer_list<std::pair<int, int>> ranges) {
    d88::TrackSet set{};
    for (const auto& [from, to] : ranges) {
      std::fill(set.begin() + from, set.begin() + to + 1, true);
    }
    return set;
  };
  d88::TrackSet everyOther{};
  for (std::size_t t = 0; t < everyOther.size(); t += 2) {
    everyOther[t] = true;
  }
  const struct {
    const char* what;
    std::optional<d88::TrackSet> wanted;  // none: never told
  } cases[] = {
      {"never told", std::nullopt},
      {"no track", d88::TrackSet{}},
      {"every track", tracks({{0, d88::kTrackCount - 1}})},
      {"the tracks read", tracks({{1, 1}, {14, 14}, {27, 27}, {40, 40}, {53, 53}, {66, 79}})},
      {"every other track", everyOther},
      {"far apart and beyond the disk", tracks({{0, 9}, {60, 69}, {100, 163}})},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(openDisks({backwards, plain}));
    if (c.wanted) {
      reader.readAhead(*c.wanted);
    }
    for (int d : {0, 1, 0}) {
      const Disk& disk = d == 0 ? backwards : plain;
      ASSERT_TRUE(reader.selectDisk(d));
      ASSERT_NO_FATAL_FAILURE(expectSectorsBackwards(disk, std::string(c.what) + ": disk " + std::to_string(d)));
      EXPECT_TRUE(sameBytes(fixture::runBytes(disk, 66, 3, 12 * 4096), run(66, 3, 12 * 4096)))
          << c.what << ": disk " << d;
    }
  }
}

TEST_F(ReaderTest, MatchesTheWholeIdAndTheFirstDuplicate) {
  Disk disk = smallDisk(1);
  auto& sectors = disk.tracks[2].sectors;
  fixture::Sector duplicate = sectors[4];  // R 5
  duplicate.data = fixture::sectorData(7, 2, 5);
  sectors.push_back(duplicate);
  sectors[6].n = 2;  // R 7 stored with size code 2
  sectors[7].c = 9;  // R 8 stored with another cylinder
  ASSERT_TRUE(openDisks({disk}));
  ASSERT_TRUE(reader.selectDisk(0));
  EXPECT_TRUE(sameBytes(fixture::sectorData(1, 2, 5), sector(2, 5))) << "first of two equal IDs wins";
  EXPECT_TRUE(sector(2, 7).empty());
  EXPECT_EQ(sector(2, 7, 256, 2).size(), 256u);
  EXPECT_TRUE(sector(2, 8).empty());
  Bytes dest(256);
  EXPECT_EQ(reader.readSector(2, {9, 0, 8, 1}, dest.data(), 256), 256);
  EXPECT_EQ(reader.readSector(2, {1, 0, 1 + 256, 1}, dest.data(), 256), 0) << "R beyond a byte matches nothing";
  EXPECT_EQ(reader.readSector(2, {1, 0, 17, 1}, dest.data(), 256), 0);
}

TEST_F(ReaderTest, RecordWalksWithDisagreeingCounts) {
  // Track 0's headers claim 2 records: sectors behind the second are not seen.
  Disk fewer = smallDisk(1);
  for (auto& s : fewer.tracks[0].sectors) {
    s.recordCount = 2;
  }
  // Track 0's first header claims none: the track is empty.
  Disk none = smallDisk(1);
  none.tracks[0].sectors[0].recordCount = 0;
  // Track 0's headers claim 40: the walk runs on into track 1's records,
  // which follow it in the file, and ends at the end of the file.
  Disk more = smallDisk(1);
  for (auto& s : more.tracks[0].sectors) {
    s.recordCount = 40;
  }
  for (auto& s : more.tracks[3].sectors) {
    s.recordCount = 40;
  }

  ASSERT_TRUE(openDisks({fewer}));
  ASSERT_TRUE(reader.selectDisk(0));
  EXPECT_EQ(sector(0, 2).size(), 256u);
  EXPECT_TRUE(sector(0, 3).empty());

  ASSERT_TRUE(openDisks({none}));
  ASSERT_TRUE(reader.selectDisk(0));
  EXPECT_TRUE(sector(0, 2).empty());

  ASSERT_TRUE(openDisks({more}));
  ASSERT_TRUE(reader.selectDisk(0));
  Bytes dest(256);
  EXPECT_EQ(reader.readSector(0, {0, 1, 3, 1}, dest.data(), 256), 256) << "track 1's R 3 reached from track 0";
  EXPECT_TRUE(sameBytes(fixture::sectorData(1, 1, 3), dest));
  EXPECT_TRUE(sector(3, 17).empty()) << "the walk ends where the file ends";
}

// Disk 1's name is shaped as a record of 672 data bytes, so that a walk
// running on from disk 0's last track would pass over disk 1's header and
// land on its first sector: a walk must stop at disk 0's end instead.
Disk diskWhoseHeaderLooksLikeARecord(int seed) {
  Disk disk = smallDisk(seed);
  disk.name = std::string("\0\0\0\0\x28\0\0\0\0\0\0\0\0\0\xA0\x02", 16);
  return disk;
}

TEST_F(ReaderTest, WalksNeverLeaveTheirDisk) {
  Disk first = smallDisk(1);
  for (auto& s : first.tracks[3].sectors) {
    s.recordCount = 40;  // more records than the track, the last of the disk, holds
  }
  first.tracks[3].sectors.back().dataSize = 600;  // its data would run into disk 1
  const Disk second = diskWhoseHeaderLooksLikeARecord(2);
  ASSERT_TRUE(openDisks({first, second}));
  ASSERT_EQ(reader.diskCount(), 2);
  ASSERT_TRUE(reader.selectDisk(0));
  EXPECT_EQ(reader.currentDiskEnd(), static_cast<std::int64_t>(first.bytes().size()));

  Bytes dest(600);
  const d88::SectorRead elsewhere = reader.readSectorRecord(3, {0, 0, 1, 1}, dest.data(), 256);
  EXPECT_EQ(elsewhere.bytes, 0) << "disk 1's first sector must not be found on disk 0";
  EXPECT_EQ(elsewhere.fault, d88::SectorFault::notFound);

  const fixture::Sector& last = first.tracks[3].sectors.back();
  const d88::SectorRead cut = reader.readSectorRecord(3, {last.c, last.h, last.r, 1}, dest.data(), 600);
  EXPECT_EQ(cut.fault, d88::SectorFault::diskEnded);
  EXPECT_EQ(cut.dataSize, 600);
  dest.resize(static_cast<std::size_t>(cut.bytes));
  EXPECT_TRUE(sameBytes(last.data, dest)) << "only the bytes before the disk's end";

  Bytes ids(256);
  EXPECT_EQ(reader.readSectorIds(3, ids.data(), 256), 4 * 16);
  const d88::TrackWalk walk = reader.walkRecords(3);
  EXPECT_EQ(walk.records, 16);
  EXPECT_EQ(walk.end, d88::SectorFault::diskEnded);
  EXPECT_EQ(reader.walkRecords(2).end, d88::SectorFault::none);

  ASSERT_TRUE(reader.selectDisk(1));
  EXPECT_EQ(sector(0, 1).size(), 256u) << "disk 1 itself still reads";
}

struct DiskEndCase {
  const char* what;
  std::uint32_t sizeField;
  std::size_t cut;  // bytes of the image kept; 0 for all
  std::int64_t end;
  std::int64_t missing;
};

TEST_F(ReaderTest, ADiskEndsAtItsSizeOrAtTheEndOfTheFile) {
  const Disk disk = smallDisk(1);
  const auto size = static_cast<std::uint32_t>(disk.bytes().size());
  const DiskEndCase cases[] = {
      {"size as stored", size, 0, size, 0},
      {"size below a header", 687, 0, size, 0},
      {"size 0", 0, 0, size, 0},
      {"size past the end of the file", 0xFFFFFFFF, 0, size, 0xFFFFFFFF - std::int64_t{size}},
      {"image cut inside the disk", size, 1000, 1000, size - 1000},
  };
  for (const DiskEndCase& c : cases) {
    SCOPED_TRACE(c.what);
    Disk stored = disk;
    stored.sizeField = c.sizeField;
    Bytes bytes = stored.bytes();
    if (c.cut != 0) {
      bytes.resize(c.cut);
    }
    ASSERT_TRUE(openImage(bytes));
    ASSERT_TRUE(reader.selectDisk(0));
    EXPECT_EQ(reader.fileSize(), static_cast<std::int64_t>(bytes.size()));
    EXPECT_EQ(reader.currentDiskEnd(), c.end);
    EXPECT_EQ(reader.currentDiskMissing(), c.missing);
  }
}

struct FaultCase {
  const char* what;
  int track;
  int r;
  int max;
  d88::SectorFault fault;
  int bytes;
};

TEST_F(ReaderTest, SaysWhyASectorFallsShort) {
  Disk disk = smallDisk(1);
  disk.trackOffsets[1] = 0;
  disk.trackOffsets[2] = static_cast<std::uint32_t>(disk.bytes().size()) + 1;
  disk.removeSector(0, 5);
  disk.sector(0, 6)->data.resize(128);
  ASSERT_TRUE(openDisks({disk}));
  ASSERT_TRUE(reader.selectDisk(0));
  const FaultCase cases[] = {
      {"whole", 0, 1, 256, d88::SectorFault::none, 256},
      {"less asked than held", 0, 1, 100, d88::SectorFault::none, 100},
      {"no such track index", 164, 1, 256, d88::SectorFault::noTrack, 0},
      {"absent track", 1, 1, 256, d88::SectorFault::trackAbsent, 0},
      {"track beyond the disk", 2, 1, 256, d88::SectorFault::trackBeyondDisk, 0},
      {"no such sector", 0, 5, 256, d88::SectorFault::notFound, 0},
      {"short data", 0, 6, 256, d88::SectorFault::shortData, 128},
  };
  Bytes dest(256);
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.what);
    const d88::SectorRead got =
        reader.readSectorRecord(c.track, {c.track >> 1, c.track & 1, c.r, 1}, dest.data(), c.max);
    EXPECT_EQ(got.fault, c.fault);
    EXPECT_EQ(got.bytes, c.bytes);
    EXPECT_FALSE(got.error);
  }
  ASSERT_FALSE(reader.selectDisk(1));
  EXPECT_EQ(reader.readSectorRecord(0, {0, 0, 1, 1}, dest.data(), 256).fault, d88::SectorFault::noTrack)
      << "no disk is current";
}

TEST_F(ReaderTest, ACutOffImageEndsWhereItsBytesEnd) {
  Disk disk = smallDisk(1);
  const std::size_t cut = disk.dataOffset(3, 4) + 100;  // inside the data of track 3 R 4
  Bytes bytes = disk.bytes();
  bytes.resize(cut);
  ASSERT_TRUE(openImage(bytes));
  ASSERT_TRUE(reader.selectDisk(0));
  Bytes dest(256);
  const d88::SectorRead inside = reader.readSectorRecord(3, {1, 1, 4, 1}, dest.data(), 256);
  EXPECT_EQ(inside.fault, d88::SectorFault::imageEnded);
  EXPECT_EQ(inside.bytes, 100);
  EXPECT_EQ(reader.readSectorRecord(3, {1, 1, 5, 1}, dest.data(), 256).fault, d88::SectorFault::imageEnded);
  EXPECT_EQ(reader.readSectorRecord(3, {1, 1, 3, 1}, dest.data(), 256).fault, d88::SectorFault::none);
  const d88::TrackWalk walk = reader.walkRecords(3);
  EXPECT_EQ(walk.records, 4);
  EXPECT_EQ(walk.end, d88::SectorFault::imageEnded);
}

TEST_F(ReaderTest, ShowsTheMarksAndKeepsTheBytes) {
  Disk disk = smallDisk(1);
  disk.sector(1, 3)->status = 0xB0;
  disk.sector(1, 4)->deletedMark = 0x10;
  ASSERT_TRUE(openDisks({disk}));
  ASSERT_TRUE(reader.selectDisk(0));
  Bytes dest(256);
  const d88::SectorRead crc = reader.readSectorRecord(1, {0, 1, 3, 1}, dest.data(), 256);
  EXPECT_EQ(crc.status, 0xB0);
  EXPECT_EQ(crc.deletedMark, 0);
  EXPECT_EQ(crc.fault, d88::SectorFault::none);
  EXPECT_TRUE(sameBytes(fixture::sectorData(1, 1, 3), dest));
  const d88::SectorRead deleted = reader.readSectorRecord(1, {0, 1, 4, 1}, dest.data(), 256);
  EXPECT_EQ(deleted.status, 0);
  EXPECT_EQ(deleted.deletedMark, 0x10);
  EXPECT_TRUE(sameBytes(fixture::sectorData(1, 1, 4), dest));
}

// --- runs of sectors -------------------------------------------------------

struct RunCase {
  const char* what;
  int track;
  int r;
  int length;
};

TEST_F(ReaderTest, RunsCrossSectorsTracksAndHeads) {
  const RunCase cases[] = {
      {"inside one track", 6, 3, 2048},
      {"head 1 to the next cylinder, 42 sectors", 5, 1, 10752},
      {"head 0 to head 1 of the same cylinder", 4, 15, 1024},
      {"from sector 16", 68, 16, 8192},
      {"ends inside a sector", 10, 1, 300},
      {"a single partial piece", 10, 1, 100},
  };
  Disk disk = fixture::fullDisk(3);
  fixture::shuffleSectors(disk, 11);
  ASSERT_TRUE(openDisks({disk}));
  ASSERT_TRUE(reader.selectDisk(0));
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(sameBytes(fixture::runBytes(disk, c.track, c.r, c.length), run(c.track, c.r, c.length)));
  }
  EXPECT_TRUE(run(5, 1, 0).empty());
}

TEST_F(ReaderTest, RunsStopAtTheFirstPieceThatIsNotWhole) {
  Disk disk = fixture::fullDisk(3);
  disk.removeSector(20, 2);
  disk.sector(21, 5)->data.resize(128);
  disk.sector(22, 16)->data.resize(300);  // longer than its share: still one piece
  ASSERT_TRUE(openDisks({disk}));
  ASSERT_TRUE(reader.selectDisk(0));
  EXPECT_EQ(run(20, 1, 4096).size(), 256u) << "second sector missing";
  EXPECT_TRUE(run(20, 2, 4096).empty()) << "first sector missing";
  EXPECT_EQ(run(21, 1, 4096).size(), 4u * 256) << "short fifth sector";
  EXPECT_EQ(run(21, 5, 100).size(), 100u) << "a short sector is whole for a shorter piece";
  EXPECT_EQ(run(22, 16, 512).size(), 512u);
  // Sector numbering 1-8: a run steps to the next track after R 8.
  reader.setSectorRange(1, 8);
  Bytes expected = fixture::runBytes(disk, 24, 7, 512);
  const Bytes next = fixture::runBytes(disk, 25, 1, 256);
  expected.insert(expected.end(), next.begin(), next.end());
  EXPECT_TRUE(sameBytes(expected, run(24, 7, 768)));
}

// A run read with a visitor goes on past a piece it cannot read, and
// hands every piece to the visitor with its place and what was found.
TEST_F(ReaderTest, ReadSectorsHandsOverEveryPiece) {
  Disk disk = fixture::fullDisk(3);
  disk.removeSector(20, 3);
  disk.sector(20, 5)->status = 0xB0;
  ASSERT_TRUE(openDisks({disk}));
  ASSERT_TRUE(reader.selectDisk(0));
  Bytes dest(4096);
  std::vector<d88::RunPiece> pieces;
  const int total = reader.readSectors(20, {10, 0, 15, 1}, dest.data(), 6 * 256, [&](const d88::RunPiece& piece) {
    pieces.push_back(piece);
    return true;
  });
  EXPECT_EQ(total, 6 * 256);
  ASSERT_EQ(pieces.size(), 6u);
  const int expected[][3] = {{20, 0, 15}, {20, 0, 16}, {21, 1, 1}, {21, 1, 2}, {21, 1, 3}, {21, 1, 4}};
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    EXPECT_EQ(pieces[i].place.track, expected[i][0]);
    EXPECT_EQ(pieces[i].place.id, (d88::SectorId{10, expected[i][1], expected[i][2], 1}));
    EXPECT_EQ(pieces[i].offset, static_cast<int>(i) * 256);
    EXPECT_EQ(pieces[i].read.fault, d88::SectorFault::none) << "piece " << i;
  }
  // From R 1: R 3 is missing and R 5 marked; the run goes on to the end.
  pieces.clear();
  const int before = reader.readSectors(20, {10, 0, 1, 1}, dest.data(), 6 * 256, [&](const d88::RunPiece& piece) {
    pieces.push_back(piece);
    return true;
  });
  EXPECT_EQ(before, 2 * 256) << "as readSectors counts: the whole pieces before the first that is not";
  ASSERT_EQ(pieces.size(), 6u);
  EXPECT_EQ(pieces[2].read.fault, d88::SectorFault::notFound);
  EXPECT_EQ(pieces[4].read.status, 0xB0);
  EXPECT_EQ(pieces[5].read.fault, d88::SectorFault::none);
  const Bytes got(dest.begin() + 1280, dest.begin() + 1536);
  EXPECT_TRUE(sameBytes(fixture::sectorData(3, 20, 6), got)) << "pieces after the missing one are still copied";
}

// --- sector IDs -------------------------------------------------------------

TEST_F(ReaderTest, ListsWholeSectorIdsInStoredOrder) {
  Disk disk = smallDisk(1);
  fixture::shuffleSectors(disk, 5);
  ASSERT_TRUE(openDisks({disk}));
  ASSERT_TRUE(reader.selectDisk(0));
  Bytes expected;
  for (const auto& s : disk.tracks[3].sectors) {
    expected.insert(expected.end(), {s.c, s.h, s.r, s.n});
  }
  for (int max : {64, 100, 8, 10, 3, 0}) {
    SCOPED_TRACE("max " + std::to_string(max));
    // A canary behind the room given shows any write past it.
    Bytes dest(static_cast<std::size_t>(max) + 4, 0xEE);
    const int got = reader.readSectorIds(3, dest.data(), max);
    const int whole = std::min(64, max / 4 * 4);
    ASSERT_EQ(got, whole);
    EXPECT_TRUE(sameBytes(Bytes(expected.begin(), expected.begin() + whole), Bytes(dest.begin(), dest.begin() + got)));
    EXPECT_TRUE(std::all_of(dest.begin() + got, dest.end(), [](std::uint8_t b) { return b == 0xEE; }));
  }
}

// --- tracks that share records ------------------------------------------------

// One chain of 12 records of 16 data bytes, laid out as track 0 and begun
// in by six tracks. Each record's R and count, and where each track's walk
// ends by the rules (a count of place + 1, a count of 0, the disk's end):
//
//   record  0  1  2  3  4  5  6  7  8  9 10 11
//   R       1  2  3  1  4  5  6  2  7  8  9  2
//   count   2  1  5  1  3  4  7  1  0  6  1  1
//
//   track 0 and track 4: records 0-6, ended by record 6's count (place 6)
//   track 1: records 2-4, ended by record 4's count (place 2)
//   track 2: records 5-7, ended by record 8's count of 0
//   track 3: records 9-11, ended by the disk's end
//   track 5: record 3, ended by its own count (place 0)
struct SharedChain {
  static constexpr int kRecords = 12;
  static constexpr std::array<std::uint8_t, kRecords> kR = {1, 2, 3, 1, 4, 5, 6, 2, 7, 8, 9, 2};
  static constexpr std::array<std::uint16_t, kRecords> kCount = {2, 1, 5, 1, 3, 4, 7, 1, 0, 6, 1, 1};
  static constexpr std::array<int, 6> kFirstRecord = {0, 2, 5, 9, 0, 3};  // of tracks 0-5

  static Bytes data(int record) { return fixture::sectorData(3, 0, record, 16); }

  static Disk disk() {
    Disk disk;
    auto& chain = disk.tracks[0].sectors;
    for (int k = 0; k < kRecords; ++k) {
      const auto i = static_cast<std::size_t>(k);
      chain.push_back({0, 0, kR[i], 0, data(k), kCount[i], {}, 0, 0});
    }
    for (std::size_t t = 0; t < kFirstRecord.size(); ++t) {
      disk.trackOffsets[static_cast<int>(t)] = static_cast<std::uint32_t>(
          d88::kDiskHeaderSize + static_cast<std::size_t>(kFirstRecord[t]) * (d88::kSectorHeaderSize + 16));
    }
    return disk;
  }
};

TEST_F(ReaderTest, TracksThatShareRecordsReadAsTheirOwnWalks) {
  using d88::SectorFault;
  struct Walk {
    std::vector<int> records;  // in walk order
    SectorFault end;
  };
  const Walk walks[] = {
      {{0, 1, 2, 3, 4, 5, 6}, SectorFault::none},  // track 0
      {{2, 3, 4}, SectorFault::none},              // track 1
      {{5, 6, 7}, SectorFault::none},              // track 2
      {{9, 10, 11}, SectorFault::diskEnded},       // track 3
      {{0, 1, 2, 3, 4, 5, 6}, SectorFault::none},  // track 4
      {{3}, SectorFault::none},                    // track 5
  };
  // The first record of the walk with each R, or -1: found on no record.
  auto expectedRecord = [](const Walk& walk, int r) {
    for (const int k : walk.records) {
      if (SharedChain::kR[static_cast<std::size_t>(k)] == r) {
        return k;
      }
    }
    return -1;
  };
  // Every order makes other walks meet tracks already read: walked before,
  // joined, or passed over. With the index held to fewer records, the walks
  // go past it at its first record, or deeper in the chain, and keep track
  // 0's own sectors (C 0, H 0) there.
  const std::vector<std::vector<int>> orders = {{0, 1, 2, 3, 4, 5}, {3, 2, 5, 1, 0, 4}, {1, 5, 2, 4, 0, 3}};
  ASSERT_TRUE(openDisks({SharedChain::disk()}));
  for (const int limit : {d88::RecordIndex::kCapacity, 0, 2, 5}) {
    reader.limitIndex(limit);
    for (const std::vector<int>& order : orders) {
      ASSERT_TRUE(reader.selectDisk(0));  // forgets what was read before
      for (const int t : order) {
        const Walk& walk = walks[t];
        SCOPED_TRACE("track " + std::to_string(t) + " of order " + testing::PrintToString(order) + ", index of " +
                     std::to_string(limit));
        for (int r = 1; r <= 9; ++r) {
          Bytes dest(16);
          const d88::SectorRead read = reader.readSectorRecord(t, {0, 0, r, 0}, dest.data(), 16);
          const int k = expectedRecord(walk, r);
          if (k < 0) {
            EXPECT_EQ(read.bytes, 0) << "R " << r;
            EXPECT_EQ(read.fault, SectorFault::notFound) << "R " << r;
          } else {
            EXPECT_EQ(read.fault, SectorFault::none) << "R " << r;
            EXPECT_TRUE(sameBytes(SharedChain::data(k), dest)) << "R " << r << ": record " << k;
          }
        }
        const d88::TrackWalk counted = reader.walkRecords(t);
        EXPECT_EQ(counted.records, static_cast<int>(walk.records.size()));
        EXPECT_EQ(counted.end, walk.end);
        Bytes ids(std::size_t{4} * SharedChain::kRecords);
        const int listed = reader.readSectorIds(t, ids.data(), static_cast<int>(ids.size()));
        Bytes expected;
        for (const int k : walk.records) {
          expected.insert(expected.end(), {0, 0, SharedChain::kR[static_cast<std::size_t>(k)], 0});
        }
        ids.resize(static_cast<std::size_t>(std::max(listed, 0)));
        EXPECT_TRUE(sameBytes(expected, ids));
      }
    }
  }
}

// --- truncation ---------------------------------------------------------------

// Cut at every record boundary and inside every header of one track: no
// read ever counts a byte the file does not hold, and what it copies is
// what the file holds.
TEST_F(ReaderTest, TruncatedImageReadsOnlyWhatIsThere) {
  Disk disk = fixture::fullDisk(4, 6);
  fixture::shuffleSectors(disk, 3);
  const Bytes whole = disk.bytes();
  std::vector<std::size_t> cuts;
  for (std::size_t at = d88::kDiskHeaderSize; at <= whole.size(); at += d88::kSectorHeaderSize + 256) {
    for (std::size_t inside = 0; inside < d88::kSectorHeaderSize + 1; ++inside) {
      cuts.push_back(at + inside);
    }
  }
  for (std::size_t cut : cuts) {
    if (cut > whole.size()) {
      continue;
    }
    SCOPED_TRACE("cut at " + std::to_string(cut));
    ASSERT_TRUE(openImage(Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut))));
    ASSERT_EQ(reader.diskCount(), 1);
    ASSERT_TRUE(reader.selectDisk(0));
    for (const auto& [t, track] : disk.tracks) {
      std::size_t recordStart = disk.trackOffset(t);
      int idsThere = 0;
      for (const fixture::Sector& s : track.sectors) {
        const std::size_t dataStart = recordStart + d88::kSectorHeaderSize;
        const std::size_t there = dataStart > cut ? 0 : std::min<std::size_t>(256, cut - dataStart);
        const Bytes got = sector(t, s.r);
        ASSERT_TRUE(sameBytes(Bytes(s.data.begin(), s.data.begin() + static_cast<std::ptrdiff_t>(there)), got))
            << "track " << t << " R " << int{s.r};
        idsThere += dataStart <= cut ? 1 : 0;
        recordStart = dataStart + s.data.size();
      }
      Bytes ids(64);
      EXPECT_EQ(reader.readSectorIds(t, ids.data(), 64), 4 * idsThere) << "track " << t;
    }
  }
}

// --- a real image -------------------------------------------------------------

TEST(SampleImageTest, ReadsTheImageMadeByAnotherTool) {
  const std::filesystem::path sample = std::filesystem::path(D88_SAMPLES_DIR) / "hubasic-2d.d88";
  if (!std::filesystem::exists(sample)) {
    GTEST_SKIP() << "the sample image " << sample << " is not there";
  }
  d88::D88Reader reader;
  ASSERT_TRUE(reader.open(testing_support::utf8(sample).c_str()));
  ASSERT_EQ(reader.diskCount(), 1);
  ASSERT_TRUE(reader.selectDisk(0));
  EXPECT_STREQ(reader.diskName(), "by_github_ORYZAP");
  EXPECT_EQ(reader.mediaType(), 0x00);
  EXPECT_EQ(reader.currentDiskSize(), 348848u);

  std::array<std::uint8_t, 64> ids{};
  ASSERT_EQ(reader.readSectorIds(2, ids.data(), 64), 64);
  for (std::uint8_t r = 1; r <= 16; ++r) {
    const std::array<std::uint8_t, 4> id = {1, 0, r, 1};
    EXPECT_EQ(std::memcmp(ids.data() + std::size_t{4} * (r - 1u), id.data(), 4), 0) << "R " << int{r};
  }
  std::array<std::uint8_t, 256> data{};
  ASSERT_EQ(reader.readSector(2, {1, 0, 1, 1}, data.data(), 256), 256);
  EXPECT_EQ(data[0], 0x2d);
  for (int t = 0; t < 80; ++t) {
    ASSERT_EQ(reader.readSectorIds(t, ids.data(), 64), 64) << "track " << t;
  }
  EXPECT_EQ(reader.readSectorIds(80, ids.data(), 64), 0);
}

// --- counting records ----------------------------------------------------------

// A track of `count` records with 16 data bytes each, R counting 1-255 over
// and over, as a long copy-protected track might hold.
fixture::Track longTrack(int count) {
  fixture::Track track;
  for (int i = 0; i < count; ++i) {
    track.sectors.push_back({0, 0, static_cast<std::uint8_t>(i % 255 + 1), 0, Bytes(16, 0x5A), {}, {}});
  }
  return track;
}

TEST_F(ReaderTest, WalksEveryRecordOfATrack) {
  using d88::SectorFault;
  Disk disk = smallDisk(1);
  disk.tracks[1] = longTrack(300);
  for (auto& s : disk.tracks[2].sectors) {
    s.recordCount = 5;
  }
  disk.tracks[3].sectors[0].recordCount = 0;
  ASSERT_TRUE(openDisks({disk, smallDisk(2)}));
  ASSERT_TRUE(reader.selectDisk(0));
  struct Case {
    const char* what;
    int track;
    int records;
    SectorFault end;
  };
  const Case cases[] = {
      {"a full track", 0, 16, SectorFault::none},
      {"past the 256 IDs a listing shows", 1, 300, SectorFault::none},
      {"the headers' count ends the walk", 2, 5, SectorFault::none},
      {"a first header that claims no records", 3, 0, SectorFault::none},
      {"an absent track", 4, 0, SectorFault::trackAbsent},
      {"a negative index", -1, 0, SectorFault::noTrack},
      {"past the track table", d88::kTrackCount, 0, SectorFault::noTrack},
  };
  for (const Case& c : cases) {
    const d88::TrackWalk walk = reader.walkRecords(c.track);
    EXPECT_EQ(walk.records, c.records) << c.what;
    EXPECT_EQ(walk.end, c.end) << c.what;
  }

  // Counts that claim more run on through the records that follow, to the
  // end of the disk: all 64 records of tracks 0-3.
  Disk more = smallDisk(1);
  for (auto& s : more.tracks[0].sectors) {
    s.recordCount = 40;
  }
  for (auto& s : more.tracks[3].sectors) {
    s.recordCount = 40;
  }
  Bytes bytes = fixture::image({more});
  ASSERT_TRUE(openImage(bytes));
  ASSERT_TRUE(reader.selectDisk(0));
  EXPECT_EQ(reader.walkRecords(0).records, 64);
  // A header cut off by the end of the file is no record; one whose data
  // is cut off still is.
  bytes.resize(bytes.size() - 200);
  ASSERT_TRUE(openImage(bytes));
  ASSERT_TRUE(reader.selectDisk(0));
  EXPECT_EQ(reader.walkRecords(0).records, 64);
  bytes.resize(bytes.size() - 56 - 8);
  ASSERT_TRUE(openImage(bytes));
  ASSERT_TRUE(reader.selectDisk(0));
  EXPECT_EQ(reader.walkRecords(0).records, 63);
  EXPECT_EQ(reader.walkRecords(3).records, 15);

  EXPECT_TRUE(reader.open(nullptr));
  EXPECT_EQ(reader.walkRecords(0).records, 0) << "no disk is current";
}

}  // namespace
