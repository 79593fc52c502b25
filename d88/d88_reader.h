// Sector-level read access to a D88 image file: finds the disks stored in
// it, makes one current and copies sectors named by track index and ID.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "d88_format.h"
#include "file_window.h"
#include "image_formats.h"
#include "sector_read.h"
#include "system_error.h"
#include "track_index.h"
#include "track_table.h"

namespace d88 {

// Where a sector lies: the track index and the ID sought there.
struct SectorPlace {
  int track = 0;
  SectorId id;
};

// One piece of a run of sectors: `size` bytes of the sector at `place`,
// copied to `offset` of the run's destination.
struct RunPiece {
  SectorPlace place;
  int offset = 0;
  int size = 0;
  SectorRead read;
};

// A disk header that the enumeration of an image's disks could not read:
// the disks before it are found, none behind it can be.
struct HeaderFailure {
  int disk = -1;            // its index: the number of disks found
  std::int64_t offset = 0;  // where it lies in the file
  platform::Error error;    // why it could not be read

  explicit operator bool() const { return static_cast<bool>(error); }
};

// Every value read from the file is untrusted: positions are 64-bit, every
// read is checked, and no walk or copy reaches past the current disk's end.
// Each track of the current disk is walked once, at its first read, and
// its records kept in an index that every later read of it consults (see
// TrackIndex); past what the index holds, a walk keeps where each track's
// own sectors lie, by its C, H and the sector range. The results are
// exactly those of a walk for each read.
// A disk ends at its offset plus its size field, unless that field is below
// a header's size or runs past the end of the file: then the disk ends with
// the file, and a record cut off there is cut off by the image's end. (A
// disk whose size field is below a header's size holds no track, since every
// track offset lies past it; it is the last disk of its file.) Failures are
// results (false, or a count short of what was asked); the reader prints
// nothing. One instance holds one file position and is not to be shared
// between threads. It is large (a window of the file, the index), and
// neither is set up before a disk is read: a program keeps one in static
// storage, where the parts it does not use cost no memory.
class D88Reader {
 public:
  D88Reader() = default;
  D88Reader(const D88Reader&) = delete;
  D88Reader& operator=(const D88Reader&) = delete;

  // Closes any file held before and forgets its disks; with a path (UTF-8
  // on every system), opens it and finds the disks in it. False when the
  // file cannot be opened or is no regular file (a pipe, a device):
  // openError() tells why. A disk header that cannot be read ends the
  // disks found there (headerFailure()). With no path (nullptr) only
  // closes, and returns true.
  bool open(const char* path);

  // Why the last open failed.
  [[nodiscard]] platform::Error openError() const { return openFailure; }

  // The header at which the last open stopped finding disks because it
  // could not be read; none (false) when the disks ended otherwise.
  [[nodiscard]] const HeaderFailure& headerFailure() const { return unreadHeader; }

  // None while the image is as it was when it was opened, so that what was
  // read of it is of one image; see platform::ImageFile::checkUnchanged.
  [[nodiscard]] platform::Error checkUnchanged() { return window.file().checkUnchanged(); }

  // The failure of a read of the image in the last selectDisk or sector
  // read; none when the image could be read.
  [[nodiscard]] platform::Error readError() const { return window.failure(); }

  // Number of disks found by open, 0 to kMaxDisks.
  [[nodiscard]] int diskCount() const { return disksFound; }

  // Bytes in the open file; of an image of another format than D88, bytes
  // of the D88 disk it was decoded into, which every offset counts in.
  [[nodiscard]] std::int64_t fileSize() const { return window.sourceSize(); }

  // The format of the open image, told by its content (see formatOf).
  [[nodiscard]] ImageFormat format() const { return imageFormat; }

  // Makes disk `index` current. On failure no disk is current and every
  // sector read fails until a later selectDisk succeeds; for an index
  // below diskCount() readError() then tells why its header could not be
  // read.
  bool selectDisk(int index);

  // File offset of disk `index` as open found it; -1 for no such disk.
  [[nodiscard]] std::int64_t diskOffsetOf(int index) const;

  // Where the last disk open found ends in the file (see the class
  // comment); 0 when it found none.
  [[nodiscard]] std::int64_t disksEnd() const { return lastDiskEnd; }

  // Sector numbers (R) of the first and last sector of every track: a run
  // of sectors steps from `last` to `first` on the next track index, and a
  // walk past what the index holds keeps the sectors of this range.
  void setSectorRange(int first, int last) { tracks.setSectorRange({first, last}); }

  // The index of the walks holds at most `records` records: for the tests
  // and fuzz targets, so that small images take the paths of long walks.
  void limitIndex(int records) { tracks.limitIndex(records); }

  // The tracks (of whichever disk is current) that the next reads want:
  // then a read that goes to the file fetches the wanted tracks around the
  // one it needs, as they lie in the file, and of the others only short
  // stretches between them, and selectDisk reads a header alone. Every
  // byte fetched is copied, and an unwanted track costs as much as a
  // wanted one. Until it is called for the open file, each fetch fills the
  // whole window. What the reads find is the same either way.
  void readAhead(const TrackSet& wanted) { window.readAhead(wanted, table, tracks.walks()); }

  // Copies the data of the first record with ID `id` on `track` of the
  // current disk: at most `max` bytes and at most its data size. Returns
  // the bytes copied; 0 when not found or nothing could be read.
  int readSector(int track, SectorId id, std::uint8_t* dest, int max) {
    return readSectorRecord(track, id, dest, max).bytes;
  }

  // readSector, with what the record says of itself and why it fell short.
  SectorRead readSectorRecord(int track, SectorId id, std::uint8_t* dest, int max);

  // Reads `length` bytes that start at sector `first` of `track` and go on
  // over the following sectors, each counted as its nominal size 128 << N.
  // Returns the bytes of the whole pieces read before the first piece that
  // could not be read whole: `length` when the run is complete.
  int readSectors(int track, SectorId first, std::uint8_t* dest, int length) {
    return readSectors(track, first, dest, length,
                       [](const RunPiece& piece) { return piece.read.bytes == piece.size; });
  }

  // The same run, handing every piece to `visit` as it is read; the run
  // goes on while visit returns true. Returns what the run without `visit`
  // returns.
  template <class Visit>
  int readSectors(int track, SectorId first, std::uint8_t* dest, int length, Visit&& visit);

  // Lists the IDs (C, H, R, N; 4 bytes each) of `track`'s records in
  // stored order, as many whole IDs as fit in `max` bytes. Returns the
  // bytes written.
  int readSectorIds(int track, std::uint8_t* dest, int max);

  // Walks all of `track`'s records: how many there are and how the walk
  // ended.
  TrackWalk walkRecords(int track);

  // The current disk's name: header bytes 0-15 up to the first NUL,
  // always NUL-terminated; empty when no disk is current.
  [[nodiscard]] const char* diskName() const { return name.data(); }

  // The current disk's media type byte, -1 when no disk is current.
  [[nodiscard]] int mediaType() const { return mediaTypeByte; }

  // The current disk's write-protect byte, -1 when no disk is current.
  [[nodiscard]] int writeProtect() const { return writeProtectByte; }

  // File offset of the current disk's header, -1 when no disk is current.
  [[nodiscard]] std::int64_t currentDiskOffset() const { return table.diskOffset(); }

  // The current disk's size field as stored, 0 when no disk is current.
  [[nodiscard]] std::uint32_t currentDiskSize() const { return table.diskSize(); }

  // Where the current disk's bytes end in the file (see the class comment).
  [[nodiscard]] std::int64_t currentDiskEnd() const { return extent.end; }

  // How many bytes of the current disk, by its size field, lie past the end
  // of the file: 0 unless the image is cut off inside the disk.
  [[nodiscard]] std::int64_t currentDiskMissing() const { return extent.missing; }

  // The current disk's track table entry for `track`; 0 when absent or
  // outside the table.
  [[nodiscard]] std::uint32_t trackOffset(int track) const { return table.offsetOf(track); }

 private:
  // Where a disk's bytes end, by the one rule of the class comment.
  struct DiskExtent {
    std::int64_t end = 0;       // no read reaches this offset
    std::int64_t missing = 0;   // bytes the size field claims past the end of the file
    bool endsWithFile = false;  // the end is the file's, not the size field's
  };
  static DiskExtent extentOf(std::int64_t offset, std::uint32_t sizeField, std::int64_t fileBytes);

  void close();
  void clearCurrentDisk();
  void setExtent(const DiskExtent& disk);

  // The file, read through a window that holds the tracks around the one
  // read.
  FileWindow window;
  platform::Error openFailure;
  HeaderFailure unreadHeader;
  ImageFormat imageFormat = ImageFormat::d88;
  int disksFound = 0;
  std::array<std::int64_t, kMaxDisks> diskOffsets{};
  std::int64_t lastDiskEnd = 0;

  // The current disk.
  DiskExtent extent;
  int mediaTypeByte = -1;
  int writeProtectByte = -1;
  std::array<char, kDiskNameLength + 1> name{};
  // Where its tracks lie, and what their walks found.
  TrackTable table;
  TrackIndex tracks{window, table};
};

template <class Visit>
int D88Reader::readSectors(int track, SectorId first, std::uint8_t* dest, int length, Visit&& visit) {
  // Size codes beyond 23 name sectors larger than any run, so the only
  // piece is the whole length; a negative one matches no record.
  const std::int64_t nominal = first.n >= 0 && first.n < 24 ? std::int64_t{128} << first.n : std::int64_t{1} << 31;
  const SectorRange sectors = tracks.sectorRange();
  int total = 0;
  bool whole = true;
  SectorPlace at{track, first};
  for (int offset = 0; offset < length;) {
    const int size = static_cast<int>(std::min<std::int64_t>(nominal, length - offset));
    const RunPiece piece{at, offset, size, readSectorRecord(at.track, at.id, dest + offset, size)};
    whole = whole && piece.read.bytes == piece.size;
    total += whole ? piece.size : 0;
    offset += piece.size;
    // Past the last track, or with C or R beyond any value a record holds,
    // no later piece can be read either; ending there keeps the steps
    // below from overflowing.
    if (!visit(piece) || at.track >= kTrackCount || at.id.c > 0xFF || (at.id.r > 0xFF && at.id.r > sectors.last)) {
      break;
    }
    if (at.id.r == sectors.last) {
      ++at.track;
      if (at.id.h == 0) {
        at.id.h = 1;
      } else {
        at.id.h = 0;
        ++at.id.c;
      }
      at.id.r = sectors.first;
    } else {
      ++at.id.r;
    }
  }
  return total;
}

}  // namespace d88
