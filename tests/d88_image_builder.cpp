// The D88 writer behind every test image.
#include "d88_image_builder.h"

#include <algorithm>
#include <fstream>
#include <numeric>
#include <random>
#include <stdexcept>

#include "d88_format.h"

namespace fixture {

namespace {

// Writes the low `width` bytes of `value`, lowest first, over bytes already in place: 0x0150 with
// width 2 stores 50 01 and drops whatever lies above. The buffer must already reach `offset +
// width`, since nothing here grows it.
void putLe(Bytes& bytes, std::size_t offset, std::uint32_t value, std::size_t width) {
  for (std::size_t i = 0; i < width; ++i) {
    bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
  }
}

// Settles the file order for both bytes() and trackOffset(), so that the offsets they report
// agree. Entries of storedOrder without a track are skipped and a repeated one counts once; the
// rest follow in the map's ascending order. With tracks 0-3 and storedOrder {3, 1, 3, 9} the
// result is 3, 1, 0, 2.
std::vector<int> layoutOrder(const Disk& disk) {
  std::vector<int> order;
  for (int t : disk.storedOrder) {
    if (disk.tracks.count(t) != 0 && std::find(order.begin(), order.end(), t) == order.end()) {
      order.push_back(t);
    }
  }
  for (const auto& [t, track] : disk.tracks) {
    if (std::find(order.begin(), order.end(), t) == order.end()) {
      order.push_back(t);
    }
  }
  return order;
}

// Appends each sector as a zero-filled header, its fields set one by one, followed by the data. A
// dataSize override changes what the header claims and nothing else: the bytes appended are still
// all of sector.data, which is how a header gets to disagree with its data.
void appendTrack(Bytes& out, const Track& track) {
  for (const Sector& sector : track.sectors) {
    Bytes header(d88::kSectorHeaderSize, 0);
    header[d88::kSectorCOffset] = sector.c;
    header[d88::kSectorHOffset] = sector.h;
    header[d88::kSectorROffset] = sector.r;
    header[d88::kSectorNOffset] = sector.n;
    putLe(header, d88::kRecordCountOffset,
          sector.recordCount.value_or(static_cast<std::uint16_t>(track.sectors.size())), 2);
    header[d88::kDeletedMarkOffset] = sector.deletedMark;
    header[d88::kStatusOffset] = sector.status;
    putLe(header, d88::kDataSizeOffset, sector.dataSize.value_or(static_cast<std::uint16_t>(sector.data.size())), 2);
    out.insert(out.end(), header.begin(), header.end());
    out.insert(out.end(), sector.data.begin(), sector.data.end());
  }
}

}  // namespace

// Casting the const away is sound because this overload is called on a Disk that is not const, so
// the sector found is not const either.
Sector* Disk::sector(int track, int r) { return const_cast<Sector*>(static_cast<const Disk&>(*this).sector(track, r)); }

const Sector* Disk::sector(int track, int r) const {
  auto found = tracks.find(track);
  if (found == tracks.end()) {
    return nullptr;
  }
  for (const Sector& s : found->second.sectors) {
    if (s.r == r) {
      return &s;
    }
  }
  return nullptr;
}

// Takes out the first sector with that R; a missing track throws too, from at(). The remaining
// sectors without a recordCount of their own get the smaller count when bytes() runs, so the track
// stays consistent.
void Disk::removeSector(int track, int r) {
  auto& sectors = tracks.at(track).sectors;
  const auto found = std::find_if(sectors.begin(), sectors.end(), [r](const Sector& s) { return s.r == r; });
  if (found == sectors.end()) {
    throw std::out_of_range("no such sector in the track");
  }
  sectors.erase(found);
}

// Adds up the real sizes of the tracks laid out before this one. Overrides in trackOffsets and
// dataSize play no part: the result is where the bytes lie, not what the headers say.
std::uint32_t Disk::trackOffset(int track) const {
  std::size_t offset = d88::kDiskHeaderSize;
  for (int t : layoutOrder(*this)) {
    if (t == track) {
      return static_cast<std::uint32_t>(offset);
    }
    for (const Sector& s : tracks.at(t).sectors) {
      offset += d88::kSectorHeaderSize + s.data.size();
    }
  }
  throw std::out_of_range("no such track in the disk");
}

// Skips the record headers and data in front of the sector, then its own header. A missing track
// has already thrown in trackOffset().
std::uint32_t Disk::dataOffset(int track, int r) const {
  std::uint32_t offset = trackOffset(track);
  for (const Sector& s : tracks.at(track).sectors) {
    if (s.r == r) {
      return offset + static_cast<std::uint32_t>(d88::kSectorHeaderSize);
    }
    offset += static_cast<std::uint32_t>(d88::kSectorHeaderSize + s.data.size());
  }
  throw std::out_of_range("no such sector in the track");
}

Bytes Disk::bytes() const {
  Bytes out(d88::kDiskHeaderSize, 0);
  // A name longer than the field is cut off, and a shorter one leaves the zeros the header was
  // filled with.
  std::copy_n(name.begin(), std::min(name.size(), d88::kDiskNameFieldSize), out.begin() + d88::kDiskNameOffset);
  out[d88::kWriteProtectOffset] = writeProtect;
  out[d88::kMediaTypeOffset] = mediaType;
  for (int t : layoutOrder(*this)) {
    // The table entry is taken before the track is appended, while out.size() is still the offset
    // of its first record. A track with an index outside the table is laid out all the same, but
    // gets no entry.
    if (t >= 0 && t < d88::kTrackCount) {
      putLe(out, d88::kTrackTableOffset + static_cast<std::size_t>(t) * d88::kTrackEntrySize,
            static_cast<std::uint32_t>(out.size()), 4);
    }
    appendTrack(out, tracks.at(t));
  }
  // Runs after the layout so that the overrides win over the computed entries. An override needs
  // no track behind it, which lets chain disks start many tracks within the records of track 0;
  // its index must be one the table has.
  for (const auto& [t, offset] : trackOffsets) {
    putLe(out, d88::kTrackTableOffset + static_cast<std::size_t>(t) * d88::kTrackEntrySize, offset, 4);
  }
  // Comes last because the real size is known only once the last track is in.
  putLe(out, d88::kDiskSizeOffset, sizeField.value_or(static_cast<std::uint32_t>(out.size())), 4);
  return out;
}

// Hashes seed, track, R and byte position into one value and keeps its low byte; the shifts bring
// the higher bits down into that byte. The arithmetic is unsigned, so overflow wraps and the same
// arguments give the same bytes on any platform.
Bytes sectorData(int seed, int track, int r, std::size_t size) {
  Bytes data(size);
  for (std::size_t i = 0; i < size; ++i) {
    std::uint32_t v = static_cast<std::uint32_t>(seed) * 0x9E3779B1u ^ static_cast<std::uint32_t>(track) * 0x85EBCA6Bu ^
                      static_cast<std::uint32_t>(r) * 0xC2B2AE35u ^ static_cast<std::uint32_t>(i) * 0x27D4EB2Fu;
    v ^= v >> 15;
    v *= 0x2C1B3C6Du;
    v ^= v >> 12;
    data[i] = static_cast<std::uint8_t>(v);
  }
  return data;
}

// Track index 5 becomes C 2, H 1. The two empty braces leave recordCount and dataSize unset, so
// the headers follow the sectors even after a test removes or changes some.
Disk fullDisk(int seed, int tracks) {
  Disk disk;
  for (int t = 0; t < tracks; ++t) {
    Track& track = disk.tracks[t];
    for (int r = 1; r <= 16; ++r) {
      track.sectors.push_back({static_cast<std::uint8_t>(t / 2),
                               static_cast<std::uint8_t>(t % 2),
                               static_cast<std::uint8_t>(r),
                               1,
                               sectorData(seed, t, r),
                               {},
                               {},
                               0,
                               0});
    }
  }
  return disk;
}

Disk signedDisk(std::uint8_t signature, int seed) {
  Disk disk = fullDisk(seed);
  disk.sector(2, 1)->data[0] = signature;
  return disk;
}

Disk blankDisk(int tracks) {
  Disk disk = fullDisk(0, tracks);
  for (auto& [t, track] : disk.tracks) {
    for (Sector& sector : track.sectors) {
      sector.data.assign(sector.data.size(), 0);
    }
  }
  return disk;
}

void shuffleSectors(Disk& disk, unsigned seed) {
  // mt19937's numbers are the same in every standard library, std::shuffle's
  // use of them is not: the swaps are spelled out, so that an order a test
  // writes down holds with libstdc++, libc++ and MSVC alike.
  std::mt19937 random(seed);
  for (auto& [t, track] : disk.tracks) {
    std::vector<Sector>& sectors = track.sectors;
    // Fisher-Yates from the back: place i - 1 swaps with one of the places 0 to i - 1. One
    // generator serves all the tracks in ascending order, so a track's order also depends on the
    // tracks before it.
    for (std::size_t i = sectors.size(); i > 1; --i) {
      std::swap(sectors[i - 1], sectors[random() % i]);
    }
  }
}

// Needs no adjusting of offsets, since each disk's table counts from that disk's own first byte.
Bytes image(const std::vector<Disk>& disks) {
  Bytes out;
  for (const Disk& disk : disks) {
    Bytes bytes = disk.bytes();
    out.insert(out.end(), bytes.begin(), bytes.end());
  }
  return out;
}

// 700 bytes from R 15 of track 5 give 256 bytes of R 15, 256 of R 16 and 188 of track 6, R 1. A
// length of 0 gives no pieces.
std::vector<RunPiece> runPieces(int track, int r, int length) {
  std::vector<RunPiece> pieces;
  for (int done = 0; done < length; done += 256) {
    pieces.push_back({track, r, std::min(256, length - done)});
    if (r == 16) {
      ++track;
      r = 1;
    } else {
      ++r;
    }
  }
  return pieces;
}

Bytes runBytes(const Disk& disk, int track, int r, int length) {
  Bytes out;
  for (const RunPiece& piece : runPieces(track, r, length)) {
    const Sector* sector = disk.sector(piece.track, piece.r);
    const auto size = static_cast<std::size_t>(piece.size);
    // The ID must also match the track's cylinder and head, and the size that counts is that of
    // the data held, not a dataSize override. Failing returns nothing at all rather than the part
    // gathered so far.
    if (sector == nullptr || sector->c != piece.track / 2 || sector->h != piece.track % 2 ||
        sector->data.size() < size) {
      return {};
    }
    out.insert(out.end(), sector->data.begin(), sector->data.begin() + static_cast<std::ptrdiff_t>(size));
  }
  return out;
}

// A walk ends at its i-th record (from 0) when that record's count is i + 1,
// and it starts only at a track's first record. So a count of 2 there and 1
// everywhere else ends none, wherever the walk began, as long as every
// track has at least 2 records: a walk that began on an earlier track is at
// least 2 records on when it reaches a track's first record.
constexpr std::uint16_t kFirstRecordCount = 2;
constexpr std::uint16_t kLaterRecordCount = 1;

// Tracks that do not exist yet are created by the map's operator[]. `k` runs on across the tracks,
// which keeps the junk IDs distinct for up to 65,536 records.
void putJunkRecords(Disk& disk, int records, int tracks) {
  int k = 0;
  for (int t = 0; t < tracks; ++t) {
    std::vector<Sector>& sectors = disk.tracks[t].sectors;
    // The first tracks take the remainder: 170 records over 80 tracks are 2 each, and 3 on tracks
    // 0 to 9.
    const int here = records / tracks + (t < records % tracks ? 1 : 0);
    std::vector<Sector> junk;
    for (int i = 0; i < here; ++i, ++k) {
      // R 0 and N 0: no sector of the set; C and H tell the records apart.
      junk.push_back({static_cast<std::uint8_t>(k >> 8), static_cast<std::uint8_t>(k), 0, 0, {}, {}, {}, 0, 0});
    }
    sectors.insert(sectors.begin(), junk.begin(), junk.end());
    // Checked after the insertion, so the sectors a track already had count towards the 2.
    if (sectors.size() < 2) {
      throw std::invalid_argument("a track of junk needs at least 2 records");
    }
    for (Sector& sector : sectors) {
      sector.recordCount = kLaterRecordCount;
    }
    sectors.front().recordCount = kFirstRecordCount;
  }
}

void disguiseHeaderAsRecord(Disk& disk) {
  static_assert(d88::kDiskNameOffset == 0 && d88::kSectorHeaderSize <= d88::kDiskNameFieldSize,
                "a record header fits in the name field, at the disk's first byte");
  Bytes record(d88::kSectorHeaderSize, 0);
  putLe(record, d88::kRecordCountOffset, kLaterRecordCount, 2);
  // The stored size makes a walk that reads the disk's first byte as a record land at
  // kDiskHeaderSize, where the first track laid out begins.
  putLe(record, d88::kDataSizeOffset, static_cast<std::uint32_t>(d88::kDiskHeaderSize - d88::kSectorHeaderSize), 2);
  disk.name.assign(record.begin(), record.end());
}

Disk endlessDisk(int records, int tracks) {
  Disk disk;
  putJunkRecords(disk, records, tracks);
  disguiseHeaderAsRecord(disk);
  return disk;
}

// The offsets are gathered before the records are moved into track 0. A place equal to the number
// of records is allowed and means the chain's end; a larger one throws from at(). Counts and sizes
// stay as the caller set them.
Disk chainOf(std::vector<Sector> records, const std::map<int, int>& starts) {
  std::vector<std::uint32_t> offsets;  // of each record, and of the chain's end
  std::uint32_t offset = d88::kDiskHeaderSize;
  for (const Sector& sector : records) {
    offsets.push_back(offset);
    offset += static_cast<std::uint32_t>(d88::kSectorHeaderSize + sector.data.size());
  }
  offsets.push_back(offset);
  Disk disk;
  disk.tracks[0].sectors = std::move(records);
  for (const auto& [track, place] : starts) {
    disk.trackOffsets[track] = offsets.at(static_cast<std::size_t>(place));
  }
  return disk;
}

Disk chainDisk(int records, ChainStarts starts, std::uint8_t signature, int tracks) {
  // 160 records over 80 tracks give a spacing of 2, so track 3 starts at record 6. Sharing is a
  // spacing of 0, which puts the start of all tracks at record 0.
  const int spacing = starts == ChainStarts::shared ? 0 : records / tracks;
  if (starts == ChainStarts::staggered && spacing < 2) {
    throw std::invalid_argument("staggered tracks need at least 2 records between their first ones");
  }
  Disk disk;
  std::vector<Sector>& chain = disk.tracks[0].sectors;
  for (int k = 0; k < records; ++k) {
    chain.push_back(
        {static_cast<std::uint8_t>(k >> 8), static_cast<std::uint8_t>(k), 0, 0, {}, kLaterRecordCount, {}, 0, 0});
  }
  // C 1, H 0 is track index 2, and the data is what fullDisk(0) holds there apart from the first
  // byte.
  Sector sector{1, 0, 1, 1, sectorData(0, 2, 1), kLaterRecordCount, {}, 0, 0};
  sector.data[0] = signature;
  chain.push_back(sector);
  // Laid out as track 0, which every other track begins in.
  for (int t = 0; t < tracks; ++t) {
    // The junk records carry no data, so record `first` lies exactly `first` sector headers into
    // the chain. Giving it the count 2 lets a walk that starts there go on, as does one coming
    // from an earlier start.
    const int first = t * spacing;
    chain.at(static_cast<std::size_t>(first)).recordCount = kFirstRecordCount;
    disk.trackOffsets[t] =
        static_cast<std::uint32_t>(d88::kDiskHeaderSize + static_cast<std::size_t>(first) * d88::kSectorHeaderSize);
  }
  return disk;
}

void writeFile(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    throw std::runtime_error("cannot write " + path.string());
  }
}

Bytes readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    throw std::runtime_error("cannot read " + path.string());
  }
  // One read of the whole file: byte iterators are slow in sanitizer builds,
  // and the truncation test reads thousands of files.
  Bytes bytes(static_cast<std::size_t>(std::filesystem::file_size(path)));
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A file that shrank between the size query and the read must not pass as a full one padded with
  // zeros.
  if (in.gcount() != static_cast<std::streamsize>(bytes.size())) {
    throw std::runtime_error("cannot read " + path.string());
  }
  return bytes;
}

}  // namespace fixture
