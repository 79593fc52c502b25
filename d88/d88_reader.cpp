// D88Reader: disk enumeration, track lookup and the record walks.
#include "d88_reader.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace d88 {

namespace {

bool idMatches(const std::uint8_t* header, int c, int h, int r, int n) {
  // A wanted value outside 0-255 matches no record.
  return header[kSectorCOffset] == c && header[kSectorHOffset] == h && header[kSectorROffset] == r &&
         header[kSectorNOffset] == n;
}

}  // namespace

D88Reader::~D88Reader() { close(); }

void D88Reader::close() {
  if (file != nullptr) {
    std::fclose(file);
    file = nullptr;
  }
  position = 0;
  windowLength = 0;
  disksFound = 0;
  diskOffsets.fill(0);
  clearCurrentDisk();
}

void D88Reader::clearCurrentDisk() {
  diskOffset = -1;
  diskSize = 0;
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
  windowLength = std::fread(window.data(), 1, window.size(), file);
  return windowLength > 0;
}

std::size_t D88Reader::readAtPosition(std::uint8_t* dest, std::size_t size) {
  std::size_t copied = 0;
  while (copied < size) {
    if ((position < windowStart || position - windowStart >= static_cast<std::int64_t>(windowLength)) &&
        !fillWindow()) {
      break;  // the file ends here, or cannot be read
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
  if (path == nullptr) {
    return true;
  }
  file = std::fopen(path, "rb");
  if (file == nullptr) {
    return false;
  }
  std::setvbuf(file, nullptr, _IONBF, 0);
  std::array<std::uint8_t, kDiskHeaderSize> header{};
  // The headers lie a disk apart, so they are read straight from the file:
  // filling the window for each would copy 32 KiB to use 688 bytes.
  std::int64_t diskStart = 0;
  while (disksFound < kMaxDisks && diskStart <= LONG_MAX &&
         std::fseek(file, static_cast<long>(diskStart), SEEK_SET) == 0 &&
         std::fread(header.data(), 1, header.size(), file) == header.size()) {
    diskOffsets[static_cast<std::size_t>(disksFound++)] = diskStart;
    const std::uint32_t size = readLe32(header.data() + kDiskSizeOffset);
    // A size that does not even cover its own header leaves the start of
    // the next disk unknown: nothing after this disk can be trusted.
    if (size < kDiskHeaderSize) {
      break;
    }
    diskStart += size;
  }
  // A read error (a directory, a failing drive) is not an empty image.
  if (std::ferror(file) != 0) {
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
  if (!seekTo(offset) || !readExactly(header.data(), header.size())) {
    return false;
  }
  for (std::size_t t = 0; t < trackOffsets.size(); ++t) {
    trackOffsets[t] = readLe32(header.data() + kTrackTableOffset + t * kTrackEntrySize);
  }
  diskOffset = offset;
  diskSize = readLe32(header.data() + kDiskSizeOffset);
  mediaTypeByte = header[kMediaTypeOffset];
  writeProtectByte = header[kWriteProtectOffset];
  const auto* nameBytes = header.data() + kDiskNameOffset;
  const auto* nameEnd = std::find(nameBytes, nameBytes + kDiskNameLength, std::uint8_t{0});
  std::copy(nameBytes, nameEnd, name.begin());
  return true;
}

void D88Reader::setSectorRange(int first, int last) {
  firstSector = first;
  lastSector = last;
}

bool D88Reader::seekTrack(int track) {
  if (file == nullptr || track < 0 || track >= kTrackCount) {
    return false;
  }
  const std::uint32_t offset = trackOffsets[static_cast<std::size_t>(track)];
  if (offset == 0 || offset > diskSize) {
    return false;
  }
  return seekTo(diskOffset + offset);
}

int D88Reader::readSector(int track, int c, int h, int r, int n, std::uint8_t* dest, int max) {
  if (!seekTrack(track)) {
    return 0;
  }
  // The record count is read again from every header: with counts that
  // disagree the walk goes on through whatever records follow, up to the
  // end of the file at most.
  std::array<std::uint8_t, kSectorHeaderSize> header{};
  for (std::int64_t i = 0; readExactly(header.data(), header.size()); ++i) {
    const std::uint16_t recordCount = readLe16(header.data() + kRecordCountOffset);
    const std::uint16_t dataSize = readLe16(header.data() + kDataSizeOffset);
    if (recordCount == 0) {
      return 0;
    }
    if (idMatches(header.data(), c, h, r, n)) {
      // Data may be shorter or longer than the size code says; a file cut
      // off inside the data yields only the bytes that are there.
      const auto wanted = static_cast<std::size_t>(std::clamp(max, 0, int{dataSize}));
      return static_cast<int>(readAtPosition(dest, wanted));
    }
    if (i == recordCount - 1 || !skip(dataSize)) {
      return 0;
    }
  }
  return 0;
}

int D88Reader::readSectors(int track, int c, int h, int r, int n, std::uint8_t* dest, int length) {
  // Size codes beyond 23 name sectors larger than any run, so the only
  // piece is the whole length; a negative one matches no record.
  const std::int64_t nominal = n >= 0 && n < 24 ? std::int64_t{128} << n : std::int64_t{1} << 31;
  int total = 0;
  while (total < length) {
    const int chunk = static_cast<int>(std::min<std::int64_t>(nominal, length - total));
    if (readSector(track, c, h, r, n, dest + total, chunk) < chunk) {
      return total;
    }
    total += chunk;
    // A successful read bounds track, c, h and r to the format's ranges,
    // so the steps below cannot overflow.
    if (r == lastSector) {
      ++track;
      if (h == 0) {
        h = 1;
      } else {
        h = 0;
        ++c;
      }
      r = firstSector;
    } else {
      ++r;
    }
  }
  return total;
}

int D88Reader::readSectorIds(int track, std::uint8_t* dest, int max) {
  if (!seekTrack(track)) {
    return 0;
  }
  int count = 0;
  std::array<std::uint8_t, kSectorHeaderSize> header{};
  for (std::int64_t i = 0; max - count >= static_cast<int>(kSectorIdSize); ++i) {
    if (!readExactly(header.data(), header.size())) {
      break;
    }
    const std::uint16_t recordCount = readLe16(header.data() + kRecordCountOffset);
    if (recordCount == 0) {
      break;
    }
    std::memcpy(dest + count, header.data() + kSectorCOffset, kSectorIdSize);
    count += static_cast<int>(kSectorIdSize);
    const std::uint16_t dataSize = readLe16(header.data() + kDataSizeOffset);
    if (i == recordCount - 1 || !skip(dataSize)) {
      break;
    }
  }
  return count;
}

int D88Reader::countRecords(int track) {
  if (!seekTrack(track)) {
    return 0;
  }
  int count = 0;
  std::array<std::uint8_t, kSectorHeaderSize> header{};
  // Each record takes a header's bytes of the file, so the end of the file
  // ends the walk; the count stops short of overflowing all the same.
  for (std::int64_t i = 0; count < INT_MAX && readExactly(header.data(), header.size()); ++i) {
    const std::uint16_t recordCount = readLe16(header.data() + kRecordCountOffset);
    if (recordCount == 0) {
      break;
    }
    ++count;
    const std::uint16_t dataSize = readLe16(header.data() + kDataSizeOffset);
    if (i == recordCount - 1 || !skip(dataSize)) {
      break;
    }
  }
  return count;
}

}  // namespace d88
