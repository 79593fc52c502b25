// The one decoder of a track's cells in the IBM track format that every
// bitstream and flux image is read through: each sector whose ID reads
// with a good CRC becomes a record of the track in a DiskBuilder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "disk_builder.h"

namespace d88 {

// The cells of one revolution of a track (a 1 a flux transition), highest
// bit of each byte first. A sector is sought only where its ID's sync
// starts before `syncEnd`; the cells after it, up to `count`, only finish
// a sector begun before (the start of the revolution again, or of the next).
// `weak`, where given, marks in the same layout the cells that read as
// noise: an ID or data field across one of them never reads as good.
struct TrackCells {
  std::span<const std::uint8_t> bits;
  std::size_t count = 0;
  std::size_t syncEnd = 0;
  std::span<const std::uint8_t> weak{};
};

// What a revolution gave of a track.
struct TrackYield {
  int sectors = 0;  // records added
  int clean = 0;    // of them, with a good data CRC
};

// Decodes `cells` as track `index` (cylinder * 2 + head) of `disk`, the
// track begun only when it holds a sector: MFM, and FM (at its own cell
// rate or at MFM's) where no MFM sector is found. A sector whose ID CRC is
// wrong (or whose ID holds weak cells) is not found; one whose ID has no
// data mark after it holds no data (no record); one whose data CRC is wrong
// (or whose data field holds weak cells) is a record with the bytes as read
// and the marks of a data error.
TrackYield decodeTrackCells(const TrackCells& cells, int index, DiskBuilder& disk);

// CRC-16/CCITT (polynomial 0x1021, highest bit first) of `bytes` after `crc`,
// as the ID and data fields carry it, starting at 0xFFFF before the marks.
std::uint16_t crc16Ccitt(std::span<const std::uint8_t> bytes, std::uint16_t crc = 0xFFFF);

}  // namespace d88
