// D88Reader: the disks of an image and where each ends, and the reads of
// the current disk's sectors through its track index and the window.
#include "d88_reader.h"

namespace d88 {

void D88Reader::close() {
  window.reset();
  disksFound = 0;
  diskOffsets.fill(0);
  lastDiskEnd = 0;
  unreadHeader = {};
  imageFormat = ImageFormat::d88;
  clearCurrentDisk();
}

void D88Reader::clearCurrentDisk() {
  table.clear();
  tracks.clear();
  setExtent({});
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

void D88Reader::setExtent(const DiskExtent& disk) {
  extent = disk;
  window.endAt(disk.end, disk.endsWithFile ? SectorFault::imageEnded : SectorFault::diskEnded);
}

bool D88Reader::open(const char* path) {
  close();
  openFailure = {};
  if (path == nullptr) {
    return true;
  }
  platform::ImageFile& file = window.file();
  openFailure = file.open(path);
  if (openFailure) {
    return false;
  }
  // The first bytes tell the format; of a D88 image they are the first
  // disk's header, read once. An image of another format is decoded whole
  // here into a D88 disk, which every later read reads instead.
  std::array<std::uint8_t, kDiskHeaderSize> header{};
  platform::Error firstError;
  const auto firstWanted = static_cast<std::size_t>(std::min<std::int64_t>(file.size(), kDiskHeaderSize));
  const std::size_t firstGot = firstWanted > 0 ? file.readAt(0, header.data(), firstWanted, firstError) : 0;
  imageFormat = firstError ? ImageFormat::d88 : formatOf(path, {header.data(), firstGot}, file.size());
  if (imageFormat != ImageFormat::d88) {
    const ConvertedImage converted = convertImage(imageFormat, file);
    window.serve(converted);
    // Of an image that could not be read whole nothing decoded is served:
    // what the failure cut short is not known (nor, of an SCP image, its
    // checksum), and the failure is the first header's. One that changed
    // while it was decoded is served: the first check names the change.
    if (converted.readError && converted.readError != platform::readFault(platform::ReadFault::changed)) {
      unreadHeader = {0, 0, converted.readError};
      return true;
    }
  }
  // The headers lie a disk apart, so they are read straight from the file:
  // filling the window for each would copy all of it to use 688 bytes. Only
  // a header that lies whole within the file as it was opened is read, so
  // a file that holds more than its size says shows no disk made of bytes
  // that were never there.
  std::int64_t diskStart = 0;
  while (disksFound < kMaxDisks && diskStart + std::int64_t{kDiskHeaderSize} <= fileSize()) {
    const bool first = diskStart == 0 && imageFormat == ImageFormat::d88;
    platform::Error error = first ? firstError : platform::Error{};
    if ((first ? firstGot : window.readSource(diskStart, header.data(), header.size(), error)) != header.size()) {
      // A failing drive ends the disks here; those before it are good. A
      // header that falls short of the size noted at open was cut off
      // since: the file changed.
      unreadHeader = {disksFound, diskStart, error ? error : platform::readFault(platform::ReadFault::changed)};
      break;
    }
    diskOffsets[static_cast<std::size_t>(disksFound++)] = diskStart;
    const std::uint32_t sizeField = readLe32(header.data() + kDiskSizeOffset);
    lastDiskEnd = extentOf(diskStart, sizeField, fileSize()).end;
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
  if (!window.file().isOpen()) {
    return false;
  }
  clearCurrentDisk();
  if (index < 0 || index >= disksFound) {
    return false;
  }
  const std::int64_t offset = diskOffsets[static_cast<std::size_t>(index)];
  std::array<std::uint8_t, kDiskHeaderSize> header{};
  window.forgetFailure();
  setExtent(extentOf(offset, 0, fileSize()));  // until the header says where the disk ends
  if (!window.seekTo(offset) || !window.readExactly(header.data(), header.size())) {
    // Open read this header whole: if it no longer can be, the file is
    // shorter than it was.
    if (!window.failure()) {
      window.fail(platform::readFault(platform::ReadFault::changed));
    }
    setExtent({});
    return false;
  }
  table.load(offset, header.data());
  setExtent(extentOf(offset, table.diskSize(), fileSize()));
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

SectorRead D88Reader::readSectorRecord(int track, SectorId id, std::uint8_t* dest, int max) {
  window.forgetFailure();
  // Nearly every read of a run: a record of a track walked before, which
  // the window holds whole, as far as the read wants its data.
  const std::int64_t at = tracks.indexedRecord(track, id);
  if (at == TrackIndex::kNotFound) {
    return {0, SectorFault::notFound, 0, 0, 0, {}};
  }
  const std::uint8_t* header = at >= 0 ? window.held(at, kSectorHeaderSize) : nullptr;
  if (header == nullptr) {
    return tracks.readRecord(track, id, dest, max);
  }
  const std::uint16_t dataSize = readLe16(header + kDataSizeOffset);
  const int wanted = std::min(std::max(max, 0), int{dataSize});
  if (window.held(at, kSectorHeaderSize + static_cast<std::size_t>(wanted)) == nullptr) {
    return tracks.readRecord(track, id, dest, max);
  }
  SectorRead read{wanted,
                  dataSize < max ? SectorFault::shortData : SectorFault::none,
                  dataSize,
                  header[kDeletedMarkOffset],
                  header[kStatusOffset],
                  {}};
  std::copy_n(header + kSectorHeaderSize, wanted, dest);
  return read;
}

int D88Reader::readSectorIds(int track, std::uint8_t* dest, int max) {
  window.forgetFailure();
  return tracks.readSectorIds(track, dest, max);
}

TrackWalk D88Reader::walkRecords(int track) {
  window.forgetFailure();
  return tracks.walkRecords(track);
}

}  // namespace d88
