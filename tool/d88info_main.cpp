// d88info IMAGE: shows what a D88 image holds, disk by disk, and which data
// files d88cut can cut whole from it. Reads the image and writes nothing.
#include <array>
#include <cerrno>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>

#include "d88_reader.h"
#include "disk_survey.h"
#include "extract_plan.h"

namespace {

// One reader serves the whole run and carries its state from call to call. main opens it,
// printDisk selects a disk on it, and printSectorList reads tracks of whichever disk was selected
// last.
d88::D88Reader reader;
// Working space lent in turn to surveyDisk, readSignature, runPlan and listSectors, so nothing may
// count on its contents once the next of them has run.
std::array<std::uint8_t, d88cut::kTransferBufferSize> transferBuffer{};

constexpr char kHelp[] =
    "Usage: d88info [--disk N] [--as N] [--sectors] IMAGE\n"
    "Shows what a D88 image holds: each disk's name, media type, tracks and\n"
    "sectors, which disk of the PART-1/2/3 set it is, and for a PART-1 or\n"
    "PART-2 disk which data files d88cut can cut whole from it. Writes nothing.\n"
    "\n"
    "  --disk N   show only disk N (the first disk of the image is 0)\n"
    "  --as N     check the files of disk N of the set (1-3), as d88cut's DiskNo forces it\n"
    "  --sectors  list each track's sector IDs (C,H,R,N) in stored order, with their data bytes\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n";

// Filled by parseArguments; a default left in place means the option was not given. Disks of the
// image count from 0, so "not given" has to be -1 there, while disks of the set count from 1 and
// leave 0 free for it.
struct Options {
  const char* image = nullptr;
  int disk = -1;  // -1: every disk
  int as = 0;     // 0: by the signature
  bool sectors = false;
};

// The argument is joined directly to the message, so each message that takes one ends in its own
// space. The return value is the exit status 2, which lets parseArguments write "return
// usageError(...)".
int usageError(const char* what, const char* argument) {
  std::fprintf(stderr, "d88info: %s%s\nTry 'd88info --help'.\n", what, argument);
  return 2;
}

// A whole decimal number from `low` to `high`, or -1.
int parseNumber(const char* text, int low, int high) {
  char* end = nullptr;
  // strtol sets errno when the number overflows but does not clear it on success, so an old value
  // would make a good number look bad.
  errno = 0;
  const long value = std::strtol(text, &end, 10);
  // end == text means no digits were found, and a character left at end means trailing text: "12x"
  // stops at the x and is refused. Since -1 reports failure, a caller's low must be 0 or more.
  if (end == text || *end != '\0' || errno != 0 || value < low || value > high) {
    return -1;
  }
  return static_cast<int>(value);
}

// Parses the command line into `options`; returns -1 to go on, else the exit status.
int parseArguments(int argc, char** argv, Options& options) {
  bool optionsEnd = false;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    // A lone "-" counts as an image name, as does anything after "--", so an image called "-x" can
    // be given as "-- -x". An empty argument is taken as a name too, and the order of the tests
    // keeps arg[1] from being read past its end.
    if (optionsEnd || arg[0] != '-' || arg[1] == '\0') {
      if (options.image != nullptr) {
        return usageError("more than one image: ", arg);
      }
      options.image = arg;
    } else if (std::strcmp(arg, "--") == 0) {
      optionsEnd = true;
    } else if (std::strcmp(arg, "--help") == 0) {
      std::fputs(kHelp, stdout);
      // Help and version end the parse at once with status 0: a mistake earlier on the line is
      // still reported first, and one after it is not looked at.
      return 0;
    } else if (std::strcmp(arg, "--version") == 0) {
      std::printf("d88info %s\n", D88CUT_VERSION);
      return 0;
    } else if (std::strcmp(arg, "--sectors") == 0) {
      options.sectors = true;
    } else if (std::strcmp(arg, "--disk") == 0 || std::strcmp(arg, "--as") == 0) {
      // Only "--disk" and "--as" reach this point, so their third character tells them apart.
      const bool disk = arg[2] == 'd';
      if (i + 1 == argc) {
        return usageError("a number must follow ", arg);
      }
      // The increment consumes the number, so the loop does not take it for an image, and argv[i]
      // in the message below is then the value, not the option. A value such as "-1" is consumed
      // in the same way and fails the range check.
      const int value = disk ? parseNumber(argv[++i], 0, d88::kMaxDisks - 1) : parseNumber(argv[++i], 1, 3);
      if (value < 0) {
        return usageError(disk ? "--disk takes a disk of the image, 0-63: " : "--as takes a disk of the set, 1-3: ",
                          argv[i]);
      }
      (disk ? options.disk : options.as) = value;
    } else {
      return usageError("unknown option ", arg);
    }
  }
  if (options.image == nullptr) {
    return usageError("no image given", "");
  }
  return -1;
}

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

const char* partName(d88cut::DiskPart part) {
  switch (part) {
    case d88cut::DiskPart::part1:
      return "PART-1";
    case d88cut::DiskPart::part2:
      return "PART-2";
    case d88cut::DiskPart::part3:
      return "PART-3";
    case d88cut::DiskPart::none:
      break;
  }
  return "not a disk of the set";
}

// Bytes outside printable ASCII are written as escapes, 0x8E as \x8E, so control characters in a
// name do not reach the terminal.
void printName(const char* name) {
  std::fputs("  name       \"", stdout);
  for (const char* p = name; *p != '\0'; ++p) {
    // Where char is signed, a byte from 0x80 up would be negative without this cast, fail the
    // range test for the wrong reason and print as FFFFFF8E.
    const auto byte = static_cast<unsigned char>(*p);
    if (byte >= 0x20 && byte < 0x7F) {
      std::putchar(byte);
    } else {
      std::printf("\\x%02X", byte);
    }
  }
  std::fputs("\"\n", stdout);
}

// Neighbouring tracks are folded into ranges: with tracks 0 to 39 and 42 present the line reads
// "41: 0-39, 42".
void printTracks(const d88cut::DiskSurvey& survey) {
  if (survey.trackCount == 0) {
    std::puts("  tracks     none");
    return;
  }
  std::printf("  tracks     %d:", survey.trackCount);
  const char* separator = " ";
  for (int t = 0; t < d88::kTrackCount; ++t) {
    if (!survey.present[static_cast<std::size_t>(t)]) {
      continue;
    }
    int last = t;
    while (last + 1 < d88::kTrackCount && survey.present[static_cast<std::size_t>(last + 1)]) {
      ++last;
    }
    // A single track uses the format with one number; printf ignores the surplus argument.
    std::printf(last == t ? "%s%d" : "%s%d-%d", separator, t, last);
    separator = ", ";
    // The loop's own increment then steps past the end of the range just printed.
    t = last;
  }
  std::putchar('\n');
}

void printSectors(const d88cut::DiskSurvey& survey) {
  if (survey.sectorCount == 0) {
    std::puts("  sectors    none");
    return;
  }
  const d88cut::Tally& sizes = survey.sectorSizes;
  // One kind alone does not prove a uniform disk: sectors of sizes without an entry of their own
  // are counted in others, so that must be 0 as well.
  if (sizes.kinds == 1 && sizes.others == 0) {
    std::printf("  sectors    %d of %d bytes", survey.sectorCount, sizes.entries[0].value);
  } else {
    std::printf("  sectors    %d:", survey.sectorCount);
    const char* separator = " ";
    for (const d88cut::Tally::Entry& entry : sizes.list()) {
      std::printf("%s%d of %d bytes", separator, entry.count, entry.value);
      separator = ", ";
    }
    if (sizes.others > 0) {
      std::printf(", %d of other sizes", sizes.others);
    }
  }
  // Here an entry's value is a number of sectors and its count is how many tracks have that many,
  // as in "; 16 a track on 79 tracks, 15 on 1".
  const d88cut::Tally& perTrack = survey.sectorsPerTrack;
  if (perTrack.kinds == 1 && perTrack.others == 0) {
    std::printf(", %d a track\n", perTrack.entries[0].value);
    return;
  }
  bool first = true;
  for (const d88cut::Tally::Entry& entry : perTrack.list()) {
    if (first) {
      std::printf("; %d a track on %d track%s", entry.value, entry.count, entry.count == 1 ? "" : "s");
    } else {
      std::printf(", %d on %d", entry.value, entry.count);
    }
    first = false;
  }
  if (perTrack.others > 0) {
    std::printf(", other counts on %d", perTrack.others);
  }
  std::putchar('\n');
}

void printSectorList(const d88cut::DiskSurvey& survey) {
  constexpr int kPerLine = 8;
  constexpr int kCellWidth = 12;  // "1,0,16,1=256"
  std::puts("  sector IDs C,H,R,N and data bytes, in stored order:");
  std::array<d88cut::SectorInfo, d88cut::kMaxListedSectors> sectors{};
  for (int t = 0; t < d88::kTrackCount; ++t) {
    if (!survey.present[static_cast<std::size_t>(t)]) {
      continue;
    }
    const int count = d88cut::listSectors(reader, t, sectors, transferBuffer);
    std::printf("    track %3d", t);
    for (int i = 0; i < count; ++i) {
      const d88cut::SectorInfo& s = sectors[static_cast<std::size_t>(i)];
      char id[32];
      const int width = std::snprintf(id, sizeof id, "%d,%d,%d,%d=%d", s.c, s.h, s.r, s.n, s.size);
      // With 10 sectors, i = 7 ends the first line and i = 9 the second. The last cell of a line
      // is printed at its own width, so no line ends in padding, and the break below is written
      // only when more cells follow. Its 13 spaces match the width of "    track" with its space
      // and three-digit number.
      const bool lastOnLine = i + 1 == count || (i + 1) % kPerLine == 0;
      std::printf("  %-*s", lastOnLine ? width : kCellWidth, id);
      if (lastOnLine && i + 1 < count) {
        std::fputs("\n             ", stdout);
      }
    }
    std::putchar('\n');
  }
}

void printPlan(const d88cut::PlanReport& plan) {
  int whole = 0;
  int missing = 0;
  for (const d88cut::FileOutcome& outcome : plan.outcomes()) {
    whole += outcome.state == d88cut::RunState::whole ? 1 : 0;
    missing += outcome.state == d88cut::RunState::missing ? 1 : 0;
  }
  std::printf("  files      %d of %d whole", whole, plan.count);
  // What is neither whole nor missing is partial: of 10 files with 7 whole and 2 missing, 1 is
  // short.
  if (whole < plan.count) {
    std::printf(", %d missing, %d short", missing, plan.count - whole - missing);
  }
  std::puts("\n    name    track/R        bytes  state");
  for (const d88cut::FileOutcome& outcome : plan.outcomes()) {
    char from[32] = "";
    int used = 0;
    for (const d88cut::CutEntry& run : outcome.file.runList()) {
      used += std::snprintf(from + used, sizeof from - static_cast<std::size_t>(used), used == 0 ? "%d/%d" : " + %d/%d",
                            run.track, run.firstSector);
    }
    std::printf("    %-6s  %-13s %6d  ", outcome.file.name.data(), from, outcome.file.length());
    switch (outcome.state) {
      case d88cut::RunState::whole:
        std::puts("whole");
        break;
      case d88cut::RunState::missing:
        std::puts("missing");
        break;
      case d88cut::RunState::partial:
        std::printf("short: %d bytes readable\n", outcome.bytesRead);
        break;
    }
  }
}

void printDisk(int index, const Options& options) {
  // The selection and the sector range come first, because every read below, down to the sector
  // list, goes through the reader as these two calls leave it.
  reader.selectDisk(index);
  reader.setSectorRange(d88cut::kFirstSector, d88cut::kLastSector);
  const std::int64_t offset = reader.currentDiskOffset();
  std::printf("disk %d  offset %" PRId64 " (0x%" PRIX64 ")  size %" PRIu32 "\n", index, offset,
              static_cast<std::uint64_t>(offset), reader.currentDiskSize());
  printName(reader.diskName());
  std::printf("  media      0x%02X %s\n", reader.mediaType(), mediaName(reader.mediaType()));
  std::printf("  protected  %s (0x%02X)\n", reader.writeProtect() == 0 ? "no" : "yes", reader.writeProtect());
  const d88cut::DiskSurvey survey = d88cut::surveyDisk(reader, transferBuffer);
  printTracks(survey);
  printSectors(survey);

  const int signature = d88cut::readSignature(reader, transferBuffer);
  // The 0 asks for the part by signature alone, so the line shows what the byte says even when
  // --as is given; the second partOf call below takes --as into account and decides which plan is
  // checked.
  const d88cut::DiskPart byByte = d88cut::partOf(signature, 0);
  if (signature == d88cut::kNoSignature) {
    std::fputs("  signature  unreadable", stdout);
  } else {
    std::printf("  signature  0x%02X %s", signature, partName(byByte));
  }
  const d88cut::DiskPart part = d88cut::partOf(signature, options.as);
  if (options.as != 0) {
    std::printf("; checked as %s", partName(part));
  }
  std::putchar('\n');
  // A disk that is none of the set gets no files line at all.
  if (part == d88cut::DiskPart::part1 || part == d88cut::DiskPart::part2) {
    printPlan(d88cut::runPlan(part, reader, transferBuffer, d88cut::PlanMode::check));
  } else if (part == d88cut::DiskPart::part3) {
    std::puts("  files      none: PART-3 holds no data files to cut");
  }
  if (options.sectors) {
    printSectorList(survey);
  }
}

}  // namespace

// Exit status 0 means the image was shown, 1 that it could not be opened, and 2 that the command
// line was wrong, which includes a disk the image does not have.
int main(int argc, char** argv) {
  Options options;
  if (const int status = parseArguments(argc, argv, options); status >= 0) {
    return status;
  }
  if (!reader.open(options.image)) {
    // Kept before fprintf, which may change errno itself.
    const int error = errno;
    std::fprintf(stderr, "d88info: cannot open %s: %s\n", options.image,
                 error != 0 ? std::strerror(error) : "read error");
    return 1;
  }
  const int disks = reader.diskCount();
  // Parsing could only check the general limit; the image's own count is known once it is open.
  // With 2 disks, --disk 2 is refused, since they are 0 and 1. The default -1 passes.
  if (options.disk >= disks) {
    std::fprintf(stderr, "d88info: %s holds %d disk%s; there is no disk %d\n", options.image, disks,
                 disks == 1 ? "" : "s", options.disk);
    return 2;
  }
  std::printf("%s: %d disk%s\n", options.image, disks, disks == 1 ? "" : "s");
  for (int i = 0; i < disks; ++i) {
    if (options.disk < 0 || options.disk == i) {
      std::putchar('\n');
      printDisk(i, options);
    }
  }
  return 0;
}
