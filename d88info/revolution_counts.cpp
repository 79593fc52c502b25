// The count of clean reads of each sector over the revolutions of a flux
// image, and its lines in d88info's report.
#include "revolution_counts.h"

#include <algorithm>
#include <cstdio>

namespace d88info {

namespace {

// A record stored with this status is not counted as clean, even when the reader itself reports no
// fault.
constexpr std::uint8_t kDataError = 0xB0;
constexpr int kLargestSizeCode = 6;

}  // namespace

// Keeps one row for each different ID of a track, in the order first met, and adds 1 for each
// clean read. After false the counts are partial and must not be shown.
bool countRevolutions(d88::D88Reader& reader, std::span<std::uint8_t> buffer, RevolutionCounts& counts) {
  counts.revolutions = reader.diskCount();
  counts.counts.fill(0);
  static std::array<std::uint8_t, std::size_t{4} * RevolutionCounts::kPerTrack> ids;
  for (int disk = 0; disk < reader.diskCount(); ++disk) {
    if (!reader.selectDisk(disk)) {
      return false;
    }
    for (int t = 0; t < d88::kTrackCount; ++t) {
      const auto track = static_cast<std::size_t>(t);
      const int bytes = reader.readSectorIds(t, ids.data(), static_cast<int>(ids.size()));
      // Each ID takes 4 bytes; an incomplete one at the end is not read.
      for (int at = 0; at + 4 <= bytes; at += 4) {
        const d88::SectorId id = d88::sectorIdAt(ids.data() + at);
        // The nominal size asked for: a record that holds it all is whole.
        const int nominal = std::min(128 << std::min(id.n, kLargestSizeCode), static_cast<int>(buffer.size()));
        const d88::SectorRead read = reader.readSectorRecord(t, id, buffer.data(), nominal);
        if (read.error) {
          return false;
        }
        int& count = counts.counts[track];
        int slot = 0;
        while (slot < count && counts.sectors[track][static_cast<std::size_t>(slot)].id != id) {
          ++slot;
        }
        // With all rows of the track taken, a new ID is passed over, while IDs already listed go
        // on being counted.
        if (slot == count && count == RevolutionCounts::kPerTrack) {
          continue;
        }
        RevolutionCounts::Sector& sector = counts.sectors[track][static_cast<std::size_t>(slot)];
        if (slot == count) {
          // Only the row counts were cleared at the start, so a new row must drop what an earlier
          // image left. Starting at 0 also keeps a sector that is never read cleanly in the list.
          sector = {id, 0};
          ++count;
        }
        sector.clean += read.fault == d88::SectorFault::none && read.status != kDataError ? 1 : 0;
      }
    }
  }
  // Asked last, so that it covers all the reads above; counts from an image that changed meanwhile
  // are refused.
  return !reader.checkUnchanged();
}

void printRevolutionCounts(console::Stream out, const RevolutionCounts& counts) {
  constexpr int kPerLine = 8;
  constexpr int kCellWidth = 12;  // "1,0,16,1=3"
  // The 13 blanks match the width of "    track %3d", so continued cells line up under the first.
  constexpr char kNextLine[] = "\n             ";
  console::print(out, "\nsectors read cleanly, of %d revolution%s:\n", counts.revolutions,
                 counts.revolutions == 1 ? "" : "s");
  for (int t = 0; t < d88::kTrackCount; ++t) {
    const auto track = static_cast<std::size_t>(t);
    const int count = counts.counts[track];
    if (count == 0) {
      continue;
    }
    console::print(out, "    track %3d", t);
    for (int i = 0; i < count; ++i) {
      const RevolutionCounts::Sector& s = counts.sectors[track][static_cast<std::size_t>(i)];
      char id[48];
      const int width = std::snprintf(id, sizeof id, "%d,%d,%d,%d=%d", s.id.c, s.id.h, s.id.r, s.id.n, s.clean);
      // The last cell of a line keeps its own width, which avoids trailing blanks. With exactly 8
      // sectors no continuation line is begun.
      const bool lastOnLine = i + 1 == count || (i + 1) % kPerLine == 0;
      console::print(out, "  %-*s", lastOnLine ? width : kCellWidth, id);
      if (lastOnLine && i + 1 < count) {
        console::write(out, kNextLine);
      }
    }
    console::write(out, "\n");
  }
}

void writeRevolutionCounts(JsonWriter& json, const RevolutionCounts& counts) {
  json.beginArray();
  for (int t = 0; t < d88::kTrackCount; ++t) {
    const auto track = static_cast<std::size_t>(t);
    // Tracks without sectors are left out, so a reader must go by "track" and not by the place in
    // the array.
    if (counts.counts[track] == 0) {
      continue;
    }
    json.beginObject();
    json.member("track", t);
    json.key("sectors");
    json.beginArray();
    for (int i = 0; i < counts.counts[track]; ++i) {
      const RevolutionCounts::Sector& s = counts.sectors[track][static_cast<std::size_t>(i)];
      json.beginObject();
      json.member("c", s.id.c);
      json.member("h", s.id.h);
      json.member("r", s.id.r);
      json.member("n", s.id.n);
      json.member("clean", s.clean);
      json.endObject();
    }
    json.endArray();
    json.endObject();
  }
  json.endArray();
}

}  // namespace d88info
