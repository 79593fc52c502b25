// surveyDisk: what each track of the current disk holds.
#include "disk_survey.h"

#include <algorithm>

namespace d88 {

namespace {

constexpr int kLargestDataSize = 0xFFFF;

// The byte every data byte holds; -1 when they differ or there are none.
int fillOf(std::span<const std::uint8_t> data) {
  // The test for empty data is needed because all_of is true of an empty range.
  const bool even =
      !data.empty() && std::all_of(data.begin(), data.end(), [&](std::uint8_t b) { return b == data[0]; });
  return even ? data[0] : -1;
}

}  // namespace

void Tally::add(int value) {
  for (Entry& entry : std::span(entries.data(), static_cast<std::size_t>(kinds))) {
    if (entry.value == value) {
      ++entry.count;
      return;
    }
  }
  // Once the room is full, values already met still count in their own entry; only new ones go to
  // `others`.
  if (kinds < static_cast<int>(entries.size())) {
    entries[static_cast<std::size_t>(kinds++)] = {value, 1};
  } else {
    ++others;
  }
}

DiskSurvey surveyDisk(D88Reader& reader, std::span<std::uint8_t> buffer, DiskListing* listing) {
  DiskSurvey survey;
  std::array<ListedSector, kMaxListedSectors> ownRow{};
  std::array<std::uint8_t, std::size_t{kMaxListedSectors} * kSectorIdSize> ids{};
  bool even = true;
  auto noteError = [&survey](platform::Error error) {
    if (!survey.readError) {
      survey.readError = error;
    }
  };
  // Bounds each read by the buffer, so that `buffer.first(read.bytes)` below stays inside it.
  const int max = static_cast<int>(std::min(buffer.size(), std::size_t{kLargestDataSize}));
  for (int t = 0; t < kTrackCount; ++t) {
    const auto track = static_cast<std::size_t>(t);
    const TrackWalk walk = reader.walkRecords(t);
    noteError(walk.error);
    const int listed =
        reader.readSectorIds(t, ids.data(), static_cast<int>(ids.size())) / static_cast<int>(kSectorIdSize);
    const std::span<ListedSector> row(listing != nullptr ? listing->tracks[track].data() : ownRow.data(),
                                      static_cast<std::size_t>(listed));
    // Only the first `listed` entries of the row are written; a reader of the listing needs that
    // count to know where they end.
    for (std::size_t i = 0; i < row.size(); ++i) {
      row[i].id = sectorIdAt(ids.data() + i * kSectorIdSize);
    }
    // Set before tracks without records are skipped, so that a track cut off wholly is marked too,
    // though it is not present.
    survey.cutOff[track] = reader.currentDiskMissing() > 0 && walk.end == SectorFault::imageEnded;
    if (walk.records == 0) {
      continue;
    }
    survey.present[track] = true;
    survey.records[track] = walk.records;
    survey.listed[track] = listed;
    ++survey.trackCount;
    survey.sectorCount += walk.records;
    // A track of 300 records with 256 listed adds 44 here.
    survey.unlistedCount += walk.records - listed;
    survey.sectorsPerTrack.add(walk.records);
    for (ListedSector& sector : row) {
      const SectorRead read = reader.readSectorRecord(t, sector.id, buffer.data(), max);
      sector.bytes = read.bytes;
      sector.status = read.status;
      sector.deletedMark = read.deletedMark;
      sector.readError = read.fault == SectorFault::readError;
      noteError(read.error);
      survey.sectorSizes.add(read.bytes);
      const int fill = fillOf(buffer.first(static_cast<std::size_t>(read.bytes)));
      // Compared before `survey.fill` takes the new value. After sectors of 0xE5, 0xE5 and 0x00,
      // `even` turns false at the third and stays so, whatever follows; a sector that gives no
      // bytes ends it too.
      even = even && fill >= 0 && (survey.fill < 0 || fill == survey.fill);
      survey.fill = fill;
    }
  }
  // With no sector read, `even` is still true, but the fill is still its initial -1.
  survey.fill = even ? survey.fill : -1;
  return survey;
}

}  // namespace d88
