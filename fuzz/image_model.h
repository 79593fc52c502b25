// A second, deliberately plain reading of the rules D88Reader follows, over
// an image held in memory: the fuzz targets compare every count and every
// byte the reader gives with what this model finds in the same bytes.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

#include "d88_format.h"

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

  bool selectDisk(int index) {
    current = -1;
    diskSize = 0;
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

  int readSector(int track, int c, int h, int r, int n, std::uint8_t* dest, int max) const {
    std::int64_t at = 0;
    if (!trackStart(track, at)) {
      return 0;
    }
    for (std::int64_t i = 0; fits(at, d88::kSectorHeaderSize); ++i) {
      const std::int64_t header = at;
      at += static_cast<std::int64_t>(d88::kSectorHeaderSize);
      const std::uint32_t count = le16(header + static_cast<std::int64_t>(d88::kRecordCountOffset));
      const std::uint32_t dataSize = le16(header + static_cast<std::int64_t>(d88::kDataSizeOffset));
      if (count == 0) {
        return 0;
      }
      if (field(header, d88::kSectorCOffset) == c && field(header, d88::kSectorHOffset) == h &&
          field(header, d88::kSectorROffset) == r && field(header, d88::kSectorNOffset) == n) {
        const std::int64_t wanted = std::clamp<std::int64_t>(max, 0, dataSize);
        const std::int64_t there = std::clamp<std::int64_t>(size() - at, 0, wanted);
        std::memcpy(dest, image.data() + at, static_cast<std::size_t>(there));
        return static_cast<int>(there);
      }
      if (i == std::int64_t{count} - 1) {
        return 0;
      }
      at += dataSize;
    }
    return 0;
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
    if (!trackStart(track, at)) {
      return 0;
    }
    int written = 0;
    for (std::int64_t i = 0; written + static_cast<int>(d88::kSectorIdSize) <= max && fits(at, d88::kSectorHeaderSize);
         ++i) {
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

  bool trackStart(int track, std::int64_t& at) const {
    if (track < 0 || track >= d88::kTrackCount) {
      return false;
    }
    const std::uint32_t offset = tracks.at(static_cast<std::size_t>(track));
    if (offset == 0 || offset > diskSize) {
      return false;
    }
    at = current + offset;
    return true;
  }

  std::span<const std::uint8_t> image;
  int disksFound = 0;
  std::array<std::int64_t, d88::kMaxDisks> offsets{};
  int firstSector = 1;
  int lastSector = 16;
  std::int64_t current = -1;
  std::uint32_t diskSize = 0;
  std::array<std::uint32_t, d88::kTrackCount> tracks{};
  int media = -1;
  std::string name;
};

}  // namespace d88fuzz
