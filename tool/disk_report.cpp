// The per-disk block d88info prints: where the disk lies, what it is made
// of, which disk of the set it is, and which of its files can be cut whole.
#include "disk_report.h"

#include <array>
#include <cinttypes>
#include <cstdint>

#include "damage_text.h"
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

void printName(std::FILE* out, const char* name) {
  std::fputs("  name       \"", out);
  for (const char* p = name; *p != '\0'; ++p) {
    const auto byte = static_cast<unsigned char>(*p);
    if (byte >= 0x20 && byte < 0x7F) {
      std::fputc(byte, out);
    } else {
      std::fprintf(out, "\\x%02X", byte);
    }
  }
  std::fputs("\"\n", out);
}

void printTracks(std::FILE* out, const DiskSurvey& survey) {
  if (survey.trackCount == 0) {
    std::fputs("  tracks     none\n", out);
    return;
  }
  std::fprintf(out, "  tracks     %d:", survey.trackCount);
  const char* separator = " ";
  for (int t = 0; t < d88::kTrackCount; ++t) {
    if (!survey.present[static_cast<std::size_t>(t)]) {
      continue;
    }
    int last = t;
    while (last + 1 < d88::kTrackCount && survey.present[static_cast<std::size_t>(last) + 1]) {
      ++last;
    }
    std::fprintf(out, last == t ? "%s%d" : "%s%d-%d", separator, t, last);
    separator = ", ";
    t = last;
  }
  std::fputc('\n', out);
}

void printSectors(std::FILE* out, const DiskSurvey& survey) {
  if (survey.sectorCount == 0) {
    std::fputs("  sectors    none\n", out);
    return;
  }
  const Tally& sizes = survey.sectorSizes;
  if (sizes.kinds == 1 && sizes.others == 0) {
    std::fprintf(out, "  sectors    %d of %d bytes", survey.sectorCount, sizes.entries[0].value);
  } else {
    std::fprintf(out, "  sectors    %d:", survey.sectorCount);
    const char* separator = " ";
    for (const Tally::Entry& entry : sizes.list()) {
      std::fprintf(out, "%s%d of %d bytes", separator, entry.count, entry.value);
      separator = ", ";
    }
    if (sizes.others > 0) {
      std::fprintf(out, ", %d of other sizes", sizes.others);
    }
  }
  const Tally& perTrack = survey.sectorsPerTrack;
  if (perTrack.kinds == 1 && perTrack.others == 0) {
    std::fprintf(out, ", %d a track\n", perTrack.entries[0].value);
    return;
  }
  bool first = true;
  for (const Tally::Entry& entry : perTrack.list()) {
    if (first) {
      std::fprintf(out, "; %d a track on %d track%s", entry.value, entry.count, entry.count == 1 ? "" : "s");
    } else {
      std::fprintf(out, ", %d on %d", entry.value, entry.count);
    }
    first = false;
  }
  if (perTrack.others > 0) {
    std::fprintf(out, ", other counts on %d", perTrack.others);
  }
  std::fputc('\n', out);
}

void printSectorList(std::FILE* out, d88::D88Reader& reader, std::span<std::uint8_t> buffer, const DiskSurvey& survey) {
  constexpr int kPerLine = 8;
  constexpr int kCellWidth = 12;  // "1,0,16,1=256"
  std::fputs("  sector IDs C,H,R,N and data bytes, in stored order:\n", out);
  std::array<SectorInfo, kMaxListedSectors> sectors{};
  for (int t = 0; t < d88::kTrackCount; ++t) {
    if (!survey.present[static_cast<std::size_t>(t)]) {
      continue;
    }
    const int count = listSectors(reader, t, sectors, buffer);
    std::fprintf(out, "    track %3d", t);
    for (int i = 0; i < count; ++i) {
      const SectorInfo& s = sectors[static_cast<std::size_t>(i)];
      char id[64];
      int width = std::snprintf(id, sizeof id, "%d,%d,%d,%d=%d", s.c, s.h, s.r, s.n, s.size);
      if (s.read.fault == d88::SectorFault::readError) {
        width += std::snprintf(id + width, sizeof id - static_cast<std::size_t>(width), " read error");
      }
      if (s.read.status != 0) {
        width +=
            std::snprintf(id + width, sizeof id - static_cast<std::size_t>(width), " status 0x%02X", s.read.status);
      }
      if (s.read.deletedMark != 0) {
        width += std::snprintf(id + width, sizeof id - static_cast<std::size_t>(width), " deleted 0x%02X",
                               s.read.deletedMark);
      }
      const bool lastOnLine = i + 1 == count || (i + 1) % kPerLine == 0;
      std::fprintf(out, "  %-*s", lastOnLine ? width : kCellWidth, id);
      if (lastOnLine && i + 1 < count) {
        std::fputs("\n             ", out);
      }
    }
    std::fputc('\n', out);
  }
}

// One line a file: where its runs start, its length, and what its reading
// found, in the words of d88cut's warnings.
void printPlan(std::FILE* out, const PlanReport& plan) {
  int whole = 0;
  int missing = 0;
  int unreadable = 0;
  int marked = 0;
  for (const FileOutcome& outcome : plan.outcomes()) {
    const FileReading& reading = outcome.reading;
    whole += reading.whole() ? 1 : 0;
    unreadable += reading.readError != 0 ? 1 : 0;
    missing += reading.readError == 0 && reading.wholeSectors == 0 ? 1 : 0;
    marked += reading.markedSectors > 0 ? 1 : 0;
  }
  std::fprintf(out, "  files      %d of %d whole", whole, plan.count);
  if (whole < plan.count) {
    std::fprintf(out, ", %d missing, %d short", missing, plan.count - whole - missing - unreadable);
  }
  if (unreadable > 0) {
    std::fprintf(out, ", %d unreadable", unreadable);
  }
  if (marked > 0) {
    std::fprintf(out, "; %d with marked sectors", marked);
  }
  std::fputs("\n    name    track/R        bytes  state\n", out);
  std::array<char, 160> text{};
  for (const FileOutcome& outcome : plan.outcomes()) {
    const FileReading& reading = outcome.reading;
    char from[32] = "";
    int used = 0;
    for (const CutEntry& run : reading.file.runList()) {
      used += std::snprintf(from + used, sizeof from - static_cast<std::size_t>(used), used == 0 ? "%d/%d" : " + %d/%d",
                            run.track, run.firstSector);
    }
    std::fprintf(out, "    %-6s  %-13s %6d  ", reading.file.name.data(), from, reading.file.length());
    if (reading.readError != 0) {
      std::fprintf(out, "read error: %s", imageErrorText(reading.readError));
    } else if (reading.whole()) {
      std::fputs("whole", out);
    } else {
      describeShortfall(text, reading);
      std::fprintf(out, "%d of %d sectors: %s", reading.wholeSectors, reading.sectors, text.data());
    }
    if (reading.markedSectors > 0) {
      describeMarks(text, reading);
      std::fprintf(out, "; %s", text.data());
    }
    std::fputc('\n', out);
  }
}

// The tracks the end of the image cuts off, as ranges: "tracks 75-79".
void printCutOff(std::FILE* out, const d88::D88Reader& reader, const DiskSurvey& survey) {
  std::fprintf(out, "  cut off    the image ends %lld bytes before the disk does",
               static_cast<long long>(reader.currentDiskMissing()));
  const char* separator = "; tracks cut off: ";
  for (int t = 0; t < d88::kTrackCount; ++t) {
    if (!survey.cutOff[static_cast<std::size_t>(t)]) {
      continue;
    }
    int last = t;
    while (last + 1 < d88::kTrackCount && survey.cutOff[static_cast<std::size_t>(last) + 1]) {
      ++last;
    }
    std::fprintf(out, last == t ? "%s%d" : "%s%d-%d", separator, t, last);
    separator = ", ";
    t = last;
  }
  std::fputc('\n', out);
}

}  // namespace

bool printDisk(std::FILE* out, d88::D88Reader& reader, std::span<std::uint8_t> buffer, int index, int as,
               bool sectors) {
  reader.selectDisk(index);
  reader.setSectorRange(kFirstSector, kLastSector);
  const std::int64_t offset = reader.currentDiskOffset();
  std::fprintf(out, "disk %d  offset %" PRId64 " (0x%" PRIX64 ")  size %" PRIu32 "\n", index, offset,
               static_cast<std::uint64_t>(offset), reader.currentDiskSize());
  printName(out, reader.diskName());
  std::fprintf(out, "  media      0x%02X %s\n", reader.mediaType(), mediaName(reader.mediaType()));
  std::fprintf(out, "  protected  %s (0x%02X)\n", reader.writeProtect() == 0 ? "no" : "yes", reader.writeProtect());
  const DiskSurvey survey = surveyDisk(reader, buffer);
  printTracks(out, survey);
  printSectors(out, survey);
  if (reader.currentDiskMissing() > 0) {
    printCutOff(out, reader, survey);
  }
  bool readable = survey.readError == 0;
  if (!readable) {
    std::fprintf(out, "  read error %s\n", imageErrorText(survey.readError));
  }

  const Signature signature = readSignature(reader, buffer);
  const DiskPart byByte = partOf(signature.byte, 0);
  if (signature.readError != 0) {
    std::fprintf(out, "  signature  read error: %s", imageErrorText(signature.readError));
    readable = false;
  } else if (signature.byte == kNoSignature) {
    std::fputs("  signature  unreadable", out);
  } else {
    std::fprintf(out, "  signature  0x%02X %s", signature.byte, partName(byByte));
    // A blank or wiped disk passes for a disk of the set.
    if (byByte != DiskPart::none && survey.fill >= 0) {
      std::fprintf(out, ", possibly blank: every sector holds only 0x%02X", survey.fill);
    } else if (byByte == DiskPart::part2 && signature.allZero) {
      std::fputs(", possibly blank: the signature sector holds only zeros", out);
    }
  }
  const DiskPart part = partOf(signature.byte, as);
  if (as != 0) {
    std::fprintf(out, "; checked as %s", partName(part));
  }
  std::fputc('\n', out);
  if (part == DiskPart::part1 || part == DiskPart::part2) {
    const PlanReport plan = runPlan(part, reader, buffer, PlanMode::check);
    printPlan(out, plan);
    for (const FileOutcome& outcome : plan.outcomes()) {
      readable = readable && outcome.reading.readError == 0;
    }
  } else if (part == DiskPart::part3) {
    std::fputs("  files      none: PART-3 holds no data files to cut\n", out);
  }
  if (sectors) {
    printSectorList(out, reader, buffer, survey);
  }
  return readable;
}

}  // namespace d88cut
