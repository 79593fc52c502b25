// Fuzzes the decoders of the other image formats (ImageDisk, Teledisk plain
// and with advanced compression, HFE (versions 1 and 3) and HxC MFM
// bitstreams, SCP flux): any input of one of them is decoded without a
// crash, a hang or a read outside it (ASan, UBSan), into D88 disks (one; of
// SCP flux one a revolution, at most kMaxRevolutions) that the reader serves
// exactly as the plain model reads them, with every record's data within the
// largest sector a format holds.
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "d88_reader.h"
#include "fuzz_check.h"
#include "image_file.h"
#include "image_formats.h"
#include "image_model.h"
#include "memory_file.h"

namespace {

constexpr int kLargestSector = 8192;

// Every walk, ID and sector of disk `index` as the reader serves it and as
// the model reads it.
void checkDisk(d88::D88Reader& reader, d88fuzz::ImageModel& model, int index) {
  D88_FUZZ_CHECK(reader.selectDisk(index) && model.selectDisk(index));
  D88_FUZZ_CHECK(reader.currentDiskEnd() == model.currentDiskEnd());
  reader.setSectorRange(1, 16);
  model.setSectorRange(1, 16);
  static std::array<std::uint8_t, std::size_t{4} * 4096> ids{};
  static std::array<std::uint8_t, std::size_t{4} * 4096> modelIds{};
  static std::array<std::uint8_t, kLargestSector + 1> got{};
  static std::array<std::uint8_t, kLargestSector + 1> expected{};
  for (int track = 0; track < d88::kTrackCount; ++track) {
    const d88::TrackWalk walk = reader.walkRecords(track);
    const d88::TrackWalk modelled = model.walkRecords(track);
    D88_FUZZ_CHECK(walk.records == modelled.records && walk.end == modelled.end);
    const int bytes = reader.readSectorIds(track, ids.data(), static_cast<int>(ids.size()));
    D88_FUZZ_CHECK(bytes == model.readSectorIds(track, modelIds.data(), static_cast<int>(modelIds.size())));
    D88_FUZZ_CHECK(std::equal(ids.begin(), ids.begin() + bytes, modelIds.begin()));
    for (int at = 0; at + 4 <= bytes; at += 4) {
      const d88::SectorId id = d88::sectorIdAt(ids.data() + at);
      const d88::SectorRead read = reader.readSectorRecord(track, id, got.data(), static_cast<int>(got.size()));
      const d88::SectorRead want =
          model.readSectorRecord(track, id.c, id.h, id.r, id.n, expected.data(), static_cast<int>(expected.size()));
      D88_FUZZ_CHECK(read.bytes == want.bytes && read.fault == want.fault && read.status == want.status &&
                     read.deletedMark == want.deletedMark);
      D88_FUZZ_CHECK(read.bytes <= kLargestSector);
      D88_FUZZ_CHECK(std::equal(got.begin(), got.begin() + read.bytes, expected.begin()));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const d88::ImageFormat format =
      d88::formatOf(nullptr, {data, std::min(size, d88::kDiskHeaderSize)}, static_cast<std::int64_t>(size));
  if (format == d88::ImageFormat::d88) {
    return 0;
  }
  static d88fuzz::MemoryFile file;
  D88_FUZZ_CHECK(file.hold(data, size));
  // The decoded disks, copied out before the reader's own decoding takes
  // the room over, for the model to read.
  std::vector<std::uint8_t> disks;
  int count = 1;
  {
    platform::ImageFile image;
    D88_FUZZ_CHECK(!image.open(file.path()));
    const d88::ConvertedImage converted = d88::convertImage(format, image);
    D88_FUZZ_CHECK(!converted.readError);
    D88_FUZZ_CHECK(converted.disk.size() >= d88::kDiskHeaderSize);
    disks.assign(converted.disk.begin(), converted.disk.end());
    if (format == d88::ImageFormat::scp) {
      D88_FUZZ_CHECK(converted.revolutions >= 1 && converted.revolutions <= d88::kMaxRevolutions);
      count = converted.revolutions;
    }
  }
  d88fuzz::ImageModel model(disks);
  static d88::D88Reader reader;
  D88_FUZZ_CHECK(reader.open(file.path()));
  D88_FUZZ_CHECK(reader.format() == format);
  // A damaged SCP image ends with the last revolution's disk: the reader
  // finds every one.
  D88_FUZZ_CHECK(reader.diskCount() == count && model.diskCount() == count);
  D88_FUZZ_CHECK(reader.fileSize() == static_cast<std::int64_t>(disks.size()));
  for (int d = 0; d < count; ++d) {
    checkDisk(reader, model, d);
  }
  D88_FUZZ_CHECK(!reader.checkUnchanged());
  D88_FUZZ_CHECK(reader.open(nullptr));
  return 0;
}
