// The image builder's disks as raw 2D, ImageDisk and Teledisk images.
#include "image_writers.h"

#include <algorithm>
#include <array>
#include <string>
#include <unordered_map>

namespace fixture {

namespace {

// Low byte first, so 0x1234 becomes 34 12. Bits above the lowest 16 are dropped.
void put16(Bytes& out, unsigned value) {
  out.push_back(static_cast<std::uint8_t>(value & 0xFF));
  out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

// Empty data gives false, so a caller may take the first byte as the fill value.
bool oneByte(const Bytes& data) {
  return !data.empty() && std::all_of(data.begin(), data.end(), [&](std::uint8_t b) { return b == data[0]; });
}

// ImageDisk's record type: 1 normal, 3 deleted, 5 data error, 7 both;
// one more when compressed.
std::uint8_t imdType(const Sector& sector, bool compressed) {
  // Two independent bits: a deleted sector with a data error has kind 3, hence type 7, or 8 when
  // compressed. Any status other than 0xB0 counts as no data error.
  const int kind = (sector.deletedMark != 0 ? 1 : 0) + (sector.status == 0xB0 ? 2 : 0);
  return static_cast<std::uint8_t>(1 + 2 * kind + (compressed ? 1 : 0));
}

// Method 2 of Teledisk: literal blocks and runs of a repeated pattern of
// 2^K bytes (K 1-3 here).
Bytes runLengthCode(const Bytes& data) {
  Bytes out;
  Bytes literal;
  // Literals wait here until a run begins, the block is full or the data ends. They must go out
  // before a run's code, or the decoded bytes would change order.
  auto flush = [&] {
    if (!literal.empty()) {
      out.push_back(0);
      out.push_back(static_cast<std::uint8_t>(literal.size()));
      out.insert(out.end(), literal.begin(), literal.end());
      literal.clear();
    }
  };
  std::size_t i = 0;
  while (i < data.size()) {
    std::size_t bestShift = 0;
    std::size_t bestRepeats = 0;
    // Longest pattern first, and a shorter one wins only if it covers more bytes. For 32 equal
    // bytes all three cover 32, so the 8-byte pattern repeated 4 times is kept.
    for (std::size_t shift = 3; shift >= 1; --shift) {
      const std::size_t period = std::size_t{1} << shift;
      std::size_t repeats = 1;
      // The count includes the pattern itself, so it starts at 1. It stops at 255 to fit its byte,
      // and a period that would pass the end of the data is not compared.
      while (i + period * (repeats + 1) <= data.size() && repeats < 255 &&
             std::equal(data.begin() + static_cast<std::ptrdiff_t>(i),
                        data.begin() + static_cast<std::ptrdiff_t>(i + period),
                        data.begin() + static_cast<std::ptrdiff_t>(i + period * repeats))) {
        ++repeats;
      }
      if (i + period <= data.size() && repeats >= 3 && period * repeats > (std::size_t{1} << bestShift) * bestRepeats) {
        bestShift = shift;
        bestRepeats = repeats;
      }
    }
    if (bestRepeats > 0) {
      flush();
      out.push_back(static_cast<std::uint8_t>(bestShift));
      out.push_back(static_cast<std::uint8_t>(bestRepeats));
      out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(i),
                 data.begin() + static_cast<std::ptrdiff_t>(i + (std::size_t{1} << bestShift)));
      // Moves on by the bytes the run stands for, not by the length of its code.
      i += (std::size_t{1} << bestShift) * bestRepeats;
      continue;
    }
    literal.push_back(data[i++]);
    // A literal block's length is a single byte.
    if (literal.size() == 255) {
      flush();
    }
  }
  flush();
  return out;
}

// A Teledisk data block: the method and what it codes.
Bytes td0Block(const Bytes& data, Td0Data how) {
  Bytes block;
  // True when every byte equals the one two before it. The data must not be empty: that would pass
  // as a pattern and data[0] would not exist. td0Image skips such sectors before calling.
  const bool pattern = data.size() % 2 == 0 && [&] {
    for (std::size_t i = 2; i < data.size(); ++i) {
      if (data[i] != data[i - 2]) {
        return false;
      }
    }
    return true;
  }();
  // The count is of byte pairs: 256 bytes of 0xE5 become 01 80 00 E5 E5.
  if (how == Td0Data::best && pattern) {
    block = {1};
    put16(block, static_cast<unsigned>(data.size() / 2));
    block.push_back(data[0]);
    block.push_back(data[1]);
    return block;
  }
  const Bytes coded = runLengthCode(data);
  // When run-length is asked for it is used even if it comes out longer than the data; best falls
  // back to raw unless it saves bytes.
  if (how == Td0Data::runLength || (how == Td0Data::best && coded.size() < data.size())) {
    block = {2};
    block.insert(block.end(), coded.begin(), coded.end());
    return block;
  }
  block = {0};
  block.insert(block.end(), data.begin(), data.end());
  return block;
}

}  // namespace

// Works from the highest bit down, with each byte entering at the top of the register. Passing an
// earlier result as crc continues over more bytes, and a size of 0 returns crc unchanged.
std::uint16_t td0Crc16(const std::uint8_t* bytes, std::size_t size, std::uint16_t crc) {
  for (std::size_t i = 0; i < size; ++i) {
    crc ^= static_cast<std::uint16_t>(bytes[i] << 8);
    for (int bit = 0; bit < 8; ++bit) {
      crc = static_cast<std::uint16_t>((crc & 0x8000) != 0 ? (crc << 1) ^ 0xA097 : crc << 1);
    }
  }
  return crc;
}

Bytes raw2dImage(const Disk& disk) {
  Bytes out;
  for (int t = 0; t < 80; ++t) {
    for (int r = 1; r <= 16; ++r) {
      // The format has no place to mark a gap, so a missing or short sector is filled up with
      // zeros and a longer one is cut at 256. That keeps track 1, sector 2 at offset 17 * 256 =
      // 4352.
      Bytes data(256, 0);
      if (const Sector* sector = disk.sector(t, r); sector != nullptr) {
        std::copy_n(sector->data.begin(), std::min<std::size_t>(256, sector->data.size()), data.begin());
      }
      out.insert(out.end(), data.begin(), data.end());
    }
  }
  return out;
}

Bytes imdImage(const Disk& disk, const ImdOptions& options) {
  const std::string header = "IMD 1.18: 25/12/2026 12:00:00\r\nd88cut test disk\r\n";
  Bytes out(header.begin(), header.end());
  out.push_back(0x1A);
  for (const auto& [index, track] : disk.tracks) {
    // Even indexes are side 0 and odd ones side 1: index 7 is cylinder 3, side 1. The two top bits
    // announce the cylinder and head maps written below.
    const std::uint8_t headByte = static_cast<std::uint8_t>(index % 2) | (options.maps ? 0xC0 : 0x00);
    // One size code serves the whole track, so its sectors should all have the first one's size.
    const std::uint8_t code = track.sectors.empty() ? 1 : track.sectors[0].n;
    out.insert(out.end(), {5, static_cast<std::uint8_t>(index / 2), headByte,
                           static_cast<std::uint8_t>(track.sectors.size()), code});
    // The number map, the optional maps and the data records must all run in the same sector
    // order, since only position ties them together.
    for (const Sector& sector : track.sectors) {
      out.push_back(sector.r);
    }
    if (options.maps) {
      for (const Sector& sector : track.sectors) {
        out.push_back(sector.c);
      }
      for (const Sector& sector : track.sectors) {
        out.push_back(sector.h);
      }
    }
    for (const Sector& sector : track.sectors) {
      // The single byte 0 is the whole record, so a deleted mark or data error on such a sector is
      // not kept.
      if (sector.data.empty()) {
        out.push_back(0);
        continue;
      }
      const bool compressed = options.compressFills && oneByte(sector.data);
      out.push_back(imdType(sector, compressed));
      out.insert(out.end(), sector.data.begin(), compressed ? sector.data.begin() + 1 : sector.data.end());
    }
  }
  return out;
}

Bytes td0Image(const Disk& disk, const Td0Options& options) {
  Bytes head = {'T', 'D', 0, 0, 0x15, 0x00, 0x01, static_cast<std::uint8_t>(options.comment ? 0x80 : 0x00), 0, 2};
  // The CRC covers the ten bytes before it, which makes the header 12 bytes long.
  put16(head, td0Crc16(head.data(), head.size()));
  Bytes rest;
  if (options.comment) {
    const std::string text = "d88cut test disk";
    Bytes comment;
    put16(comment, static_cast<unsigned>(text.size()));
    comment.insert(comment.end(), {126, 11, 25, 12, 0, 0});
    comment.insert(comment.end(), text.begin(), text.end());
    // The comment's CRC stands before it and covers its length, date and text, 24 bytes here.
    put16(rest, td0Crc16(comment.data(), comment.size()));
    rest.insert(rest.end(), comment.begin(), comment.end());
  }
  for (const auto& [index, track] : disk.tracks) {
    Bytes th = {static_cast<std::uint8_t>(track.sectors.size()), static_cast<std::uint8_t>(index / 2),
                static_cast<std::uint8_t>(index % 2)};
    th.push_back(static_cast<std::uint8_t>(td0Crc16(th.data(), th.size()) & 0xFF));
    rest.insert(rest.end(), th.begin(), th.end());
    for (const Sector& sector : track.sectors) {
      const std::uint8_t flags = static_cast<std::uint8_t>(
          (sector.status == 0xB0 ? 0x02 : 0) | (sector.deletedMark != 0 ? 0x04 : 0) | (sector.data.empty() ? 0x20 : 0));
      // Taken over the sector's plain data, not the coded block, so it is the same for every
      // coding. It is written even for a sector without data, which ends after these six bytes.
      const std::uint8_t crc = static_cast<std::uint8_t>(td0Crc16(sector.data.data(), sector.data.size()) & 0xFF);
      rest.insert(rest.end(), {sector.c, sector.h, sector.r, sector.n, flags, crc});
      if (sector.data.empty()) {
        continue;
      }
      const Bytes block = td0Block(sector.data, options.data);
      // The length includes the method byte: 256 raw bytes give 257.
      put16(rest, static_cast<unsigned>(block.size()));
      rest.insert(rest.end(), block.begin(), block.end());
    }
  }
  // Stands where the next track's sector count would be and ends the list. It is added before
  // compression so that it is coded with the rest.
  rest.push_back(0xFF);
  if (options.advanced) {
    head[0] = 't';
    head[1] = 'd';
    // The changed letters are under the header's CRC, so the old CRC is cut off and a new one
    // computed. The header itself stays uncompressed.
    head.resize(10);
    put16(head, td0Crc16(head.data(), head.size()));
    rest = lzhufCompress(rest);
    // A few bytes past the last code, as Teledisk leaves: a decoder that
    // stops once its input is used up, with bits of it still unread (as
    // floptool's does), would otherwise lose the image's last symbols.
    rest.insert(rest.end(), 4, 0);
  }
  head.insert(head.end(), rest.begin(), rest.end());
  return head;
}

}  // namespace fixture
