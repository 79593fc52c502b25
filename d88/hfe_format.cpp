// An HFE image (HxC Floppy Emulator, version 1 or 3): the cells of each
// track as a floppy emulator plays them back, both sides interleaved.
//
//   header, at 0:
//     0x00  8   "HXCPICFE" (version 1) or "HXCHFEV3" (version 3)
//     0x08  1   revision (0)
//     0x09  1   tracks (cylinders)
//     0x0A  1   sides, 1 or 2
//     0x0B  1   encoding (0 MFM, 2 FM, ...; every track is read as both here)
//     0x0C  2   bit rate in kbit/s (250: the cells of a 2D disk)
//     0x0E  2   revolutions a minute
//     0x10  1   interface mode
//     0x11  1   unused
//     0x12  2   where the track list lies, in blocks of 512 bytes
//   track list: for each track, 4 bytes
//     0x00  2   where its cells lie, in blocks of 512 bytes
//     0x02  2   the bytes of its cells, both sides together
//   a track's cells: blocks of 512 bytes, the first 256 of each side 0's,
//   the next 256 side 1's; the first cell of each byte its lowest bit.
//
//   Version 3 puts opcodes among a side's bytes: a byte whose first four
//   cells are 1s (its four lowest bits as stored), which no MFM cells are.
//   Taken, as every byte here, with its first cell as the highest bit (so
//   the file holds 0xF1 as 0x8F), an opcode and the bytes after it are
//     0xF0        NOP: no cells, padding
//     0xF1        SETINDEX: the index; the revolution begins here
//     0xF2 d      SETBITRATE: each cell from here lasts d (1-255) ticks of
//                 36 MHz (72: 2 us, the cells of 250 kbit/s)
//     0xF3 n b    SKIPBITS: byte b gives its cells but the first n (0-7);
//                 b may be RAND, whose cells then go as well
//     0xF4        RAND: eight cells that read as noise, a weak stretch
//     0xF5-0xFF   reserved: no image holds them
//
// All integers are little-endian. Track index: cylinder * 2 + side.
#include <algorithm>
#include <array>
#include <limits>
#include <string_view>

#include "bitstream_tracks.h"
#include "flux_cells.h"
#include "image_formats.h"

namespace d88 {

namespace {

constexpr std::size_t kHeaderSize = 0x14;
constexpr std::string_view kVersion3 = "HXCHFEV3";
constexpr std::size_t kTracksOffset = 0x09;
constexpr std::size_t kSidesOffset = 0x0A;
constexpr std::size_t kBitRateOffset = 0x0C;
constexpr std::size_t kTrackListOffset = 0x12;
constexpr std::size_t kBlockSize = 512;
constexpr std::size_t kSideHalf = 256;
constexpr std::size_t kEntrySize = 4;
constexpr std::size_t kEntryBlockOffset = 0;
constexpr std::size_t kEntryLengthOffset = 2;

constexpr std::uint8_t kOpcodeMask = 0xF0;
constexpr std::uint8_t kNop = 0xF0;
constexpr std::uint8_t kSetIndex = 0xF1;
constexpr std::uint8_t kSetBitRate = 0xF2;
constexpr std::uint8_t kSkipBits = 0xF3;
constexpr std::uint8_t kRand = 0xF4;
constexpr unsigned kMostSkipped = 7;
constexpr unsigned kByteCells = 8;
constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

// Time is counted in units in which a cell at the header's rate of k
// kbit/s (36,000 / 2k ticks of 36 MHz) lasts 18,000 and one of d ticks
// lasts d * k.
constexpr std::uint64_t kHeaderCell = 18000;

// Each byte's bits the other way round: its cells, first the highest.
constexpr std::array<std::uint8_t, 256> kReversed = [] {
  std::array<std::uint8_t, 256> table{};
  for (unsigned byte = 0; byte < 256; ++byte) {
    unsigned reversed = 0;
    for (int bit = 0; bit < 8; ++bit) {
      reversed = (reversed << 1) | ((byte >> bit) & 1U);
    }
    table[byte] = static_cast<std::uint8_t>(reversed);
  }
  return table;
}();

// One side's bytes of a track, each as its cells come.
class SideBytes {
 public:
  SideBytes(std::span<const std::uint8_t> image, std::size_t start, std::size_t count, int side)
      : image(image), start(start), count(count), side(side) {}

  [[nodiscard]] std::size_t size() const { return count; }

  // Byte `k` (below size()), the first cell its highest bit; false when
  // the image ends before it.
  bool at(std::size_t k, std::uint8_t& byte) const {
    const std::size_t offset = start + (k / kSideHalf) * kBlockSize + std::size_t(side) * kSideHalf + k % kSideHalf;
    if (offset >= image.size()) {
      return false;
    }
    byte = kReversed[image[offset]];
    return true;
  }

 private:
  std::span<const std::uint8_t> image;
  std::size_t start;
  std::size_t count;
  int side;
};

enum class Walked : std::uint8_t { whole, cutOff, malformed, full };

bool isOpcode(std::uint8_t byte) { return (byte & kOpcodeMask) == kOpcodeMask; }

// Walks the opcodes and cells of bytes [from, to) of `bytes`, where cells
// last `divisor` ticks (0: at the header's rate), into `out`; `stopped`
// is where a walk that is not whole stopped.
template <class Out>
Walked walkOpcodes(const SideBytes& bytes, std::size_t from, std::size_t to, unsigned& divisor, Out& out,
                   std::size_t& stopped) {
  std::size_t k = from;
  auto stop = [&](Walked why) {
    stopped = k;
    return why;
  };
  // The `n` bytes after the opcode at k, which its side must hold.
  std::array<std::uint8_t, 2> after{};
  auto arguments = [&](std::size_t n) {
    if (bytes.size() - k <= n) {
      return Walked::malformed;
    }
    for (std::size_t i = 0; i < n; ++i) {
      if (!bytes.at(k + 1 + i, after[i])) {
        return Walked::cutOff;
      }
    }
    return Walked::whole;
  };
  while (k < to) {
    std::uint8_t byte = 0;
    if (!bytes.at(k, byte)) {
      return stop(Walked::cutOff);
    }
    if (!isOpcode(byte)) {
      if (!out.cells(byte, 0, divisor)) {
        return stop(Walked::full);
      }
      ++k;
      continue;
    }
    switch (byte) {
      case kNop:
        ++k;
        break;
      case kSetIndex:
        if (!out.index(k, divisor)) {
          return stop(Walked::malformed);
        }
        ++k;
        break;
      case kSetBitRate:
        if (const Walked got = arguments(1); got != Walked::whole || after[0] == 0) {
          return stop(got == Walked::whole ? Walked::malformed : got);
        }
        divisor = after[0];
        k += 2;
        break;
      case kSkipBits: {
        const Walked got = arguments(2);
        if (got != Walked::whole || after[0] > kMostSkipped || (isOpcode(after[1]) && after[1] != kRand)) {
          return stop(got == Walked::whole ? Walked::malformed : got);
        }
        const bool added =
            after[1] == kRand ? out.weak(kByteCells - after[0], divisor) : out.cells(after[1], after[0], divisor);
        if (!added) {
          return stop(Walked::full);
        }
        k += 3;
        break;
      }
      case kRand:
        if (!out.weak(kByteCells, divisor)) {
          return stop(Walked::full);
        }
        ++k;
        break;
      default:
        return stop(Walked::malformed);
    }
  }
  return Walked::whole;
}

// The first walk of a side: its opcodes checked, its index found.
struct Scan {
  unsigned bitRate;
  std::size_t found = kNone;  // the index's byte
  unsigned divisorAtIndex = 0;
  bool offRate = false;  // cells at another rate than the header's

  bool cells(std::uint8_t /*byte*/, unsigned /*skipped*/, unsigned divisor) {
    if (divisor != 0 && bitRate != 0 && std::uint64_t{divisor} * bitRate != kHeaderCell) {
      offRate = true;
    }
    return true;
  }
  bool weak(unsigned count, unsigned divisor) { return cells(0, kByteCells - count, divisor); }
  // A revolution has one index.
  bool index(std::size_t k, unsigned divisor) {
    if (found != kNone) {
      return false;
    }
    found = k;
    divisorAtIndex = divisor;
    return true;
  }
};

// Cells at the header's rate, into the track as they are.
struct Direct {
  BitstreamTrack& track;

  bool cells(std::uint8_t byte, unsigned skipped, unsigned /*divisor*/) {
    return skipped == 0 ? track.add(byte)
                        : track.addCells(static_cast<std::uint8_t>(byte << skipped), kByteCells - skipped);
  }
  bool weak(unsigned count, unsigned /*divisor*/) {
    const std::size_t from = track.cells();
    return track.addCells(0, count) && track.markWeak(from, track.cells());
  }
  static bool index(std::size_t /*k*/, unsigned /*divisor*/) { return true; }
};

// Cells at rates of their own, as a controller's clock at the header's
// rate places their transitions (following a rate a few percent off, as
// of a spindle); a weak stretch marks the cells from the transition
// before it to the one after.
struct Clocked {
  CellClock& clock;
  BitstreamTrack& track;
  unsigned bitRate;
  std::uint64_t elapsed = 0;  // since the last transition
  std::size_t weakFrom = kNone;

  [[nodiscard]] std::uint64_t cellLength(unsigned divisor) const {
    return divisor == 0 ? kHeaderCell : std::uint64_t{divisor} * bitRate;
  }
  bool cells(std::uint8_t byte, unsigned skipped, unsigned divisor) {
    for (unsigned cell = skipped; cell < kByteCells; ++cell) {
      elapsed += cellLength(divisor);
      if (((byte >> (7 - cell)) & 1U) != 0) {
        clock.interval(elapsed);
        elapsed = 0;
        if (weakFrom != kNone) {
          track.markWeak(weakFrom, clock.cells());
          weakFrom = kNone;
        }
      }
    }
    return true;
  }
  bool weak(unsigned count, unsigned divisor) {
    elapsed += count * cellLength(divisor);
    if (weakFrom == kNone) {
      weakFrom = clock.cells();
    }
    return true;
  }
  static bool index(std::size_t /*k*/, unsigned /*divisor*/) { return true; }
};

// The rooms a version 3 side is read through, and the header's rate.
struct Version3 {
  const BitstreamRooms& rooms;
  unsigned bitRate;
};

// Walks bytes [0, limit) of a side into `out`, from the index around
// where `scan` found one.
template <class Out>
Walked walkAround(const SideBytes& bytes, const Scan& scan, std::size_t limit, Out& out) {
  std::size_t stopped = 0;
  unsigned divisor = 0;
  if (scan.found < limit) {
    unsigned atIndex = scan.divisorAtIndex;
    if (const Walked got = walkOpcodes(bytes, scan.found, limit, atIndex, out, stopped); got != Walked::whole) {
      return got;
    }
    return walkOpcodes(bytes, 0, scan.found, divisor, out, stopped);
  }
  return walkOpcodes(bytes, 0, limit, divisor, out, stopped);
}

// Gathers bytes [0, limit) of a side whose cells are not all at the
// header's rate into `track`, through the clock.
Walked gatherClocked(const SideBytes& bytes, const Scan& scan, std::size_t limit, const Version3& how,
                     BitstreamTrack& track) {
  const std::span<std::uint8_t> room = how.rooms.clocked;
  CellClock clock(room, static_cast<std::uint32_t>(kHeaderCell));
  Clocked clocked{clock, track, how.bitRate};
  Walked gathered = walkAround(bytes, scan, limit, clocked);  // the clock takes every cell
  if (clocked.weakFrom != kNone) {
    track.markWeak(clocked.weakFrom, clock.cells());
  }
  const std::span<const std::uint8_t> placed = clock.bits();
  const std::size_t cells = clock.cells();
  for (std::size_t k = 0; k < cells / 8 && gathered == Walked::whole; ++k) {
    gathered = track.add(placed[k]) ? Walked::whole : Walked::full;
  }
  if (cells % 8 != 0 && gathered == Walked::whole) {
    gathered = track.addCells(placed[cells / 8], cells % 8) ? Walked::whole : Walked::full;
  }
  return cells >= room.size() * 8 ? Walked::full : gathered;  // full: the clock's room held no more
}

// Gathers a version 3 side into `track`: the whole of it when its opcodes
// hold, else the cells before the first that does not (and the walk's
// verdict on it).
Walked gatherVersion3(const SideBytes& bytes, const Version3& how, BitstreamTrack& track) {
  Scan scan{how.bitRate};
  std::size_t stopped = bytes.size();
  unsigned divisor = 0;
  const Walked checked = walkOpcodes(bytes, 0, bytes.size(), divisor, scan, stopped);
  if (checked != Walked::whole) {
    scan.found = kNone;  // what comes before the fault, from the first cell
  }
  Direct direct{track};
  const Walked gathered =
      scan.offRate ? gatherClocked(bytes, scan, stopped, how, track) : walkAround(bytes, scan, stopped, direct);
  return checked != Walked::whole ? checked : gathered;
}

}  // namespace

std::uint8_t decodeHfe(std::span<const std::uint8_t> image, const BitstreamRooms& rooms, DiskBuilder& disk) {
  if (image.size() < kHeaderSize) {
    disk.damaged();
    return mediaOfBitRate(0);
  }
  const bool version3 = std::equal(kVersion3.begin(), kVersion3.end(), image.begin());
  const int cylinders = image[kTracksOffset];
  const int sides = image[kSidesOffset];
  const unsigned bitRate = readLe16(image.data() + kBitRateOffset);
  const std::uint8_t media = mediaOfBitRate(bitRate);
  const std::size_t list = std::size_t{readLe16(image.data() + kTrackListOffset)} * kBlockSize;
  if (sides < 1 || sides > 2 || list > image.size() || (image.size() - list) / kEntrySize < std::size_t(cylinders)) {
    disk.damaged();
    return media;
  }
  for (int cylinder = 0; cylinder < cylinders && !disk.isDamaged(); ++cylinder) {
    const std::uint8_t* entry = image.data() + list + std::size_t(cylinder) * kEntrySize;
    const std::size_t start = std::size_t{readLe16(entry + kEntryBlockOffset)} * kBlockSize;
    const std::size_t length = readLe16(entry + kEntryLengthOffset);
    for (int side = 0; side < sides; ++side) {
      const SideBytes bytes(image, start, length / 2, side);
      BitstreamTrack track(rooms.cells, rooms.weak);
      bool whole = true;
      if (version3) {
        whole = gatherVersion3(bytes, {rooms, bitRate}, track) == Walked::whole;
      } else {
        std::uint8_t byte = 0;
        for (std::size_t k = 0; k < bytes.size() && whole; ++k) {
          whole = bytes.at(k, byte) && track.add(byte);
        }
      }
      if (!track.decode(cylinder * 2 + side, disk) || !whole) {
        disk.damaged();
        break;
      }
    }
  }
  return media;
}

}  // namespace d88
