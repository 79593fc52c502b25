// The per-disk block d88info prints: where the disk lies, what it is made
// of, which disk of the set it is, and which of its files can be cut whole.
#include "disk_report.h"

#include <array>
#include <cinttypes>
#include <cstdint>

#include "disk_survey.h"
#include "extract_plan.h"

namespace d88cut {

namespace {

const char* mediaName(int media) {
  switch (media) {
    case 0x00:
      return "2D";
    case 0x10:
      return "2DD";
    case 0x20:
      return "2HD";
    case 0x30:
      return "1D";
    case 0x40:
      return "1DD";
    default:
      return "unknown";
  }
}

const char* partName(DiskPart part) {
  switch (part) {
    case DiskPart::part1:
      return "PART-1";
    case DiskPart::part2:
      return "PART-2";
    case DiskPart::part3:
      return "PART-3";
    case DiskPart::none:
      break;
  }
  return "not a disk of the set";
}

void printName(console::Stream out, const char* name) {
  console::write(out, "  name       \"");
  for (const char* p = name; *p != '\0'; ++p) {
    const auto byte = static_cast<unsigned char>(*p);
    if (byte >= 0x20 && byte < 0x7F) {
      console::print(out, "%c", byte);
    } else {
      console::print(out, "\\x%02X", byte);
    }
  }
  console::write(out, "\"\n");
}

void printTracks(console::Stream out, const DiskSurvey& survey) {
  if (survey.trackCount == 0) {
    console::write(out, "  tracks     none\n");
    return;
  }
  console::print(out, "  tracks     %d:", survey.trackCount);
  const char* separator = " ";
  for (int t = 0; t < d88::kTrackCount; ++t) {
    if (!survey.present[static_cast<std::size_t>(t)]) {
      continue;
    }
    int last = t;
    while (last + 1 < d88::kTrackCount && survey.present[static_cast<std::size_t>(last) + 1]) {
      ++last;
    }
    console::print(out, last == t ? "%s%d" : "%s%d-%d", separator, t, last);
    separator = ", ";
    t = last;
  }
  console::write(out, "\n");
}

void printSectors(console::Stream out, const DiskSurvey& survey) {
  if (survey.sectorCount == 0) {
    console::write(out, "  sectors    none\n");
    return;
  }
  const Tally& sizes = survey.sectorSizes;
  if (sizes.kinds == 1 && sizes.others == 0) {
    console::print(out, "  sectors    %d of %d bytes", survey.sectorCount, sizes.entries[0].value);
  } else {
    console::print(out, "  sectors    %d:", survey.sectorCount);
    const char* separator = " ";
    for (const Tally::Entry& entry : sizes.list()) {
      console::print(out, "%s%d of %d bytes", separator, entry.count, entry.value);
      separator = ", ";
    }
    if (sizes.others > 0) {
      console::print(out, ", %d of other sizes", sizes.others);
    }
  }
  const Tally& perTrack = survey.sectorsPerTrack;
  if (perTrack.kinds == 1 && perTrack.others == 0) {
    console::print(out, ", %d a track\n", perTrack.entries[0].value);
    return;
  }
  bool first = true;
  for (const Tally::Entry& entry : perTrack.list()) {
    if (first) {
      console::print(out, "; %d a track on %d track%s", entry.value, entry.count, entry.count == 1 ? "" : "s");
    } else {
      console::print(out, ", %d on %d", entry.value, entry.count);
    }
    first = false;
  }
  if (perTrack.others > 0) {
    console::print(out, ", other counts on %d", perTrack.others);
  }
  console::write(out, "\n");
}

void printSectorList(console::Stream out, d88::D88Reader& reader, std::span<std::uint8_t> buffer,
                     const DiskSurvey& survey) {
  constexpr int kPerLine = 8;
  constexpr int kCellWidth = 12;  // "1,0,16,1=256"
  console::write(out, "  sector IDs C,H,R,N and data bytes, in stored order:\n");
  std::array<SectorInfo, kMaxListedSectors> sectors{};
  for (int t = 0; t < d88::kTrackCount; ++t) {
    if (!survey.present[static_cast<std::size_t>(t)]) {
      continue;
    }
    const int count = listSectors(reader, t, sectors, buffer);
    console::print(out, "    track %3d", t);
    for (int i = 0; i < count; ++i) {
      const SectorInfo& s = sectors[static_cast<std::size_t>(i)];
      char id[32];
      const int width = std::snprintf(id, sizeof id, "%d,%d,%d,%d=%d", s.c, s.h, s.r, s.n, s.size);
      const bool lastOnLine = i + 1 == count || (i + 1) % kPerLine == 0;
      console::print(out, "  %-*s", lastOnLine ? width : kCellWidth, id);
      if (lastOnLine && i + 1 < count) {
        console::write(out, "\n             ");
      }
    }
    console::write(out, "\n");
  }
}

void printPlan(console::Stream out, const PlanReport& plan) {
  int whole = 0;
  int missing = 0;
  for (const FileOutcome& outcome : plan.outcomes()) {
    whole += outcome.state == RunState::whole ? 1 : 0;
    missing += outcome.state == RunState::missing ? 1 : 0;
  }
  console::print(out, "  files      %d of %d whole", whole, plan.count);
  if (whole < plan.count) {
    console::print(out, ", %d missing, %d short", missing, plan.count - whole - missing);
  }
  console::write(out, "\n    name    track/R        bytes  state\n");
  for (const FileOutcome& outcome : plan.outcomes()) {
    char from[32] = "";
    int used = 0;
    for (const CutEntry& run : outcome.file.runList()) {
      used += std::snprintf(from + used, sizeof from - static_cast<std::size_t>(used), used == 0 ? "%d/%d" : " + %d/%d",
                            run.track, run.firstSector);
    }
    console::print(out, "    %-6s  %-13s %6d  ", outcome.file.name.data(), from, outcome.file.length());
    switch (outcome.state) {
      case RunState::whole:
        console::write(out, "whole\n");
        break;
      case RunState::missing:
        console::write(out, "missing\n");
        break;
      case RunState::partial:
        console::print(out, "short: %d bytes readable\n", outcome.bytesRead);
        break;
    }
  }
}

}  // namespace

void printDisk(console::Stream out, d88::D88Reader& reader, std::span<std::uint8_t> buffer, int index, int as,
               bool sectors) {
  reader.selectDisk(index);
  reader.setSectorRange(kFirstSector, kLastSector);
  const std::int64_t offset = reader.currentDiskOffset();
  console::print(out, "disk %d  offset %" PRId64 " (0x%" PRIX64 ")  size %" PRIu32 "\n", index, offset,
                 static_cast<std::uint64_t>(offset), reader.currentDiskSize());
  printName(out, reader.diskName());
  console::print(out, "  media      0x%02X %s\n", reader.mediaType(), mediaName(reader.mediaType()));
  console::print(out, "  protected  %s (0x%02X)\n", reader.writeProtect() == 0 ? "no" : "yes", reader.writeProtect());
  const DiskSurvey survey = surveyDisk(reader, buffer);
  printTracks(out, survey);
  printSectors(out, survey);

  const int signature = readSignature(reader, buffer);
  const DiskPart byByte = partOf(signature, 0);
  if (signature == kNoSignature) {
    console::write(out, "  signature  unreadable");
  } else {
    console::print(out, "  signature  0x%02X %s", signature, partName(byByte));
  }
  const DiskPart part = partOf(signature, as);
  if (as != 0) {
    console::print(out, "; checked as %s", partName(part));
  }
  console::write(out, "\n");
  if (part == DiskPart::part1 || part == DiskPart::part2) {
    printPlan(out, runPlan(part, reader, buffer, PlanMode::check));
  } else if (part == DiskPart::part3) {
    console::write(out, "  files      none: PART-3 holds no data files to cut\n");
  }
  if (sectors) {
    printSectorList(out, reader, buffer, survey);
  }
}

}  // namespace d88cut
