// D88Reader: disk enumeration, track lookup and the one record walk that
// every sector read goes through.
#include "d88_reader.h"

#include <cerrno>
#include <climits>
#include <cstring>

#include "file_open.h"

namespace d88 {

namespace {

bool idMatches(const std::uint8_t* header, int c, int h, int r, int n) {
  // A wanted value outside 0-255 matches no record.
  return header[kSectorCOffset] == c && header[kSectorHOffset] == h && header[kSectorROffset] == r &&
         header[kSectorNOffset] == n;
}

// The errno of a read that just failed; EIO when the library set none.
int readErrno() { return errno != 0 ? errno : EIO; }

}  // namespace

D88Reader::~D88Reader() { close(); }

void D88Reader::close() {
  if (file != nullptr) {
    std::fclose(file);
    file = nullptr;
  }
  fileBytes = 0;
  readFailure = 0;
  position = 0;
  windowLength = 0;
  disksFound = 0;
  diskOffsets.fill(0);
  clearCurrentDisk();
}

void D88Reader::clearCurrentDisk() {
  diskOffset = -1;
  diskSize = 0;
  diskEnd = 0;
  trackOffsets.fill(0);
  mediaTypeByte = -1;
  writeProtectByte = -1;
  name.fill('\0');
}

bool D88Reader::seekTo(std::int64_t target) {
  if (target < 0 || target > LONG_MAX) {
    return false;
  }
  position = target;
  return true;
}

bool D88Reader::fillWindow() {
  windowLength = 0;
  if (position > LONG_MAX || std::fseek(file, static_cast<long>(position), SEEK_SET) != 0) {
    return false;
  }
  windowStart = position;
  errno = 0;
  windowLength = std::fread(window.data(), 1, window.size(), file);
  if (std::ferror(file) != 0) {
    readFailure = readErrno();
    std::clearerr(file);
    windowLength = 0;
  }
  return windowLength > 0;
}

std::size_t D88Reader::readDirect(std::uint8_t* dest, std::size_t size) {
  if (position > LONG_MAX || std::fseek(file, static_cast<long>(position), SEEK_SET) != 0) {
    return 0;
  }
  errno = 0;
  const std::size_t got = std::fread(dest, 1, size, file);
  if (std::ferror(file) != 0) {
    readFailure = readErrno();
    std::clearerr(file);
  } else {
    readFailure = 0;  // what failed lay in the window's other bytes
  }
  position += static_cast<std::int64_t>(got);
  return got;
}

std::size_t D88Reader::readAtPosition(std::uint8_t* dest, std::size_t size) {
  if (position >= diskEnd) {
    return 0;
  }
  size = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(size), diskEnd - position));
  std::size_t copied = 0;
  while (copied < size) {
    if (position < windowStart || position - windowStart >= static_cast<std::int64_t>(windowLength)) {
      if (!fillWindow()) {
        // A failing stretch of the file spoils the whole window; the bytes
        // wanted may still be readable on their own.
        if (readFailure != 0) {
          copied += readDirect(dest + copied, size - copied);
        }
        break;  // the file ends here, or cannot be read
      }
    }
    const auto offset = static_cast<std::size_t>(position - windowStart);
    const std::size_t piece = std::min(size - copied, windowLength - offset);
    std::memcpy(dest + copied, window.data() + offset, piece);
    copied += piece;
    position += static_cast<std::int64_t>(piece);
  }
  return copied;
}

bool D88Reader::open(const char* path) {
  close();
  openFailure = 0;
  if (path == nullptr) {
    return true;
  }
  errno = 0;
  file = openForReading(path);
  if (file == nullptr) {
    openFailure = errno != 0 ? errno : ENOENT;
    return false;
  }
  std::setvbuf(file, nullptr, _IONBF, 0);
  // Every read seeks, so a pipe cannot serve; refusing it here keeps it
  // from looking like an empty image.
  errno = 0;
  const long size = std::fseek(file, 0, SEEK_END) == 0 ? std::ftell(file) : -1L;
  if (size < 0) {
    openFailure = errno != 0 ? errno : ESPIPE;
    close();
    return false;
  }
  fileBytes = size;
  std::array<std::uint8_t, kDiskHeaderSize> header{};
  // The headers lie a disk apart, so they are read straight from the file:
  // filling the window for each would copy 32 KiB to use 688 bytes.
  std::int64_t diskStart = 0;
  errno = 0;
  while (disksFound < kMaxDisks && diskStart <= LONG_MAX &&
         std::fseek(file, static_cast<long>(diskStart), SEEK_SET) == 0 &&
         std::fread(header.data(), 1, header.size(), file) == header.size()) {
    diskOffsets[static_cast<std::size_t>(disksFound++)] = diskStart;
    const std::uint32_t sizeField = readLe32(header.data() + kDiskSizeOffset);
    // A size that does not even cover its own header leaves the start of
    // the next disk unknown: nothing after this disk can be trusted.
    if (sizeField < kDiskHeaderSize) {
      break;
    }
    diskStart += sizeField;
  }
  // A read error (a directory, a failing drive) is not an empty image.
  if (std::ferror(file) != 0) {
    openFailure = readErrno();
    close();
    return false;
  }
  return true;
}

bool D88Reader::selectDisk(int index) {
  if (file == nullptr) {
    return false;
  }
  clearCurrentDisk();
  if (index < 0 || index >= disksFound) {
    return false;
  }
  const std::int64_t offset = diskOffsets[static_cast<std::size_t>(index)];
  std::array<std::uint8_t, kDiskHeaderSize> header{};
  readFailure = 0;
  diskEnd = fileBytes;  // until the header says where the disk ends
  if (!seekTo(offset) || !readExactly(header.data(), header.size())) {
    diskEnd = 0;
    return false;
  }
  for (std::size_t t = 0; t < trackOffsets.size(); ++t) {
    trackOffsets[t] = readLe32(header.data() + kTrackTableOffset + t * kTrackEntrySize);
  }
  diskOffset = offset;
  diskSize = readLe32(header.data() + kDiskSizeOffset);
  if (diskSize >= kDiskHeaderSize && offset + diskSize <= fileBytes) {
    diskEnd = offset + diskSize;
  }
  mediaTypeByte = header[kMediaTypeOffset];
  writeProtectByte = header[kWriteProtectOffset];
  const auto* nameBytes = header.data() + kDiskNameOffset;
  const auto* nameEnd = std::find(nameBytes, nameBytes + kDiskNameLength, std::uint8_t{0});
  std::copy(nameBytes, nameEnd, name.begin());
  return true;
}

std::int64_t D88Reader::currentDiskMissing() const {
  if (diskOffset < 0 || diskSize < kDiskHeaderSize) {
    return 0;
  }
  return std::max<std::int64_t>(0, diskOffset + diskSize - fileBytes);
}

std::uint32_t D88Reader::trackOffset(int track) const {
  return track >= 0 && track < kTrackCount ? trackOffsets[static_cast<std::size_t>(track)] : 0;
}

void D88Reader::setSectorRange(int first, int last) {
  firstSector = first;
  lastSector = last;
}

SectorFault D88Reader::seekTrack(int track) {
  if (file == nullptr || diskOffset < 0 || track < 0 || track >= kTrackCount) {
    return SectorFault::noTrack;
  }
  const std::uint32_t offset = trackOffsets[static_cast<std::size_t>(track)];
  if (offset == 0) {
    return SectorFault::trackAbsent;
  }
  if (offset > diskSize || !seekTo(diskOffset + offset)) {
    return SectorFault::trackBeyondDisk;
  }
  return SectorFault::none;
}

SectorFault D88Reader::endFault() const {
  return readFailure != 0       ? SectorFault::readError
         : diskEnd == fileBytes ? SectorFault::imageEnded
                                : SectorFault::diskEnded;
}

// The walk of a track's records, for every read: from the track's first
// record, each 16-byte header is handed to `visit` (which returns true to
// stop), then its data is skipped. The record count is read again from
// every header, so with counts that disagree the walk goes on through
// whatever records follow; it ends at the count, or where a whole header
// no longer fits before the disk's end. Each step moves at least 16 bytes
// on, so no walk is endless, and none reads another disk's records.
template <class Visit>
D88Reader::WalkEnd D88Reader::walkTrack(Visit&& visit) {
  std::array<std::uint8_t, kSectorHeaderSize> header{};
  for (std::int64_t i = 0;; ++i) {
    if (!readExactly(header.data(), header.size())) {
      return readFailure != 0 ? WalkEnd::readError : WalkEnd::bound;
    }
    const std::uint16_t recordCount = readLe16(header.data() + kRecordCountOffset);
    if (recordCount == 0) {
      return WalkEnd::trackEnd;
    }
    if (visit(static_cast<const std::uint8_t*>(header.data()))) {
      return WalkEnd::stopped;
    }
    if (i == recordCount - 1) {
      return WalkEnd::trackEnd;
    }
    if (!skip(readLe16(header.data() + kDataSizeOffset))) {
      return WalkEnd::bound;
    }
  }
}

SectorRead D88Reader::readSectorRecord(int track, int c, int h, int r, int n, std::uint8_t* dest, int max) {
  SectorRead result;
  readFailure = 0;
  result.fault = seekTrack(track);
  if (result.fault != SectorFault::none) {
    return result;
  }
  bool found = false;
  const WalkEnd end = walkTrack([&](const std::uint8_t* header) {
    found = idMatches(header, c, h, r, n);
    if (found) {
      result.dataSize = readLe16(header + kDataSizeOffset);
      result.deletedMark = header[kDeletedMarkOffset];
      result.status = header[kStatusOffset];
    }
    return found;
  });
  if (!found) {
    // A walk cut off by the end of a disk the image does not hold whole
    // may have missed the sector there.
    result.fault = end == WalkEnd::readError                           ? SectorFault::readError
                   : end == WalkEnd::bound && currentDiskMissing() > 0 ? SectorFault::imageEnded
                                                                       : SectorFault::notFound;
    result.error = readFailure;
    return result;
  }
  // Data may be shorter or longer than the size code says; a disk cut off
  // inside the data yields only the bytes that are there.
  const auto wanted = static_cast<std::size_t>(std::clamp(max, 0, int{result.dataSize}));
  result.bytes = static_cast<int>(readAtPosition(dest, wanted));
  if (static_cast<std::size_t>(result.bytes) < wanted) {
    result.fault = endFault();
  } else {
    result.fault = result.dataSize < max ? SectorFault::shortData : SectorFault::none;
  }
  result.error = readFailure;
  return result;
}

int D88Reader::readSectorIds(int track, std::uint8_t* dest, int max) {
  readFailure = 0;
  if (max < static_cast<int>(kSectorIdSize) || seekTrack(track) != SectorFault::none) {
    return 0;
  }
  int count = 0;
  walkTrack([&](const std::uint8_t* header) {
    std::memcpy(dest + count, header + kSectorCOffset, kSectorIdSize);
    count += static_cast<int>(kSectorIdSize);
    return max - count < static_cast<int>(kSectorIdSize);
  });
  return count;
}

TrackWalk D88Reader::walkRecords(int track) {
  TrackWalk result;
  readFailure = 0;
  result.end = seekTrack(track);
  if (result.end != SectorFault::none) {
    return result;
  }
  const WalkEnd end = walkTrack([&result](const std::uint8_t*) {
    ++result.records;
    return false;
  });
  result.end = end == WalkEnd::trackEnd    ? SectorFault::none
               : end == WalkEnd::readError ? SectorFault::readError
               : currentDiskMissing() > 0  ? SectorFault::imageEnded
                                           : SectorFault::diskEnded;
  result.error = readFailure;
  return result;
}

}  // namespace d88
