// listSectors and surveyDisk: what each track of the current disk lists.
#include "disk_survey.h"

#include <algorithm>

namespace d88cut {

namespace {
constexpr std::size_t kIdSize = 4;  // C, H, R, N as readSectorIds lists them
constexpr int kLargestDataSize = 0xFFFF;
}  // namespace

// Lists the track's IDs first, then reads each listed sector by its ID. Returns how many entries
// of `out` were filled; those after them keep their old contents.
int listSectors(d88::D88Reader& reader, int track, std::span<SectorInfo> out, std::span<std::uint8_t> buffer) {
  std::array<std::uint8_t, kMaxListedSectors * kIdSize> ids{};
  // Counted in whole IDs, so the reader is never given room for part of one or for more sectors
  // than `out` holds.
  const std::size_t room = std::min(out.size(), ids.size() / kIdSize) * kIdSize;
  const int count = reader.readSectorIds(track, ids.data(), static_cast<int>(room)) / static_cast<int>(kIdSize);
  const int max = static_cast<int>(std::min(buffer.size(), std::size_t{kLargestDataSize}));
  for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i) {
    const std::uint8_t* id = ids.data() + i * kIdSize;
    const d88::SectorRead read = reader.readSectorRecord(track, id[0], id[1], id[2], id[3], buffer.data(), max);
    const auto data = buffer.first(static_cast<std::size_t>(read.bytes));
    // Worked out now because the next sector overwrites `buffer`; a sector without data gets -1,
    // like one of mixed bytes.
    const bool even =
        !data.empty() && std::all_of(data.begin(), data.end(), [&](std::uint8_t b) { return b == data[0]; });
    out[i] = {id[0], id[1], id[2], id[3], read.bytes, read, even ? data[0] : -1};
  }
  return count;
}

// Values 256, 256, 128 give the entries 256 twice and 128 once. When the entries are full, known
// values still count up, while each new one adds to `others` without its value being kept.
void Tally::add(int value) {
  for (Entry& entry : std::span(entries.data(), static_cast<std::size_t>(kinds))) {
    if (entry.value == value) {
      ++entry.count;
      return;
    }
  }
  if (kinds < static_cast<int>(entries.size())) {
    entries[static_cast<std::size_t>(kinds++)] = {value, 1};
  } else {
    ++others;
  }
}

DiskSurvey surveyDisk(d88::D88Reader& reader, std::span<std::uint8_t> buffer) {
  DiskSurvey survey;
  std::array<SectorInfo, kMaxListedSectors> sectors{};
  bool even = true;
  // Keeps the first error met; later ones do not replace it.
  auto noteError = [&survey](int error) { survey.readError = survey.readError != 0 ? survey.readError : error; };
  for (int t = 0; t < d88::kTrackCount; ++t) {
    // The extra walk is needed only when the image ends before the disk does. A track may be
    // marked cut off and still be present, with the records that could be listed.
    if (reader.currentDiskMissing() > 0) {
      const d88::TrackWalk walk = reader.walkRecords(t);
      survey.cutOff[static_cast<std::size_t>(t)] = walk.end == d88::SectorFault::imageEnded;
      noteError(walk.error);
    }
    const int count = listSectors(reader, t, sectors, buffer);
    // Noted before the test for an empty track, or the error of a track that lists nothing would
    // be lost.
    noteError(reader.readError());
    if (count == 0) {
      continue;
    }
    // Only a listing that filled its room can leave records out.
    const int records = count < kMaxListedSectors ? count : reader.walkRecords(t).records;
    survey.present[static_cast<std::size_t>(t)] = true;
    ++survey.trackCount;
    survey.sectorCount += records;
    survey.unlistedCount += records - count;
    survey.sectorsPerTrack.add(records);
    for (const SectorInfo& sector : std::span(sectors.data(), static_cast<std::size_t>(count))) {
      survey.sectorSizes.add(sector.size);
      noteError(sector.read.error);
      // survey.fill holds the previous sector's byte, and `even` never turns true again. Fills of
      // 0, 0, 64 clear it at the third sector, so what fill holds afterwards does not matter and
      // the result is -1.
      even = even && sector.fill >= 0 && (survey.fill < 0 || sector.fill == survey.fill);
      survey.fill = sector.fill;
    }
  }
  survey.fill = even ? survey.fill : -1;
  return survey;
}

}  // namespace d88cut
