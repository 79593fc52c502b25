// Writes the image builder's disks in the other formats the reader takes:
// raw 2D sectors, ImageDisk and Teledisk (plain, or with the advanced
// compression of a small LZHUF coder of the tests' own). A sector whose
// data is empty is one the image holds no data for (ImageDisk's
// "unavailable", Teledisk's "no data"); a status of 0xB0 is a data error,
// a deleted mark deleted data.
#pragma once

#include <cstdint>

#include "d88_image_builder.h"

namespace fixture {

// Tracks 0-79, sectors R 1-16 of 256 bytes (zeros for a sector the disk
// lacks), with nothing else: 327,680 bytes.
Bytes raw2dImage(const Disk& disk);

struct ImdOptions {
  bool compressFills = true;  // a sector of one byte value as its compressed record
  bool maps = false;          // give every track a cylinder and a head map
};
// The disk's tracks in index order, each with the size code of its first
// sector.
Bytes imdImage(const Disk& disk, const ImdOptions& options = {});

enum class Td0Data : std::uint8_t {
  best,       // the shortest of the three methods for each sector
  raw,        // method 0
  runLength,  // method 2, with runs where a sector has them
};
struct Td0Options {
  bool advanced = false;  // "td": the rest after the header LZHUF-coded
  bool comment = false;   // a comment block
  Td0Data data = Td0Data::best;
};
Bytes td0Image(const Disk& disk, const Td0Options& options = {});

// The LZHUF coding of `bytes`, as the advanced compression stores it (td0Image
// adds a few bytes after it).
Bytes lzhufCompress(const Bytes& bytes);

// Teledisk's CRC-16, written apart from the reader's.
std::uint16_t td0Crc16(const std::uint8_t* bytes, std::size_t size, std::uint16_t crc = 0);

}  // namespace fixture
