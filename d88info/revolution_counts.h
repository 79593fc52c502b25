// How many revolutions of a flux image read each sector cleanly (with a
// good data CRC), track by track: d88info --sectors and the JSON report
// show it, for a dump whose revolutions are its disks.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "console.h"
#include "d88_format.h"
#include "d88_reader.h"
#include "json_writer.h"

namespace d88info {

struct RevolutionCounts {
  static constexpr int kPerTrack = 64;  // IDs kept a track; more are left out
  struct Sector {
    d88::SectorId id;
    int clean = 0;  // revolutions that read it with a good data CRC
  };
  int revolutions = 0;
  std::array<int, d88::kTrackCount> counts{};  // IDs a track, in the order first read
  std::array<std::array<Sector, kPerTrack>, d88::kTrackCount> sectors{};
};

// Counts over every disk of the open image (each a revolution) into
// `counts`, with `buffer` (a sector's room) for the reads. False when a
// read of the image failed: reader.checkUnchanged() or readError() says why.
bool countRevolutions(d88::D88Reader& reader, std::span<std::uint8_t> buffer, RevolutionCounts& counts);

// "sectors read cleanly, of N revolutions:" and a line a track, each ID
// as "C,H,R,N=count".
void printRevolutionCounts(console::Stream out, const RevolutionCounts& counts);

// The same as a JSON array: each track with IDs, its `track` and its
// `sectors` (`c`, `h`, `r`, `n`, `clean`).
void writeRevolutionCounts(JsonWriter& json, const RevolutionCounts& counts);

}  // namespace d88info
