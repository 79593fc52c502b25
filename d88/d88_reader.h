// Sector-level read access to a D88 image file: finds the disks stored in
// it, makes one current and copies sectors named by track index and ID.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "d88_format.h"

namespace d88 {

// Every value read from the file is untrusted: positions are computed in
// 64 bits, every read is checked, and a walk ends where the file ends.
// Failures are results (false, or a count short of what was asked); the
// reader prints nothing. One instance holds one file position and is not
// to be shared between threads.
class D88Reader {
 public:
  D88Reader() = default;
  ~D88Reader();
  D88Reader(const D88Reader&) = delete;
  D88Reader& operator=(const D88Reader&) = delete;

  // Closes any file held before and forgets its disks; with a path, opens
  // it and finds the disks in it. False when the file cannot be opened or
  // read. With no path (nullptr) only closes, and returns true.
  bool open(const char* path);

  // Number of disks found by open, 0 to kMaxDisks.
  [[nodiscard]] int diskCount() const { return disksFound; }

  // Makes disk `index` current. On failure no disk is current and every
  // sector read fails until a later selectDisk succeeds.
  bool selectDisk(int index);

  // Sector numbers (R) of the first and last sector of every track: a run
  // of sectors steps from `last` to `first` on the next track index.
  void setSectorRange(int first, int last);

  // Copies the data of the first record with ID (c, h, r, n) on `track`
  // of the current disk: at most `max` bytes and at most its data size.
  // Returns the bytes copied; 0 when not found or nothing could be read.
  int readSector(int track, int c, int h, int r, int n, std::uint8_t* dest, int max);

  // Reads `length` bytes that start at sector (c, h, r, n) and go on over
  // the following sectors, each counted as its nominal size 128 << n.
  // Returns the bytes of the whole pieces read before the first piece that
  // could not be read whole: `length` when the run is complete.
  int readSectors(int track, int c, int h, int r, int n, std::uint8_t* dest, int length);

  // Lists the IDs (C, H, R, N; 4 bytes each) of `track`'s records in
  // stored order, as many whole IDs as fit in `max` bytes. Returns the
  // bytes written.
  int readSectorIds(int track, std::uint8_t* dest, int max);

  // The current disk's name: header bytes 0-15 up to the first NUL,
  // always NUL-terminated; empty when no disk is current.
  [[nodiscard]] const char* diskName() const { return name.data(); }

  // The current disk's media type byte, -1 when no disk is current.
  [[nodiscard]] int mediaType() const { return mediaTypeByte; }

  // The current disk's write-protect byte, -1 when no disk is current.
  [[nodiscard]] int writeProtect() const { return writeProtectByte; }

  // File offset of the current disk's header, -1 when no disk is current.
  [[nodiscard]] std::int64_t currentDiskOffset() const { return diskOffset; }

  // The current disk's size field as stored, 0 when no disk is current.
  [[nodiscard]] std::uint32_t currentDiskSize() const { return diskSize; }

  // The number of records `track` holds, walked as readSectorIds walks
  // them but without its room limit: a listing cut short can say how much
  // it left out. 0 for an absent or empty track.
  int countRecords(int track);

 private:
  void close();
  void clearCurrentDisk();
  bool seekTo(std::int64_t target);
  bool skip(std::uint16_t size) { return seekTo(position + size); }
  std::size_t readAtPosition(std::uint8_t* dest, std::size_t size);
  // Inline for the walks' many small reads that the window already holds.
  bool readExactly(std::uint8_t* dest, std::size_t size) {
    const std::int64_t offset = position - windowStart;
    if (offset >= 0 && static_cast<std::size_t>(offset) + size <= windowLength) {
      std::memcpy(dest, window.data() + offset, size);
      position += static_cast<std::int64_t>(size);
      return true;
    }
    return readAtPosition(dest, size) == size;
  }
  bool fillWindow();
  bool seekTrack(int track);

  std::FILE* file = nullptr;

  // Every readSector walks its track again from the first record, and the
  // C library's fseek re-seeks the descriptor on every call, even to a
  // place inside its own buffer: one system call for each record skipped,
  // 7514 for a three-disk set. So the reader keeps its own position and a
  // window of the file, which holds a whole track and its neighbours, and
  // goes to the file (unbuffered: this is its buffer) only for bytes
  // outside it.
  static constexpr std::size_t kWindowSize = std::size_t{32} * 1024;
  std::int64_t position = 0;  // where the next read starts
  std::int64_t windowStart = 0;
  std::size_t windowLength = 0;  // bytes of `window` that hold the file from windowStart
  std::array<std::uint8_t, kWindowSize> window;
  int disksFound = 0;
  int firstSector = 1;
  int lastSector = 16;
  std::array<std::int64_t, kMaxDisks> diskOffsets{};

  // The current disk.
  std::uint32_t diskSize = 0;
  std::int64_t diskOffset = -1;
  std::array<std::uint32_t, kTrackCount> trackOffsets{};
  int mediaTypeByte = -1;
  int writeProtectByte = -1;
  std::array<char, kDiskNameLength + 1> name{};
};

}  // namespace d88
