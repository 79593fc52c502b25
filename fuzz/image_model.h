// A second, deliberately plain reading of the rules D88Reader follows, over
// an image held in memory: the fuzz targets compare every count and every
// byte the reader gives with what this model finds in the same bytes. The
// result types are the reader's, so that the two can be compared field by
// field; the rules are read here again from the format alone.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

#include "d88_format.h"
#include "d88_reader.h"

namespace d88fuzz {

class ImageModel {
 public:
  explicit ImageModel(std::span<const std::uint8_t> image) : image(image) {
    std::int64_t position = 0;
    while (disksFound < d88::kMaxDisks && fits(position, d88::kDiskHeaderSize)) {
      offsets.at(static_cast<std::size_t>(disksFound++)) = position;
      const std::uint32_t sizeField = le32(position + static_cast<std::int64_t>(d88::kDiskSizeOffset));
      if (sizeField < d88::kDiskHeaderSize) {
        break;
      }
      position += sizeField;
    }
  }

  [[nodiscard]] int diskCount() const { return disksFound; }
  [[nodiscard]] std::int64_t diskOffset(int index) const { return offsets.at(static_cast<std::size_t>(index)); }
  [[nodiscard]] const std::string& diskName() const { return name; }
  [[nodiscard]] int mediaType() const { return media; }
  [[nodiscard]] std::int64_t currentDiskOffset() const { return current; }
  [[nodiscard]] std::uint32_t currentDiskSize() const { return diskSize; }
  // A disk ends where its size field says, unless that field cannot be
  // right (smaller than a header, or past the end of the file): then at
  // the end of the file, and what runs past it is cut off by the image's
  // end. No record beyond it belongs to the disk.
  [[nodiscard]] std::int64_t currentDiskEnd() const { return diskEnd; }
  // True when the size field says the disk goes on past the end of the file.
  [[nodiscard]] bool currentDiskCutOff() const {
    return current >= 0 && diskSize >= d88::kDiskHeaderSize && current + diskSize > size();
  }

  bool selectDisk(int index) {
    current = -1;
    diskSize = 0;
    diskEnd = 0;
    endsWithFile = false;
    tracks.fill(0);
    media = -1;
    name.clear();
    if (index < 0 || index >= disksFound) {
      return false;
    }
    current = offsets.at(static_cast<std::size_t>(index));
    for (std::size_t t = 0; t < tracks.size(); ++t) {
      tracks.at(t) = le32(current + static_cast<std::int64_t>(d88::kTrackTableOffset + t * d88::kTrackEntrySize));
    }
    diskSize = le32(current + static_cast<std::int64_t>(d88::kDiskSizeOffset));
    const bool sizeHolds = diskSize >= d88::kDiskHeaderSize && current + diskSize <= size();
    diskEnd = sizeHolds ? current + diskSize : size();
    endsWithFile = !sizeHolds;
    media = byte(current + static_cast<std::int64_t>(d88::kMediaTypeOffset));
    for (std::size_t i = 0; i < d88::kDiskNameLength; ++i) {
      const int c = byte(current + static_cast<std::int64_t>(d88::kDiskNameOffset + i));
      if (c == 0) {
        break;
      }
      name.push_back(static_cast<char>(c));
    }
    return true;
  }

  void setSectorRange(int first, int last) {
    firstSector = first;
    lastSector = last;
  }

  // The first record of the track with the ID, walking from the track's
  // first record: a record count of 0 ends the walk, and so does record i
  // whose count is i + 1; so does the disk's end, where a whole header no
  // longer fits. Only the data bytes before the disk's end are copied.
  d88::SectorRead readSectorRecord(int track, int c, int h, int r, int n, std::uint8_t* dest, int max) const {
    d88::SectorRead result;
    std::int64_t at = 0;
    result.fault = trackStart(track, at);
    if (result.fault != d88::SectorFault::none) {
      return result;
    }
    for (std::int64_t i = 0;; ++i) {
      if (!inDisk(at, d88::kSectorHeaderSize)) {
        // The sector may have been in a part of the disk the file lacks.
        result.fault = endsWithFile ? d88::SectorFault::imageEnded : d88::SectorFault::notFound;
        return result;
      }
      const std::int64_t header = at;
      at += static_cast<std::int64_t>(d88::kSectorHeaderSize);
      const std::uint32_t count = le16(header + static_cast<std::int64_t>(d88::kRecordCountOffset));
      const std::uint32_t dataSize = le16(header + static_cast<std::int64_t>(d88::kDataSizeOffset));
      if (count == 0) {
        result.fault = d88::SectorFault::notFound;
        return result;
      }
      if (field(header, d88::kSectorCOffset) == c && field(header, d88::kSectorHOffset) == h &&
          field(header, d88::kSectorROffset) == r && field(header, d88::kSectorNOffset) == n) {
        result.dataSize = static_cast<std::uint16_t>(dataSize);
        result.deletedMark = static_cast<std::uint8_t>(field(header, d88::kDeletedMarkOffset));
        result.status = static_cast<std::uint8_t>(field(header, d88::kStatusOffset));
        const std::int64_t wanted = std::clamp<std::int64_t>(max, 0, dataSize);
        const std::int64_t there = std::clamp<std::int64_t>(diskEnd - at, 0, wanted);
        std::memcpy(dest, image.data() + at, static_cast<std::size_t>(there));
        result.bytes = static_cast<int>(there);
        if (there < wanted) {
          result.fault = endsWithFile ? d88::SectorFault::imageEnded : d88::SectorFault::diskEnded;
        } else {
          result.fault = dataSize < static_cast<std::uint32_t>(std::max(max, 0)) ? d88::SectorFault::shortData
                                                                                 : d88::SectorFault::none;
        }
        return result;
      }
      if (i == std::int64_t{count} - 1) {
        result.fault = d88::SectorFault::notFound;
        return result;
      }
      at += dataSize;
    }
  }

  int readSector(int track, int c, int h, int r, int n, std::uint8_t* dest, int max) const {
    return readSectorRecord(track, c, h, r, n, dest, max).bytes;
  }

  // Every record of the track, by the same rules: how many headers the
  // walk passes, and whether it ended by the counts or at the disk's end.
  [[nodiscard]] d88::TrackWalk walkRecords(int track) const {
    d88::TrackWalk result;
    std::int64_t at = 0;
    result.end = trackStart(track, at);
    if (result.end != d88::SectorFault::none) {
      return result;
    }
    for (std::int64_t i = 0;; ++i) {
      if (!inDisk(at, d88::kSectorHeaderSize)) {
        result.end = endsWithFile ? d88::SectorFault::imageEnded : d88::SectorFault::diskEnded;
        return result;
      }
      const std::uint32_t count = le16(at + static_cast<std::int64_t>(d88::kRecordCountOffset));
      if (count == 0) {
        return result;
      }
      ++result.records;
      if (i == std::int64_t{count} - 1) {
        return result;
      }
      at += static_cast<std::int64_t>(d88::kSectorHeaderSize) +
            le16(at + static_cast<std::int64_t>(d88::kDataSizeOffset));
    }
  }

  int readSectors(int track, int c, int h, int r, int n, std::uint8_t* dest, int length) const {
    const std::int64_t nominal = n >= 0 && n < 24 ? std::int64_t{128} << n : std::int64_t{1} << 31;
    std::int64_t total = 0;
    while (total < length) {
      const std::int64_t chunk = std::min<std::int64_t>(nominal, length - total);
      if (readSector(track, c, h, r, n, dest + total, static_cast<int>(chunk)) < chunk) {
        break;
      }
      total += chunk;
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
    return static_cast<int>(total);
  }

  int readSectorIds(int track, std::uint8_t* dest, int max) const {
    std::int64_t at = 0;
    if (trackStart(track, at) != d88::SectorFault::none) {
      return 0;
    }
    int written = 0;
    for (std::int64_t i = 0;
         written + static_cast<int>(d88::kSectorIdSize) <= max && inDisk(at, d88::kSectorHeaderSize); ++i) {
      const std::uint32_t count = le16(at + static_cast<std::int64_t>(d88::kRecordCountOffset));
      if (count == 0) {
        break;
      }
      std::memcpy(dest + written, image.data() + at + d88::kSectorCOffset, d88::kSectorIdSize);
      written += static_cast<int>(d88::kSectorIdSize);
      if (i == std::int64_t{count} - 1) {
        break;
      }
      at += static_cast<std::int64_t>(d88::kSectorHeaderSize) +
            le16(at + static_cast<std::int64_t>(d88::kDataSizeOffset));
    }
    return written;
  }

 private:
  [[nodiscard]] std::int64_t size() const { return static_cast<std::int64_t>(image.size()); }
  [[nodiscard]] bool fits(std::int64_t at, std::size_t length) const {
    return at >= 0 && at + static_cast<std::int64_t>(length) <= size();
  }
  [[nodiscard]] bool inDisk(std::int64_t at, std::size_t length) const {
    return at >= 0 && at + static_cast<std::int64_t>(length) <= diskEnd;
  }
  [[nodiscard]] int byte(std::int64_t at) const { return image[static_cast<std::size_t>(at)]; }
  [[nodiscard]] int field(std::int64_t at, std::size_t offset) const {
    return byte(at + static_cast<std::int64_t>(offset));
  }
  [[nodiscard]] std::uint32_t le16(std::int64_t at) const {
    return d88::readLe16(image.data() + static_cast<std::size_t>(at));
  }
  [[nodiscard]] std::uint32_t le32(std::int64_t at) const {
    return d88::readLe32(image.data() + static_cast<std::size_t>(at));
  }

  d88::SectorFault trackStart(int track, std::int64_t& at) const {
    if (current < 0 || track < 0 || track >= d88::kTrackCount) {
      return d88::SectorFault::noTrack;
    }
    const std::uint32_t offset = tracks.at(static_cast<std::size_t>(track));
    if (offset == 0) {
      return d88::SectorFault::trackAbsent;
    }
    if (offset > diskSize) {
      return d88::SectorFault::trackBeyondDisk;
    }
    at = current + offset;
    return d88::SectorFault::none;
  }

  std::span<const std::uint8_t> image;
  int disksFound = 0;
  std::array<std::int64_t, d88::kMaxDisks> offsets{};
  int firstSector = 1;
  int lastSector = 16;
  std::int64_t current = -1;
  std::uint32_t diskSize = 0;
  std::int64_t diskEnd = 0;
  bool endsWithFile = false;
  std::array<std::uint32_t, d88::kTrackCount> tracks{};
  int media = -1;
  std::string name;
};

}  // namespace d88fuzz
