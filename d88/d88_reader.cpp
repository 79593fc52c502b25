// D88Reader: disk enumeration, where a disk ends, track lookup and the one
// record walk that every sector read goes through.
#include "d88_reader.h"

namespace d88 {

namespace {

bool idMatches(const std::uint8_t* header, SectorId id) {
  // A wanted value outside 0-255 matches no record.
  return sectorIdAt(header) == id;
}

}  // namespace

void D88Reader::close() {
  file.close();
  readFailure = {};
  position = 0;
  windowLength = 0;
  disksFound = 0;
  diskOffsets.fill(0);
  unreadHeader = {};
  clearCurrentDisk();
}

void D88Reader::clearCurrentDisk() {
  diskOffset = -1;
  diskSize = 0;
  extent = {};
  trackOffsets.fill(0);
  mediaTypeByte = -1;
  writeProtectByte = -1;
  name.fill('\0');
}

D88Reader::DiskExtent D88Reader::extentOf(std::int64_t offset, std::uint32_t sizeField, std::int64_t fileBytes) {
  const std::int64_t bySize = offset + sizeField;
  if (sizeField >= kDiskHeaderSize && bySize <= fileBytes) {
    return {bySize, 0, false};
  }
  // A size field below a header's size says nothing of where the disk ends;
  // one past the end of the file is cut off by it.
  return {fileBytes, sizeField >= kDiskHeaderSize ? bySize - fileBytes : 0, true};
}

SectorFault D88Reader::endFault() const {
  if (readFailure) {
    return SectorFault::readError;
  }
  return extent.endsWithFile ? SectorFault::imageEnded : SectorFault::diskEnded;
}

bool D88Reader::seekTo(std::int64_t target) {
  if (target < 0) {
    return false;
  }
  position = target;
  return true;
}

bool D88Reader::fillWindow() {
  windowStart = position;
  windowLength = file.readAt(position, window.data(), window.size(), readFailure);
  if (readFailure) {
    windowLength = 0;
  }
  return windowLength > 0;
}

std::size_t D88Reader::readDirect(std::uint8_t* dest, std::size_t size) {
  platform::Error error;
  const std::size_t got = file.readAt(position, dest, size, error);
  // What failed before may have lain in the window's other bytes.
  readFailure = error;
  position += static_cast<std::int64_t>(got);
  return got;
}

std::size_t D88Reader::readAtPosition(std::uint8_t* dest, std::size_t size) {
  if (position >= extent.end) {
    return 0;
  }
  size = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(size), extent.end - position));
  std::size_t copied = 0;
  while (copied < size) {
    if (position < windowStart || position - windowStart >= static_cast<std::int64_t>(windowLength)) {
      if (!fillWindow()) {
        // A failing stretch of the file spoils the whole window; the bytes
        // wanted may still be readable on their own.
        if (readFailure) {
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
  openFailure = {};
  if (path == nullptr) {
    return true;
  }
  openFailure = file.open(path);
  if (openFailure) {
    return false;
  }
  // The headers lie a disk apart, so they are read straight from the file:
  // filling the window for each would copy all of it to use 688 bytes. Only
  // a header that lies whole within the file as it was opened is read, so
  // a file that holds more than its size says shows no disk made of bytes
  // that were never there.
  std::array<std::uint8_t, kDiskHeaderSize> header{};
  std::int64_t diskStart = 0;
  while (disksFound < kMaxDisks && diskStart + std::int64_t{kDiskHeaderSize} <= file.size()) {
    platform::Error error;
    if (file.readAt(diskStart, header.data(), header.size(), error) != header.size()) {
      // A failing drive ends the disks here; those before it are good. A
      // header that falls short of the size noted at open was cut off
      // since: the file changed.
      unreadHeader = {disksFound, diskStart, error ? error : platform::readFault(platform::ReadFault::changed)};
      break;
    }
    diskOffsets[static_cast<std::size_t>(disksFound++)] = diskStart;
    const std::uint32_t sizeField = readLe32(header.data() + kDiskSizeOffset);
    // A size that does not even cover its own header leaves the start of
    // the next disk unknown: nothing after this disk can be trusted.
    if (sizeField < kDiskHeaderSize) {
      break;
    }
    diskStart += sizeField;
  }
  return true;
}

bool D88Reader::selectDisk(int index) {
  if (!file.isOpen()) {
    return false;
  }
  clearCurrentDisk();
  if (index < 0 || index >= disksFound) {
    return false;
  }
  const std::int64_t offset = diskOffsets[static_cast<std::size_t>(index)];
  std::array<std::uint8_t, kDiskHeaderSize> header{};
  readFailure = {};
  extent = extentOf(offset, 0, file.size());  // until the header says where the disk ends
  if (!seekTo(offset) || !readExactly(header.data(), header.size())) {
    // Open read this header whole: if it no longer can be, the file is
    // shorter than it was.
    if (!readFailure) {
      readFailure = platform::readFault(platform::ReadFault::changed);
    }
    extent = {};
    return false;
  }
  for (std::size_t t = 0; t < trackOffsets.size(); ++t) {
    trackOffsets[t] = readLe32(header.data() + kTrackTableOffset + t * kTrackEntrySize);
  }
  diskOffset = offset;
  diskSize = readLe32(header.data() + kDiskSizeOffset);
  extent = extentOf(offset, diskSize, file.size());
  mediaTypeByte = header[kMediaTypeOffset];
  writeProtectByte = header[kWriteProtectOffset];
  const auto* nameBytes = header.data() + kDiskNameOffset;
  const auto* nameEnd = std::find(nameBytes, nameBytes + kDiskNameLength, std::uint8_t{0});
  std::copy(nameBytes, nameEnd, name.begin());
  return true;
}

std::int64_t D88Reader::diskOffsetOf(int index) const {
  return index >= 0 && index < disksFound ? diskOffsets[static_cast<std::size_t>(index)] : -1;
}

std::uint32_t D88Reader::trackOffset(int track) const {
  return track >= 0 && track < kTrackCount ? trackOffsets[static_cast<std::size_t>(track)] : 0;
}

void D88Reader::setSectorRange(int first, int last) {
  firstSector = first;
  lastSector = last;
}

SectorFault D88Reader::seekTrack(int track) {
  if (!file.isOpen() || diskOffset < 0 || track < 0 || track >= kTrackCount) {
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

SectorRead D88Reader::readSectorRecord(int track, SectorId id, std::uint8_t* dest, int max) {
  SectorRead result;
  readFailure = {};
  result.fault = seekTrack(track);
  if (result.fault != SectorFault::none) {
    return result;
  }
  const WalkEnd end = walkTrack([&](const std::uint8_t* header) {
    if (!idMatches(header, id)) {
      return false;
    }
    result.dataSize = readLe16(header + kDataSizeOffset);
    result.deletedMark = header[kDeletedMarkOffset];
    result.status = header[kStatusOffset];
    return true;
  });
  if (!end.stopped) {
    // A walk that reached the end the disk's size field gives has seen all
    // of the disk; one cut off by the image's end may have missed the
    // sector there.
    result.fault = end.end == SectorFault::none || end.end == SectorFault::diskEnded ? SectorFault::notFound : end.end;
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
  readFailure = {};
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

}  // namespace d88
