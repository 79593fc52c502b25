// An SCP image (SuperCard Pro): the flux of each track as a drive read it,
// several revolutions of it, read track by track from the file; each
// revolution becomes a D88 disk of its own, a dump of the disk.
//
//   header, at 0:
//     0x00  3   "SCP"
//     0x03  1   version
//     0x04  1   disk type
//     0x05  1   revolutions of every track
//     0x06  1   first track
//     0x07  1   last track
//     0x08  1   flags (not read)
//     0x09  1   bits an interval (0: 16, the only width read)
//     0x0A  1   heads (not read: a track's index says its side)
//     0x0B  1   resolution: a tick is 25 ns * (1 + this)
//     0x0C  4   checksum: the sum of every byte from 0x10 to the end
//     0x10  4   per track, 168 of them: where its TRK header lies; 0: none
//   a track, at its offset:
//     0x00  3   "TRK"
//     0x03  1   its index: cylinder * 2 + head
//     0x04  12  per revolution: its time in ticks, its intervals, where
//               they lie from the TRK header
//   intervals: 2 bytes each, big-endian, in ticks; 0 means 65,536 ticks
//   and the next interval's on top.
//
// Multi-byte fields other than the intervals are little-endian.
#include <algorithm>
#include <array>
#include <numeric>
#include <string_view>

#include "flux_cells.h"
#include "image_formats.h"
#include "track_cells.h"

namespace d88 {

namespace {

constexpr std::string_view kTrackSignature = "TRK";
constexpr std::size_t kRevolutionsOffset = 0x05;
constexpr std::size_t kFirstTrackOffset = 0x06;
constexpr std::size_t kLastTrackOffset = 0x07;
constexpr std::size_t kCellWidthOffset = 0x09;
constexpr std::size_t kResolutionOffset = 0x0B;
constexpr std::size_t kChecksumOffset = 0x0C;
constexpr std::size_t kTableOffset = 0x10;
constexpr std::size_t kTableEntries = 168;
constexpr std::size_t kHeaderSize = kTableOffset + kTableEntries * 4;
constexpr std::size_t kTrackHeaderSize = 4;
constexpr std::size_t kTrackIndexOffset = 3;
constexpr std::size_t kRevolutionEntrySize = 12;
constexpr std::size_t kRevolutionCountOffset = 4;
constexpr std::size_t kRevolutionStartOffset = 8;
constexpr std::size_t kIntervalSize = 2;
constexpr std::uint32_t kTickNanoseconds = 25;
// A cell shorter than this is a 2HD disk's (1 us), longer a 2D disk's (2 us).
constexpr std::uint32_t kHighRateCell = 1500;
constexpr std::uint8_t kMedia2D = 0x00;
constexpr std::uint8_t kMedia2HD = 0x20;
// What of the file no track's reading sums is summed a stretch at a time
// after the tracks: memory as for a track's flux.
constexpr std::size_t kChecksumChunk = std::size_t{256} << 10;
// The most bytes between the parts of a track read with them, to be summed.
constexpr std::size_t kLargestGap = 256;
// The cells of the next revolution a revolution is decoded with: enough for
// a 1024-byte sector begun before the index.
constexpr std::size_t kRepeatedCells = std::size_t{2304} * 8;

struct Revolution {
  std::size_t at = 0;  // where its intervals lie in the flux room
  std::size_t count = 0;
};

bool startsWith(const std::uint8_t* bytes, std::string_view text) {
  return std::equal(text.begin(), text.end(), bytes, [](char c, std::uint8_t b) { return std::uint8_t(c) == b; });
}

// The revolutions' disks, each in a slice of the room, built track by track.
class Decoder {
 public:
  Decoder(platform::ImageFile& file, const ScpRooms& rooms) : file(file), rooms(rooms) {}

  ScpDecoded run();

 private:
  bool read(std::int64_t offset, std::uint8_t* dest, std::size_t size);
  bool checksumHolds(std::uint32_t expected);
  void freshDisks();
  bool readTrack(int index, std::uint32_t offset);
  [[nodiscard]] std::size_t gapBefore(std::int64_t start, std::size_t room) const;
  void decodeTrack(int index);
  void feed(CellClock& clock, const Revolution& revolution, std::size_t until) const;
  ScpDecoded finish(bool damaged);

  platform::ImageFile& file;
  const ScpRooms& rooms;
  platform::Error readError;
  int revolutions = 0;
  std::array<Revolution, kMaxRevolutions> taken{};
  std::array<DiskBuilder, kMaxRevolutions> disks{DiskBuilder({}), DiskBuilder({}), DiskBuilder({}), DiskBuilder({}),
                                                 DiskBuilder({})};
  std::uint8_t media = kMedia2D;
  bool mediaKnown = false;
  std::uint32_t tickNanoseconds = kTickNanoseconds;
  // The checksum of the bytes from kTableOffset up to `summedTo`, summed
  // as they are read where the reads follow each other.
  std::uint32_t sum = 0;
  std::int64_t summedTo = kTableOffset;
};

bool Decoder::read(std::int64_t offset, std::uint8_t* dest, std::size_t size) {
  if (readError) {
    return false;
  }
  const std::size_t got = file.readAt(offset, dest, size, readError);
  if (got < size && !readError) {
    readError = platform::readFault(platform::ReadFault::changed);
  }
  if (got == size && offset <= summedTo && summedTo < offset + std::int64_t(size)) {
    const std::uint32_t added = std::accumulate(dest + (summedTo - offset), dest + size, std::uint32_t{0});
    sum += added;
    summedTo = offset + std::int64_t(size);
  }
  return got == size;
}

// Sums the rest of the file, the bytes no read of a track summed: false
// where it cannot be read or the sum is not `expected`.
bool Decoder::checksumHolds(std::uint32_t expected) {
  const std::int64_t end = file.size();
  while (summedTo < end) {
    const auto size = static_cast<std::size_t>(
        std::min<std::int64_t>(end - summedTo, std::int64_t(std::min(rooms.flux.size(), kChecksumChunk))));
    if (size == 0 || !read(summedTo, rooms.flux.data(), size)) {
      return false;
    }
  }
  return sum == expected;
}

// Every revolution's disk empty, each in its slice of the room; the media
// not known yet.
void Decoder::freshDisks() {
  const std::size_t slice = rooms.disks.size() / std::size_t(std::max(revolutions, 1));
  for (int r = 0; r < std::max(revolutions, 1); ++r) {
    disks[std::size_t(r)] = DiskBuilder(rooms.disks.subspan(std::size_t(r) * slice, slice));
  }
  media = kMedia2D;
  mediaKnown = false;
}

// Feeds `revolution`'s intervals to `clock`, until it has `until` cells.
void Decoder::feed(CellClock& clock, const Revolution& revolution, std::size_t until) const {
  clock.intervals16(rooms.flux.subspan(revolution.at, revolution.count * kIntervalSize), until);
}

// Reads the flux of every revolution taken of the track at `offset` into
// the flux room; false when the image is damaged there.
bool Decoder::readTrack(int index, std::uint32_t offset) {
  std::array<std::uint8_t, kLargestGap + kTrackHeaderSize + kRevolutionEntrySize * kMaxRevolutions> bytesRead{};
  const std::size_t headerSize = kTrackHeaderSize + kRevolutionEntrySize * std::size_t(revolutions);
  const std::size_t headerGap = gapBefore(offset, kLargestGap);
  const std::uint8_t* header = bytesRead.data() + headerGap;
  if (std::int64_t{offset} + std::int64_t(headerSize) > file.size() ||
      !read(std::int64_t{offset} - std::int64_t(headerGap), bytesRead.data(), headerGap + headerSize) ||
      !startsWith(header, kTrackSignature) || header[kTrackIndexOffset] != index) {
    return false;
  }
  std::size_t used = 0;
  for (int r = 0; r < revolutions; ++r) {
    const std::uint8_t* entry = header + kTrackHeaderSize + std::size_t(r) * kRevolutionEntrySize;
    const std::uint32_t count = readLe32(entry + kRevolutionCountOffset);
    const std::int64_t start = std::int64_t{offset} + readLe32(entry + kRevolutionStartOffset);
    const std::uint64_t bytes = std::uint64_t{count} * kIntervalSize;
    if (start > file.size() || std::uint64_t(file.size() - start) < bytes || bytes > rooms.flux.size() - used) {
      return false;
    }
    const std::size_t gap = gapBefore(start, rooms.flux.size() - used - static_cast<std::size_t>(bytes));
    if (!read(start - std::int64_t(gap), rooms.flux.data() + used, gap + static_cast<std::size_t>(bytes))) {
      return false;
    }
    taken[std::size_t(r)] = {used + gap, count};
    used += gap + static_cast<std::size_t>(bytes);
  }
  return true;
}

// How many bytes before `start` to read with it, so that the reads follow
// each other and are summed as they come: the few a writer leaves between
// the parts of a track, where they fit in `room`.
std::size_t Decoder::gapBefore(std::int64_t start, std::size_t room) const {
  const std::int64_t gap = start - summedTo;
  return gap > 0 && gap <= std::int64_t{kLargestGap} && std::size_t(gap) <= room ? std::size_t(gap) : 0;
}

// Each revolution's cells, with the start of the next one after them (of
// the first after the last: the same stretch of the disk), decoded into
// its disk. The cell is measured once for the track, from its first
// revolution's flux.
void Decoder::decodeTrack(int index) {
  static CellMeasure measure;
  measure.clear();
  measure.add16(rooms.flux.subspan(taken[0].at, taken[0].count * kIntervalSize));
  const std::uint32_t cell = measure.cellTicks();
  if (cell == 0) {
    return;  // no flux of a format: an unformatted track
  }
  if (!mediaKnown) {
    mediaKnown = true;
    media = std::uint64_t{cell} * tickNanoseconds < kHighRateCell ? kMedia2HD : kMedia2D;
  }
  for (int r = 0; r < revolutions; ++r) {
    CellClock clock(rooms.cells, cell);
    feed(clock, taken[std::size_t(r)], rooms.cells.size() * 8);
    const std::size_t syncEnd = clock.cells();
    feed(clock, taken[std::size_t((r + 1) % revolutions)], syncEnd + kRepeatedCells);
    decodeTrackCells({clock.bits(), clock.cells(), syncEnd}, index, disks[std::size_t(r)]);
  }
}

// The disks back to back. Damage is the last revolution's: the disks
// before it end where it was found, with the tracks read, so that the
// reader finds each one where the one before ends.
ScpDecoded Decoder::finish(bool damaged) {
  if (damaged) {
    disks[std::size_t(std::max(revolutions, 1) - 1)].damaged();
  }
  ScpDecoded decoded;
  decoded.revolutions = std::max(revolutions, 1);
  const std::size_t slice = rooms.disks.size() / std::size_t(decoded.revolutions);
  for (int r = 0; r < decoded.revolutions; ++r) {
    const std::size_t size = disks[std::size_t(r)].finish(media);
    std::copy_n(rooms.disks.data() + std::size_t(r) * slice, size, rooms.disks.data() + decoded.bytes);
    decoded.bytes += size;
  }
  decoded.readError = readError;
  return decoded;
}

ScpDecoded Decoder::run() {
  std::array<std::uint8_t, kHeaderSize> header{};
  const bool whole = file.size() >= std::int64_t{kHeaderSize} && read(0, header.data(), header.size());
  revolutions = whole ? std::min<int>(header[kRevolutionsOffset], kMaxRevolutions) : 0;
  freshDisks();
  if (!whole || revolutions == 0 || header[kCellWidthOffset] != 0) {
    return finish(true);
  }
  // The tracks are decoded as they are read, and most of the file summed
  // with them; a checksum that fails (or a read that does) then takes
  // every track back, so that no sector of such an image is served.
  tickNanoseconds = kTickNanoseconds * (1U + header[kResolutionOffset]);
  const int last = std::min<int>(header[kLastTrackOffset], kTrackCount - 1);
  bool damaged = false;
  for (int index = header[kFirstTrackOffset]; index <= last && !damaged; ++index) {
    const std::uint32_t offset = readLe32(header.data() + kTableOffset + std::size_t(index) * 4);
    if (offset == 0) {
      continue;
    }
    damaged = !readTrack(index, offset);
    if (!damaged) {
      decodeTrack(index);
    }
  }
  if (!checksumHolds(readLe32(header.data() + kChecksumOffset))) {
    freshDisks();
    return finish(true);
  }
  return finish(damaged);
}

}  // namespace

ScpDecoded decodeScp(platform::ImageFile& file, const ScpRooms& rooms) { return Decoder(file, rooms).run(); }

}  // namespace d88
