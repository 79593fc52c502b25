// The image builder's disks as MFM cells, HFE (versions 1 and 3) and HxC
// MFM bitstreams and SCP flux, written apart from the reader's decoders.
#include "flux_writers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <random>

namespace fixture {

namespace {

// Each track is first laid out as a run of cells, one byte a cell, by layTrack through an Encoder,
// which adds clocks, marks, gaps and CRCs. The image functions then lay each track out again on
// demand and store the same cells in their own way: packed into bits, mixed with opcodes, or as
// the times between transitions. No state outlives a call, so a position found by dataFieldCell
// holds for every MFM layout of the same disk. Offsets are taken from the output's size before the
// data they point to is appended, and tables reserved earlier are filled in afterwards.
void put16(Bytes& out, unsigned value) {
  out.push_back(static_cast<std::uint8_t>(value & 0xFF));
  out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

// Low half first, so the whole value is little-endian: 0x12345678 becomes 78 56 34 12.
void put32(Bytes& out, std::uint32_t value) {
  put16(out, value & 0xFFFF);
  put16(out, value >> 16);
}

// Overwrites four bytes that must already exist, since out does not grow here; it serves fields
// whose value is known only once later bytes are written.
void set32(Bytes& out, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) {
    out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>((value >> (8 * i)) & 0xFF);
  }
}

// CRC-16/CCITT, highest bit first, from 0xFFFF.
std::uint16_t ccitt(const Bytes& bytes) {
  unsigned crc = 0xFFFF;
  for (const std::uint8_t byte : bytes) {
    for (int bit = 7; bit >= 0; --bit) {
      const unsigned in = (byte >> bit) & 1U;
      const unsigned top = (crc >> 15) & 1U;
      crc = (crc << 1) & 0xFFFF;
      if ((in ^ top) != 0) {
        crc ^= 0x1021;
      }
    }
  }
  return static_cast<std::uint16_t>(crc);
}

// Writes bytes as cells in MFM or FM (each FM cell two cells).
class Encoder {
 public:
  explicit Encoder(bool fm) : fm(fm) {}

  void cell(unsigned value) {
    cells.push_back(static_cast<std::uint8_t>(value));
    // The empty cell after each FM cell halves the rate while both encodings keep the same cell
    // length.
    if (fm) {
      cells.push_back(0);
    }
  }

  // Each bit becomes a clock cell and a data cell, so a byte takes 16 cells in MFM and 32 in FM.
  // fmClock has no effect in MFM.
  void byte(std::uint8_t value, std::uint8_t fmClock = 0xFF) {
    for (int bit = 7; bit >= 0; --bit) {
      const unsigned data = (value >> bit) & 1U;
      // An MFM clock is 1 only between two 0 data bits, and the bit before may belong to the byte
      // before. 0x4E after a 0 bit gives the cells 0x9254.
      cell(fm ? (fmClock >> bit) & 1U : (previous == 0 && data == 0 ? 1U : 0U));
      cell(data);
      previous = data;
    }
  }

  void bytes(std::uint8_t value, int count) {
    for (int i = 0; i < count; ++i) {
      byte(value);
    }
  }

  // A mark and the CRC that starts with it: in MFM three A1 with a missing
  // clock before the mark byte, in FM the mark byte with clock C7.
  void mark(std::uint8_t value, Bytes& crcBytes) {
    if (fm) {
      // The list is replaced, not extended, so one vector can serve the ID and then the data
      // field.
      crcBytes = {value};
      byte(value, 0xC7);
      return;
    }
    for (int i = 0; i < 3; ++i) {
      for (int bit = 15; bit >= 0; --bit) {
        // 0x4489 is written as raw cells because byte() would put in the clock and give 0x44A9,
        // which is no sync.
        cell((0x4489U >> bit) & 1U);
      }
    }
    // The raw cells bypass byte(), so the last data bit of A1 is noted by hand; a mark byte with a
    // top bit of 0 would otherwise get a wrong clock.
    previous = 1;
    crcBytes = {0xA1, 0xA1, 0xA1, value};
    byte(value);
  }

  bool fm;
  // The last data bit written, kept across bytes for the MFM clock rule.
  unsigned previous = 0;
  Cells cells;
};

struct Layout {
  Cells cells;
  std::vector<std::pair<int, std::size_t>> dataFields;  // R, the cell of its sync
};

Layout layTrack(const Disk& disk, int index, bool fm) {
  Encoder out(fm);
  const int gap = fm ? 1 : 2;  // FM gaps are half as long
  const std::uint8_t filler = fm ? 0xFF : 0x4E;
  out.bytes(filler, 40 * gap);
  Layout layout;
  const auto found = disk.tracks.find(index);
  // A track the disk does not hold is filler from end to end.
  if (found != disk.tracks.end()) {
    for (const Sector& sector : found->second.sectors) {
      Bytes crc;
      // Zeros ahead of the mark give a reader a steady run of clocks to lock on to.
      out.bytes(0x00, fm ? 6 : 12);
      out.mark(0xFE, crc);
      for (const std::uint8_t b : {sector.c, sector.h, sector.r, sector.n}) {
        out.byte(b);
        crc.push_back(b);
      }
      const std::uint16_t idCrc = ccitt(crc);
      out.byte(static_cast<std::uint8_t>(idCrc >> 8));
      out.byte(static_cast<std::uint8_t>(idCrc & 0xFF));
      out.bytes(filler, 11 * gap);
      // With no data the ID's gap runs straight into the gap after the sector.
      if (!sector.data.empty()) {
        out.bytes(0x00, fm ? 6 : 12);
        // Taken after the zeros, so it is the first cell of the mark itself: the first A1 in MFM.
        layout.dataFields.emplace_back(sector.r, out.cells.size());
        out.mark(sector.deletedMark != 0 ? 0xF8 : 0xFB, crc);
        for (const std::uint8_t b : sector.data) {
          out.byte(b);
          crc.push_back(b);
        }
        std::uint16_t dataCrc = ccitt(crc);
        if (sector.status == 0xB0) {
          // Flipping two bits of the right CRC ensures a mismatch while the data stays intact.
          dataCrc ^= 0x0810;
        }
        out.byte(static_cast<std::uint8_t>(dataCrc >> 8));
        out.byte(static_cast<std::uint8_t>(dataCrc & 0xFF));
      }
      out.bytes(filler, fm ? 14 : 27 * gap);
    }
  }
  // In MFM a 256-byte sector takes 372 bytes with its gaps, so 16 of them and the 80 bytes in
  // front make 6032 of the track's 6250; filler takes the other 218.
  while (out.cells.size() < kTrackCells) {
    out.byte(filler);
  }
  // A track is a whole number of bytes in both encodings (6250 or 3125), so this cuts only a
  // layout whose sectors run past the revolution. Positions in dataFields are not cut with it.
  out.cells.resize(kTrackCells);
  layout.cells = out.cells;
  return layout;
}

bool isFm(const std::vector<int>& fmTracks, int index) {
  return std::find(fmTracks.begin(), fmTracks.end(), index) != fmTracks.end();
}

// The cells packed eight a byte, the first the highest bit or the lowest.
Bytes packed(const Cells& cells, bool lowFirst) {
  Bytes out((cells.size() + 7) / 8, 0);
  for (std::size_t i = 0; i < cells.size(); ++i) {
    // A lone 1 in the first cell gives 0x01 lowest first and 0x80 highest first.
    const unsigned shift = lowFirst ? i % 8 : 7 - i % 8;
    out[i / 8] = static_cast<std::uint8_t>(out[i / 8] | (cells[i] << shift));
  }
  return out;
}

constexpr std::size_t kBlock = 512;

std::uint8_t reversed(std::uint8_t byte) {
  unsigned out = 0;
  for (int bit = 0; bit < 8; ++bit) {
    out = (out << 1) | ((byte >> bit) & 1U);
  }
  return static_cast<std::uint8_t>(out);
}

// An HFE file of `signature` (of 8 bytes) at 250 kbit/s and 300 rpm: the
// header, the track list, each cylinder's two sides (as long as each other,
// as stored) after it in blocks, 256 bytes of each side a block in turn.
Bytes hfeFile(const char* signature, const std::vector<std::array<Bytes, 2>>& cylinders) {
  Bytes out(kBlock, 0xFF);
  std::copy(signature, signature + 8, out.begin());
  // Two-byte values have their low byte first: 44, 1 is 44 + 256 = 300. The 1, 0 is the list's
  // block, which must agree with the order of the appends at the end.
  const Bytes fields = {0,   static_cast<std::uint8_t>(cylinders.size()), 2, 0, 250, 0, 44, 1, 7, 1, 1, 0, 0xFF,
                        0xFF};  // to the track list's block
  std::copy(fields.begin(), fields.end(), out.begin() + 8);
  // One block holds 128 entries of four bytes, the limit on cylinders.
  Bytes list(kBlock, 0xFF);
  // The header is block 0 and the list block 1, so tracks start at block 2.
  std::size_t block = 2;
  Bytes tracks;
  for (std::size_t cylinder = 0; cylinder < cylinders.size(); ++cylinder) {
    const std::size_t sideBytes = cylinders[cylinder][0].size();
    // Rounded up: sides of 12500 bytes make 25000, which take 49 blocks. The list keeps the
    // unrounded 25000.
    const std::size_t blocks = (2 * sideBytes + kBlock - 1) / kBlock;
    list[cylinder * 4] = static_cast<std::uint8_t>(block & 0xFF);
    list[cylinder * 4 + 1] = static_cast<std::uint8_t>(block >> 8);
    list[cylinder * 4 + 2] = static_cast<std::uint8_t>((2 * sideBytes) & 0xFF);
    list[cylinder * 4 + 3] = static_cast<std::uint8_t>((2 * sideBytes) >> 8);
    Bytes track(blocks * kBlock, 0);
    for (std::size_t side = 0; side < 2; ++side) {
      const Bytes& bits = cylinders[cylinder][side];
      for (std::size_t k = 0; k < bits.size(); ++k) {
        // Byte 300 of side 1 goes to 1 * 512 + 256 + 44 = 812.
        track[(k / 256) * kBlock + side * 256 + k % 256] = bits[k];
      }
    }
    tracks.insert(tracks.end(), track.begin(), track.end());
    block += blocks;
  }
  out.insert(out.end(), list.begin(), list.end());
  out.insert(out.end(), tracks.begin(), tracks.end());
  return out;
}

}  // namespace

Cells trackCells(const Disk& disk, int index, bool fm) { return layTrack(disk, index, fm).cells; }

// Lays the track out in MFM, so the result does not fit an FM track. The first sector with this r
// wins; 0 means none was found, as the opening gap keeps a real field from starting there.
std::size_t dataFieldCell(const Disk& disk, int index, int r) {
  for (const auto& [sector, cell] : layTrack(disk, index, false).dataFields) {
    if (sector == r) {
      return cell;
    }
  }
  return 0;
}

Bytes hfeImage(const Disk& disk, const BitstreamOptions& options) {
  std::vector<std::array<Bytes, 2>> cylinders;
  for (int cylinder = 0; cylinder < options.tracks / 2; ++cylinder) {
    std::array<Bytes, 2> sides;
    for (int side = 0; side < 2; ++side) {
      const int index = cylinder * 2 + side;
      sides[static_cast<std::size_t>(side)] = packed(trackCells(disk, index, isFm(options.fmTracks, index)), true);
    }
    cylinders.push_back(sides);
  }
  return hfeFile("HXCPICFE", cylinders);
}

Bytes hfe3Image(const Disk& disk, const Hfe3Options& options) {
  constexpr std::uint8_t kNop = 0xF0;
  constexpr std::uint8_t kSetIndex = 0xF1;
  constexpr std::uint8_t kSetBitRate = 0xF2;
  constexpr std::uint8_t kSkipBits = 0xF3;
  constexpr std::uint8_t kRand = 0xF4;
  std::vector<std::array<Bytes, 2>> cylinders;
  for (int cylinder = 0; cylinder < options.tracks / 2; ++cylinder) {
    std::array<Bytes, 2> sides;
    for (int side = 0; side < 2; ++side) {
      const int index = cylinder * 2 + side;
      const Cells cells = trackCells(disk, index, isFm(options.fmTracks, index));
      std::vector<bool> random(cells.size(), false);
      for (const Stretch& stretch : options.random) {
        for (std::size_t c = stretch.fromCell; stretch.track == index && c < stretch.fromCell + stretch.cells; ++c) {
          // A stretch that runs past the end of the revolution wraps to its beginning.
          random[c % cells.size()] = true;
        }
      }
      // Built a byte a time as the cells come, first the highest bit; each
      // stored with its bits reversed.
      Bytes stream = {kSetBitRate, static_cast<std::uint8_t>(options.divisor)};
      std::size_t sinceNop = 0;
      // Stores up to 8 cells as one byte. Neither encoding puts two 1s side by side, so a byte of
      // cells cannot be mistaken for an opcode, which starts with four.
      auto put = [&](std::size_t from, std::size_t count) {
        unsigned byte = 0;
        bool noise = false;
        for (std::size_t c = from; c < from + count; ++c) {
          byte = (byte << 1) | cells[c];
          noise = noise || random[c];
        }
        if (count < 8) {
          // The cells of a short byte sit in its low bits, so the high ones are skipped: cells 1,
          // 0, 1 become SKIPBITS, 5, 0x05.
          stream.insert(stream.end(), {kSkipBits, static_cast<std::uint8_t>(8 - count)});
        }
        // One random cell turns its whole byte into RAND.
        stream.push_back(noise ? kRand : static_cast<std::uint8_t>(byte));
        if (options.nopEvery != 0 && ++sinceNop == options.nopEvery) {
          stream.push_back(kNop);
          sinceNop = 0;
        }
      };
      auto stretch = [&](std::size_t from, std::size_t to) {
        for (std::size_t c = from; c < to; c += 8) {
          put(c, std::min<std::size_t>(8, to - c));
        }
      };
      // From cell 3, the first part is 12499 full bytes and one of 5 cells, then come SETINDEX and
      // one byte of the 3 cells before the start. No byte spans the index.
      const std::size_t start = options.startCell % cells.size();
      if (start == 0) {
        stream.push_back(kSetIndex);
      }
      stretch(start, cells.size());
      if (start != 0) {
        stream.push_back(kSetIndex);
        stretch(0, start);
      }
      // Done once the stream is complete, so opcodes and their operands are reversed along with
      // the cells.
      for (std::uint8_t& byte : stream) {
        byte = reversed(byte);
      }
      sides[static_cast<std::size_t>(side)] = stream;
    }
    // Both sides as long, to the end of their last block.
    const std::size_t length = (std::max(sides[0].size(), sides[1].size()) + 255) / 256 * 256;
    for (Bytes& stream : sides) {
      stream.resize(length, reversed(kNop));
    }
    cylinders.push_back(sides);
  }
  return hfeFile("HXCHFEV3", cylinders);
}

Bytes hxcMfmImage(const Disk& disk, const BitstreamOptions& options) {
  const int tracks = options.tracks;
  Bytes out = {'H', 'X', 'C', 'M', 'F', 'M', 0};
  put16(out, static_cast<unsigned>(tracks / 2));
  out.push_back(2);
  put16(out, 300);
  put16(out, 250);
  out.push_back(7);
  // The table's offset, equal to the 19 header bytes written by the time its position is taken; a
  // change to the header must change this too.
  put32(out, 19);
  const std::size_t table = out.size();
  // An entry is 2 + 1 + 4 + 4 = 11 bytes. The table is reserved whole so that the offsets of the
  // bits behind it are final.
  out.resize(table + static_cast<std::size_t>(tracks) * 11, 0);
  for (int cylinder = 0; cylinder < tracks / 2; ++cylinder) {
    for (int side = 0; side < 2; ++side) {
      const int index = cylinder * 2 + side;
      const Bytes bits = packed(trackCells(disk, index, isFm(options.fmTracks, index)), false);
      Bytes entry;
      put16(entry, static_cast<unsigned>(cylinder));
      entry.push_back(static_cast<std::uint8_t>(side));
      put32(entry, static_cast<std::uint32_t>(bits.size()));
      put32(entry, static_cast<std::uint32_t>(out.size()));
      std::copy(entry.begin(), entry.end(),
                out.begin() + static_cast<long>(table + static_cast<std::size_t>(index) * 11));
      out.insert(out.end(), bits.begin(), bits.end());
    }
  }
  return out;
}

Bytes scpImage(const Disk& disk, const ScpOptions& options) {
  const int tracks = options.tracks;
  constexpr std::size_t kTableSize = std::size_t{168} * 4;
  constexpr double kCellTicks = 80;  // 2 us at 25 ns
  Bytes out = {'S',  'C',
               'P',  0x19,
               0x80, static_cast<std::uint8_t>(options.revolutions),
               0,    static_cast<std::uint8_t>(tracks - 1),
               0x01, 0,
               0,    0};
  put32(out, 0);  // the checksum, below
  out.resize(0x10 + kTableSize, 0);
  // One generator serves the whole image, so a seed repeats it, but a change to one track or
  // revolution shifts the draws of those that follow.
  std::mt19937 random(options.seed);
  std::uniform_real_distribution<double> jitter(-options.jitter, options.jitter);
  std::uniform_int_distribution<int> noise(2, 9);
  for (int index = 0; index < tracks; ++index) {
    set32(out, 0x10 + static_cast<std::size_t>(index) * 4, static_cast<std::uint32_t>(out.size()));
    const Cells cells = trackCells(disk, index, isFm(options.fmTracks, index));
    const std::size_t trk = out.size();
    out.insert(out.end(), {'T', 'R', 'K', static_cast<std::uint8_t>(index)});
    // Room for 12 bytes a revolution, filled in once its flux has been written.
    out.resize(out.size() + 12 * static_cast<std::size_t>(options.revolutions), 0);
    double carried = 0;  // the time since the last transition, crossing the index
    for (int rev = 0; rev < options.revolutions; ++rev) {
      const std::size_t start = out.size();
      std::uint32_t count = 0;
      std::uint64_t ticks = 0;
      // A copy, so spoiling one revolution leaves the others as laid out.
      Cells revolution = cells;
      for (const Spoilt& spoilt : options.spoilt) {
        if (spoilt.revolution == rev && spoilt.track == index) {
          for (std::size_t c = spoilt.fromCell; c < spoilt.fromCell + spoilt.cells && c < revolution.size(); ++c) {
            revolution[c] = 0;
          }
          // Transitions return at random steps of 2 to 9 cells, so no two are adjacent. A stretch
          // is clipped at the end of the revolution, not wrapped.
          for (std::size_t c = spoilt.fromCell; c < spoilt.fromCell + spoilt.cells && c < revolution.size();
               c += static_cast<std::size_t>(noise(random))) {
            revolution[c] = 1;
          }
        }
      }
      for (const std::uint8_t cell : revolution) {
        // A cell is 80 ticks at speed 1 and about 78.4 at 1.02. Empty cells only add time, so
        // transitions two cells apart give 160.
        carried += kCellTicks / options.speed;
        if (cell == 0) {
          continue;
        }
        auto interval = static_cast<std::uint64_t>(std::lround(carried * (1 + jitter(random))));
        carried = 0;
        ticks += interval;
        // A word holds at most 65535, so a zero word stands for 65536 more ticks: 70000 is stored
        // as 0, then 4464. The zero words count as entries too.
        while (interval >= 65536) {
          out.push_back(0);
          out.push_back(0);
          interval -= 65536;
          ++count;
        }
        // Flux words are stored high byte first, unlike the little-endian fields around them.
        out.push_back(static_cast<std::uint8_t>(interval >> 8));
        out.push_back(static_cast<std::uint8_t>(interval & 0xFF));
        ++count;
      }
      const std::size_t entry = trk + 4 + 12 * static_cast<std::size_t>(rev);
      set32(out, entry, static_cast<std::uint32_t>(ticks));
      set32(out, entry + 4, count);
      // Counted from the track's own header, not from the start of the file.
      set32(out, entry + 8, static_cast<std::uint32_t>(start - trk));
    }
  }
  std::uint32_t sum = 0;
  // Summed last, since it covers the track table and the revolution entries filled in above; the
  // first 16 bytes, which hold the sum, stay out of it.
  for (std::size_t i = 0x10; i < out.size(); ++i) {
    sum += out[i];
  }
  set32(out, 0x0C, sum);
  return out;
}

}  // namespace fixture
