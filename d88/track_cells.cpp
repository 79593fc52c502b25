// The IBM track format, read from cells: MFM and FM address marks, the ID
// and data fields with their CRCs, turned into the records of one track.
//
//   MFM: each byte 16 cells, a clock cell before each data bit (the clock a 1
//   only between two 0 bits); a mark is three A1 bytes with a clock cell
//   missing (cells 0x4489 each), then its byte:
//     FE  ID: C, H, R, N, CRC (2 bytes, high first) over A1 A1 A1 FE C H R N
//     FB  data (F8: deleted data): 128 << N bytes, CRC over A1 A1 A1 FB ...
//   FM: each byte 16 cells, every clock cell a 1 but in a mark, whose clock
//   is C7: ID mark FE (cells 0xF57E), data marks FB (0xF56F) and F8
//   (0xF56A); the CRCs start at the mark byte. An FM track among MFM ones
//   is stored at the MFM cell rate, two cells for each of its own, and so
//   is every track that flux gives (its clock takes the shortest interval
//   that is common for two cells); an FM disk's bitstream at its own rate.
#include "track_cells.h"

#include <algorithm>
#include <array>

namespace d88 {

namespace {

constexpr std::uint64_t kMfmSync = 0x448944894489;  // A1 A1 A1, each without one clock
constexpr std::uint64_t kMfmSyncMask = 0xFFFFFFFFFFFF;
constexpr std::size_t kSyncCells = 48;
// The 16 ways two bytes can lie in a sync's 16 cells (0x4489 rotated),
// each in a slot of its own of 32: a multiply by kSyncSpread spreads them.
constexpr std::uint32_t kSyncSpread = 0xD0E68;
constexpr int kSyncSlotShift = 27;
constexpr std::array<std::uint16_t, 32> kSyncPairs = [] {
  std::array<std::uint16_t, 32> slots{};
  for (unsigned turn = 0; turn < 16; ++turn) {
    const auto pair = static_cast<std::uint16_t>((0x4489U << turn | 0x4489U >> (16 - turn)) & 0xFFFF);
    slots[(pair * kSyncSpread) >> kSyncSlotShift] = pair;
  }
  return slots;
}();
static_assert(std::count(kSyncPairs.begin(), kSyncPairs.end(), 0) == 16, "a slot for each of the 16");
constexpr std::uint16_t kFmIdMark = 0xF57E;
constexpr std::uint16_t kFmDataMark = 0xF56F;
constexpr std::uint16_t kFmDeletedMark = 0xF56A;
constexpr std::uint8_t kIdMark = 0xFE;
constexpr std::uint8_t kDataMark = 0xFB;
constexpr std::uint8_t kDeletedMark = 0xF8;
constexpr std::uint8_t kSyncByte = 0xA1;
constexpr std::size_t kByteCells = 16;
constexpr std::size_t kIdBytes = 6;  // C, H, R, N and the CRC
constexpr int kLargestSizeCode = 6;
constexpr std::size_t kLargestSector = std::size_t{128} << kLargestSizeCode;
// How far after its ID a data mark may end: the gap between them is 22
// bytes of MFM (11 of FM), a sync of 12 (6) and the mark; far more is
// another sector's.
constexpr std::size_t kDataMarkReach = 64 * kByteCells;

// An FM track is sought in cells taken two at a time, one the OR of both,
// at either phase; room for the longest track a revolution holds.
constexpr std::size_t kFmRoom = std::size_t{64} << 10;
std::array<std::uint8_t, kFmRoom> fmCells;

// The data bits of eight cells (clock, data, clock, data, ...): bits 6,
// 4, 2 and 0, as a number of four bits.
constexpr std::array<std::uint8_t, 256> kDataBits = [] {
  std::array<std::uint8_t, 256> table{};
  for (unsigned cells = 0; cells < 256; ++cells) {
    table[cells] =
        static_cast<std::uint8_t>(((cells >> 3) & 8) | ((cells >> 2) & 4) | ((cells >> 1) & 2) | (cells & 1));
  }
  return table;
}();

// The CRC-16/CCITT of each byte value followed by 0, 1, 2 and 3 zero
// bytes (from 0): four bytes at a time are the XOR of four lookups, which
// wait on each other only every four bytes.
using CrcTable = std::array<std::uint16_t, 256>;
constexpr std::size_t kCrcBytesAtATime = 4;
constexpr std::array<CrcTable, kCrcBytesAtATime> kCrcTables = [] {
  std::array<CrcTable, kCrcBytesAtATime> tables{};
  for (unsigned byte = 0; byte < 256; ++byte) {
    unsigned crc = byte << 8;
    for (int bit = 0; bit < 8; ++bit) {
      crc = (crc & 0x8000) != 0 ? (crc << 1) ^ 0x1021 : crc << 1;
    }
    tables[0][byte] = static_cast<std::uint16_t>(crc);
  }
  for (std::size_t zeros = 1; zeros < kCrcBytesAtATime; ++zeros) {
    for (unsigned byte = 0; byte < 256; ++byte) {
      const unsigned crc = tables[zeros - 1][byte];
      tables[zeros][byte] = static_cast<std::uint16_t>((crc << 8) ^ tables[0][crc >> 8]);
    }
  }
  return tables;
}();

// Whether any bit of `mask` (highest of each byte first) in [from, to) is set.
bool anySet(std::span<const std::uint8_t> mask, std::size_t from, std::size_t to) {
  const std::size_t end = std::min(to, mask.size() * 8);
  auto set = [&](std::size_t bit) { return (mask[bit >> 3] & (0x80U >> (bit & 7))) != 0; };
  for (; from < end && (from & 7) != 0; ++from) {
    if (set(from)) {
      return true;
    }
  }
  for (; from + 8 <= end; from += 8) {
    if (mask[from >> 3] != 0) {
      return true;
    }
  }
  for (; from < end; ++from) {
    if (set(from)) {
      return true;
    }
  }
  return false;
}

class Cells {
 public:
  // Each of these cells stands for `weakScale` of the weak mask's, from
  // `weakPhase` on (the FM cells taken two at a time).
  explicit Cells(const TrackCells& cells, std::size_t weakPhase = 0, std::size_t weakScale = 1)
      : bits(cells.bits),
        weak(cells.weak),
        count(std::min(cells.count, cells.bits.size() * 8)),
        weakPhase(weakPhase),
        weakScale(weakScale) {}

  [[nodiscard]] std::size_t size() const { return count; }

  [[nodiscard]] unsigned at(std::size_t cell) const { return (bits[cell >> 3] >> (7 - (cell & 7))) & 1U; }
  [[nodiscard]] std::uint8_t byte(std::size_t index) const { return bits[index]; }
  // The 64 cells from `cell` (which end before size()), the first in the
  // highest bit.
  [[nodiscard]] std::uint64_t cells64(std::size_t cell) const {
    const std::size_t first = cell >> 3;
    const unsigned shift = cell & 7;
    const std::uint8_t* from = bits.data() + first;
    const std::uint64_t word = std::uint64_t{from[0]} << 56 | std::uint64_t{from[1]} << 48 |
                               std::uint64_t{from[2]} << 40 | std::uint64_t{from[3]} << 32 |
                               std::uint64_t{from[4]} << 24 | std::uint64_t{from[5]} << 16 |
                               std::uint64_t{from[6]} << 8 | from[7];
    return shift == 0 ? word : word << shift | bits[first + 8] >> (8 - shift);
  }
  // The 48 cells before `end` (at least 48), the last in the lowest bit.
  [[nodiscard]] std::uint64_t before(std::size_t end) const {
    std::uint64_t window = 0;
    for (std::size_t index = (end - kSyncCells) / 8; index <= (end - 1) / 8; ++index) {
      window = window << 8 | bits[index];
    }
    return window >> ((8 - end % 8) % 8);
  }

  // The data bits of the 16 cells from `cell` (which end before size()):
  // the second cell of each pair.
  [[nodiscard]] std::uint8_t byteAt(std::size_t cell) const {
    const std::size_t first = cell >> 3;
    const unsigned shift = cell & 7;
    unsigned cells16 = (unsigned{bits[first]} << 8) | bits[first + 1];
    if (shift > 0) {
      cells16 = ((cells16 << shift) | (bits[first + 2] >> (8 - shift))) & 0xFFFF;
    }
    return static_cast<std::uint8_t>((kDataBits[cells16 >> 8] << 4) | kDataBits[cells16 & 0xFF]);
  }

  // Whether any of the cells [from, to) reads as noise.
  [[nodiscard]] bool weakBetween(std::size_t from, std::size_t to) const {
    return !weak.empty() && anySet(weak, weakPhase + from * weakScale, weakPhase + to * weakScale);
  }

 private:
  std::span<const std::uint8_t> bits;
  std::span<const std::uint8_t> weak;
  std::size_t count;
  std::size_t weakPhase;
  std::size_t weakScale;
};

struct Mark {
  std::size_t end = 0;  // the cell after the mark byte; 0: none found
  std::uint8_t mark = 0;
  std::uint16_t crc = 0;  // the CRC of the field up to and with the mark
};

std::uint16_t markCrc(bool fm, std::uint8_t mark) {
  const std::array<std::uint8_t, 4> mfmStart{kSyncByte, kSyncByte, kSyncByte, mark};
  return fm ? crc16Ccitt({&mark, 1}) : crc16Ccitt(mfmStart);
}

// The mark whose last sync cell is the one before `next`, given the cells
// up to it in `window` (the last in its lowest bit); none when the cells
// there are no mark's.
Mark markEndingAt(const Cells& cells, std::uint64_t window, std::size_t next, bool fm) {
  if (fm) {
    const auto last = static_cast<std::uint16_t>(window & 0xFFFF);
    if (last == kFmIdMark || last == kFmDataMark || last == kFmDeletedMark) {
      const std::uint8_t mark = last == kFmIdMark ? kIdMark : last == kFmDataMark ? kDataMark : kDeletedMark;
      return {next, mark, markCrc(true, mark)};
    }
  } else if ((window & kMfmSyncMask) == kMfmSync && next + kByteCells <= cells.size()) {
    const std::uint8_t mark = cells.byteAt(next);
    return {next + kByteCells, mark, markCrc(false, mark)};
  }
  return {};
}

// The first MFM mark whose sync starts at or after `from` and ends before
// `limit`. A sync is 16 cells three times over, so the first four whole
// bytes it covers read the same two bytes twice, two that 16 cells of a
// sync can be: only where they do are the eight places a sync can end
// there looked at, in order.
Mark nextMfmMark(const Cells& cells, std::size_t from, std::size_t limit) {
  const std::size_t end = std::min(limit, cells.size());
  const std::size_t first = from + kSyncCells;
  for (std::size_t byte = (from + 7) / 8; 8 * byte + kSyncCells - 7 <= end; ++byte) {
    const std::uint8_t high = cells.byte(byte);
    const std::uint8_t low = cells.byte(byte + 1);
    if (high != cells.byte(byte + 2) || low != cells.byte(byte + 3)) {
      continue;
    }
    if (const std::uint32_t pair = unsigned{high} << 8 | low;
        kSyncPairs[(pair * kSyncSpread) >> kSyncSlotShift] != pair) {
      continue;
    }
    for (std::size_t next = std::max(8 * byte + kSyncCells - 7, first); next <= std::min(8 * byte + kSyncCells, end);
         ++next) {
      if (const Mark mark = markEndingAt(cells, cells.before(next), next, false); mark.end != 0) {
        return mark;
      }
    }
  }
  return {};
}

// The first FM mark that starts at or after `from` and ends before
// `limit`: the cells taken a byte at a time where they can be, each of the
// byte's eight places looked at.
Mark nextFmMark(const Cells& cells, std::size_t from, std::size_t limit) {
  const std::size_t end = std::min(limit, cells.size());
  const std::size_t first = from + kByteCells;  // the first place a mark can end
  std::uint64_t window = 0;
  std::size_t cell = from;
  auto one = [&]() {
    window = (window << 1) | cells.at(cell);
    ++cell;
    return cell >= first ? markEndingAt(cells, window, cell, true) : Mark{};
  };
  for (; cell < end && (cell & 7) != 0;) {
    if (const Mark mark = one(); mark.end != 0) {
      return mark;
    }
  }
  for (; cell + 8 <= end; cell += 8) {
    const std::uint64_t before = window;
    window = (window << 8) | cells.byte(cell >> 3);
    if (cell + 8 < first) {
      continue;
    }
    for (unsigned k = 1; k <= 8; ++k) {
      const std::uint64_t at = (before << k) | (window & 0xFF) >> (8 - k);
      if (cell + k >= first) {
        if (const Mark mark = markEndingAt(cells, at, cell + k, true); mark.end != 0) {
          return mark;
        }
      }
    }
  }
  while (cell < end) {
    if (const Mark mark = one(); mark.end != 0) {
      return mark;
    }
  }
  return {};
}

// The first mark whose sync starts at or after `from` and ends before
// `limit`, of either encoding.
Mark nextMark(const Cells& cells, std::size_t from, std::size_t limit, bool fm) {
  return fm ? nextFmMark(cells, from, limit) : nextMfmMark(cells, from, limit);
}

// The data bits of 64 cells (clock, data, clock, data, ...), those in
// bits 62, 60, ..., 0, gathered into 32 bits, the order kept.
std::uint32_t dataBits(std::uint64_t cells) {
  std::uint64_t bits = cells & 0x5555555555555555;
  bits = (bits | bits >> 1) & 0x3333333333333333;
  bits = (bits | bits >> 2) & 0x0F0F0F0F0F0F0F0F;
  bits = (bits | bits >> 4) & 0x00FF00FF00FF00FF;
  bits = (bits | bits >> 8) & 0x0000FFFF0000FFFF;
  return static_cast<std::uint32_t>(bits | bits >> 16);
}

// Reads `out.size()` bytes from `cell` into `out`, four from each 64 cells
// where there are four; false when the cells end first.
bool readBytes(const Cells& cells, std::size_t cell, std::span<std::uint8_t> out) {
  if (cell > cells.size() || (cells.size() - cell) / kByteCells < out.size()) {
    return false;
  }
  std::size_t at = 0;
  for (; at + 4 <= out.size(); at += 4, cell += 4 * kByteCells) {
    const std::uint32_t bytes = dataBits(cells.cells64(cell));
    for (std::size_t k = 0; k < 4; ++k) {
      out[at + k] = static_cast<std::uint8_t>(bytes >> (24 - 8 * k));
    }
  }
  for (; at < out.size(); ++at, cell += kByteCells) {
    out[at] = cells.byteAt(cell);
  }
  return true;
}

TrackYield decodeCells(const Cells& cells, std::size_t syncEnd, bool fm, int index, DiskBuilder& disk) {
  TrackYield yield;
  static std::array<std::uint8_t, kLargestSector + 2> data;
  bool begun = false;
  std::size_t cell = 0;
  // An ID read with a good CRC waits for its data mark.
  bool waiting = false;
  SectorId id;
  std::size_t idEnd = 0;
  while (true) {
    const std::size_t limit = waiting ? std::max(syncEnd, idEnd + kDataMarkReach) : syncEnd;
    const Mark mark = nextMark(cells, cell, limit, fm);
    if (mark.end == 0) {
      break;
    }
    cell = mark.end;
    if (mark.mark == kIdMark) {
      std::array<std::uint8_t, kIdBytes> field{};
      waiting = false;
      const std::size_t sync = mark.end - kByteCells * (fm ? 1 : 4);
      if (sync >= syncEnd || !readBytes(cells, cell, field) || crc16Ccitt(field, mark.crc) != 0 ||
          cells.weakBetween(sync, cell + kIdBytes * kByteCells)) {
        continue;
      }
      id = {field[0], field[1], field[2], field[3]};
      cell += kIdBytes * kByteCells;
      idEnd = cell;
      waiting = true;
      continue;
    }
    if ((mark.mark != kDataMark && mark.mark != kDeletedMark) || !waiting || cell - idEnd > kDataMarkReach) {
      continue;
    }
    waiting = false;
    if (id.n > kLargestSizeCode) {
      continue;
    }
    const std::size_t size = std::size_t{128} << id.n;
    const std::span<std::uint8_t> field(data.data(), size + 2);
    if (!readBytes(cells, cell, field)) {
      continue;
    }
    cell += field.size() * kByteCells;
    const bool error =
        crc16Ccitt(field, mark.crc) != 0 || cells.weakBetween(mark.end - kByteCells * (fm ? 1 : 4), cell);
    if (!begun) {
      disk.beginTrack(index, 0, 0);
      begun = true;
    }
    if (!disk.addRecord(id, marksOf(mark.mark == kDeletedMark, error), data.data(), static_cast<int>(size))) {
      break;
    }
    ++yield.sectors;
    yield.clean += error ? 0 : 1;
  }
  if (begun) {
    disk.endTrack();
  }
  return yield;
}

}  // namespace

TrackYield decodeTrackCells(const TrackCells& cells, int index, DiskBuilder& disk) {
  const Cells all(cells);
  const TrackYield mfm = decodeCells(all, cells.syncEnd, false, index, disk);
  if (mfm.sectors > 0) {
    return mfm;
  }
  // FM at its own cell rate (an FM disk's bitstream), then at the MFM cell
  // rate (an FM track among MFM ones, and flux): each FM cell the OR of
  // two, at either phase.
  if (const TrackYield fm = decodeCells(all, cells.syncEnd, true, index, disk); fm.sectors > 0) {
    return fm;
  }
  for (std::size_t phase = 0; phase < 2; ++phase) {
    const std::size_t count = std::min((all.size() - std::min(all.size(), phase)) / 2, kFmRoom * 8);
    fmCells.fill(0);
    for (std::size_t k = 0; k < count; ++k) {
      const unsigned cell = all.at(phase + 2 * k) | all.at(phase + 2 * k + 1);
      fmCells[k >> 3] = static_cast<std::uint8_t>(fmCells[k >> 3] | (cell << (7 - (k & 7))));
    }
    const TrackCells half{std::span<const std::uint8_t>(fmCells.data(), (count + 7) / 8), count, cells.syncEnd / 2,
                          cells.weak};
    const TrackYield fm = decodeCells(Cells(half, phase, 2), half.syncEnd, true, index, disk);
    if (fm.sectors > 0) {
      return fm;
    }
  }
  return {};
}

std::uint16_t crc16Ccitt(std::span<const std::uint8_t> bytes, std::uint16_t crc) {
  const auto& [last, third, second, first] = kCrcTables;
  std::size_t at = 0;
  // The CRC so far is XORed into the next two bytes, highest byte first.
  for (; at + 4 <= bytes.size(); at += 4) {
    crc = static_cast<std::uint16_t>(first[(crc >> 8) ^ bytes[at]] ^ second[(crc & 0xFF) ^ bytes[at + 1]] ^
                                     third[bytes[at + 2]] ^ last[bytes[at + 3]]);
  }
  for (; at < bytes.size(); ++at) {
    crc = static_cast<std::uint16_t>((crc << 8) ^ last[((crc >> 8) ^ bytes[at]) & 0xFF]);
  }
  return crc;
}

}  // namespace d88
