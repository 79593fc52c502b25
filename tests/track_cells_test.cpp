// The one decoder of a track's cells, fed the cells the tests' MFM and FM
// encoder lays out: the D88 disk it builds must be, byte for byte, the
// image builder's disk of what the cells hold readable.
#include "track_cells.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "bitstream_tracks.h"
#include "d88_image_builder.h"
#include "disk_builder.h"
#include "flux_writers.h"
#include "test_support.h"

namespace {

using fixture::Bytes;
using fixture::Cells;
using fixture::Disk;

Bytes packed(const Cells& cells) {
  Bytes out((cells.size() + 7) / 8, 0);
  for (std::size_t i = 0; i < cells.size(); ++i) {
    out[i / 8] = static_cast<std::uint8_t>(out[i / 8] | (cells[i] << (7 - i % 8)));
  }
  return out;
}

// The disk of the one track that `cells` decode to, as track `index`,
// through a bitstream track (with the start repeated after the end).
Bytes decoded(const Cells& cells, int index) {
  static std::array<std::uint8_t, std::size_t{1} << 20> room;
  static std::array<std::uint8_t, std::size_t{64} << 10> cellRoom;
  d88::DiskBuilder disk(room);
  d88::BitstreamTrack track(cellRoom);
  for (const std::uint8_t byte : packed(cells)) {
    EXPECT_TRUE(track.add(byte));
  }
  EXPECT_TRUE(track.decode(index, disk));
  const std::size_t size = disk.finish(0x00);
  return {room.begin(), room.begin() + static_cast<long>(size)};
}

// A disk of track `index` of `source` alone, named as a decoded disk is.
Disk onlyTrack(const Disk& source, int index) {
  Disk disk;
  disk.name = "";
  disk.tracks[index] = source.tracks.at(index);
  return disk;
}

// Flips the cells of the byte `byte` bytes into the field whose sync starts
// at `sync` (the mark byte is byte 0).
void spoil(Cells& cells, std::size_t sync, int byte) {
  const std::size_t at = sync + 48 + static_cast<std::size_t>(byte) * 16 + 3;
  cells[at] ^= 1;
}

TEST(TrackCellsTest, DecodesWhatTheCellsHoldReadable) {
  Disk disk = fixture::fullDisk(21);
  fixture::shuffleSectors(disk, 5);
  const int t = 9;
  disk.sector(t, 3)->status = 0xB0;  // written with a wrong data CRC
  disk.sector(t, 6)->deletedMark = 0x10;
  disk.sector(t, 6)->status = 0x10;
  disk.sector(t, 12)->data.clear();  // an ID and no data field
  Disk readable = onlyTrack(disk, t);
  readable.removeSector(t, 12);
  const Cells cells = fixture::trackCells(disk, t);
  EXPECT_TRUE(testing_support::sameBytes(fixture::image({readable}), decoded(cells, t)));

  // An ID whose CRC fails is no sector at all; a data field whose bytes
  // fail their CRC is a data error with the bytes as read.
  Cells spoilt = cells;
  const std::size_t idOf8 = fixture::dataFieldCell(disk, t, 8) - std::size_t{22 + 12 + 7} * 16 - 48;
  spoil(spoilt, idOf8, 3);  // R
  const std::size_t dataOf10 = fixture::dataFieldCell(disk, t, 10);
  spoil(spoilt, dataOf10, 100);
  Disk expected = readable;
  expected.removeSector(t, 8);
  expected.sector(t, 10)->status = 0xB0;
  expected.sector(t, 10)->data[99] ^= 0x40;  // the 3rd cell of a byte: its second data bit
  EXPECT_TRUE(testing_support::sameBytes(fixture::image({expected}), decoded(spoilt, t)));
}

// A revolution that starts in the middle of a sector: the sector is read
// from its ID before the end and its data after the start, repeated.
TEST(TrackCellsTest, ReadsASectorAcrossTheIndex) {
  const Disk disk = fixture::fullDisk(22);
  const int t = 4;
  const Cells cells = fixture::trackCells(disk, t);
  const std::size_t middle = fixture::dataFieldCell(disk, t, 7) + 1000;
  Cells rotated(cells.begin() + static_cast<long>(middle), cells.end());
  rotated.insert(rotated.end(), cells.begin(), cells.begin() + static_cast<long>(middle));
  Disk expected = onlyTrack(disk, t);
  auto& sectors = expected.tracks[t].sectors;
  // Stored from R 8 on, R 7 last: where each one's ID lies in the revolution.
  std::rotate(sectors.begin(), sectors.begin() + 7, sectors.end());
  EXPECT_TRUE(testing_support::sameBytes(fixture::image({expected}), decoded(rotated, t)));
}

// The same, of a revolution whose cells do not fill its last byte, added a
// few at a time as a bitstream's opcodes give them: the start is repeated
// after the end cell for cell, and so are the marks of weak cells, which
// make the sector across the index a data error though its cells are whole.
TEST(TrackCellsTest, ReadsASectorAcrossTheIndexOfAnyLength) {
  const Disk disk = fixture::fullDisk(23);
  const int t = 5;
  Cells cells = fixture::trackCells(disk, t);
  cells.erase(cells.end() - 100, cells.end() - 97);  // in the gap before the index
  const std::size_t middle = fixture::dataFieldCell(disk, t, 7) + 1000;
  Cells rotated(cells.begin() + static_cast<long>(middle), cells.end());
  rotated.insert(rotated.end(), cells.begin(), cells.begin() + static_cast<long>(middle));
  ASSERT_NE(rotated.size() % 8, 0U);
  Disk expected = onlyTrack(disk, t);
  auto& sectors = expected.tracks[t].sectors;
  std::rotate(sectors.begin(), sectors.begin() + 7, sectors.end());
  for (const bool weak : {false, true}) {
    SCOPED_TRACE(weak ? "weak" : "whole");
    static std::array<std::uint8_t, std::size_t{1} << 20> room;
    static std::array<std::uint8_t, std::size_t{64} << 10> cellRoom;
    static std::array<std::uint8_t, std::size_t{64} << 10> weakRoom;
    d88::DiskBuilder built(room);
    d88::BitstreamTrack track(cellRoom, weakRoom);
    for (std::size_t at = 0, piece = 1; at < rotated.size(); at += piece, piece = piece % 8 + 1) {
      const std::size_t count = std::min(piece, rotated.size() - at);
      unsigned byte = 0;
      for (std::size_t k = 0; k < count; ++k) {
        byte |= unsigned{rotated[at + k]} << (7 - k);
      }
      ASSERT_TRUE(track.addCells(static_cast<std::uint8_t>(byte), static_cast<unsigned>(count)));
    }
    // R 7's data field begins 1,000 cells before the end; these cells of
    // it are the revolution's first.
    EXPECT_TRUE(!weak || track.markWeak(200, 264));
    EXPECT_TRUE(track.decode(t, built));
    Disk read = expected;
    read.sector(t, 7)->status = weak ? 0xB0 : 0x00;
    const std::size_t size = built.finish(0x00);
    EXPECT_TRUE(testing_support::sameBytes(fixture::image({read}),
                                           Bytes(room.begin(), room.begin() + static_cast<long>(size))));
  }
}

// FM, stored at the MFM cell rate; sectors of 128 bytes, as an FM track 0
// holds them.
TEST(TrackCellsTest, DecodesAnFmTrack) {
  Disk disk;
  disk.name = "";
  for (int r = 1; r <= 16; ++r) {
    disk.tracks[0].sectors.push_back(
        {0, 0, static_cast<std::uint8_t>(r), 0, fixture::sectorData(3, 0, r, 128), {}, {}, 0, 0});
  }
  EXPECT_TRUE(testing_support::sameBytes(fixture::image({disk}), decoded(fixture::trackCells(disk, 0, true), 0)));
  // One cell later: the other phase of the pairs.
  Cells shifted = fixture::trackCells(disk, 0, true);
  shifted.insert(shifted.begin(), 0);
  shifted.pop_back();
  EXPECT_TRUE(testing_support::sameBytes(fixture::image({disk}), decoded(shifted, 0)));
  // At its own rate, as an FM disk's bitstream holds it: one cell each.
  const Cells doubled = fixture::trackCells(disk, 0, true);
  Cells own;
  for (std::size_t i = 0; i < doubled.size(); i += 2) {
    own.push_back(doubled[i]);
  }
  EXPECT_TRUE(testing_support::sameBytes(fixture::image({disk}), decoded(own, 0)));
}

TEST(TrackCellsTest, CrcIsCcitt) {
  const std::string text = "123456789";
  const Bytes bytes(text.begin(), text.end());
  EXPECT_EQ(d88::crc16Ccitt(bytes), 0x29B1);  // the check value of CRC-16/CCITT-FALSE
  // Against the polynomial a bit at a time, for every length up to a few
  // blocks and any CRC before.
  Bytes message;
  for (unsigned start = 0x1D0F, length = 0; length < 40; ++length, start = start * 0x9E37 + 1) {
    unsigned crc = start & 0xFFFF;
    for (const std::uint8_t byte : message) {
      crc ^= unsigned{byte} << 8;
      for (int bit = 0; bit < 8; ++bit) {
        crc = (crc & 0x8000) != 0 ? ((crc << 1) ^ 0x1021) & 0xFFFF : (crc << 1) & 0xFFFF;
      }
    }
    EXPECT_EQ(d88::crc16Ccitt(message, static_cast<std::uint16_t>(start)), crc) << "length " << message.size();
    message.push_back(static_cast<std::uint8_t>(start * 7 + length));
  }
}

}  // namespace
