// The per-disk block d88info prints: where the disk lies, what it is made
// of, which disk of the set it is, and which of its files can be cut whole.
#include "disk_report.h"

#include <algorithm>
#include <array>
#include <cinttypes>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "damage_text.h"
#include "disk_survey.h"
#include "extract_plan.h"
#include "shift_jis.h"

namespace d88cut {

namespace {

// A byte outside these five gives "unknown"; printDisk prints the raw value beside the name, so it
// still shows.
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

// The gap between the two ranges holds the half-width katakana, 0xA1 to 0xDF, so no byte is both a
// lead byte and a katakana; quoteName can test for them in either order.
bool isLeadByte(std::uint8_t byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }
// The range takes in ASCII values such as 0x5C, the backslash, so a trail byte can be told from a
// plain character only by the lead byte before it.
bool isTrailByte(std::uint8_t byte) { return byte >= 0x40 && byte <= 0xFC && byte != 0x7F; }
bool isHalfWidthKatakana(std::uint8_t byte) { return byte >= 0xA1 && byte <= 0xDF; }

// Appends to a NUL-terminated text in a fixed array, dropping what does not fit.
class TextBuilder {
 public:
  // `room` must hold at least one char, as the NUL is written at once.
  explicit TextBuilder(std::span<char> room) : text(room) { text[0] = '\0'; }
  void add(std::span<const char> bytes) {
    for (const char c : bytes) {
      // One place stays free for the NUL, so `used` never passes text.size() - 1 and the write
      // after the loop stays inside the room.
      if (used + 1 < text.size()) {
        text[used++] = c;
      }
    }
    text[used] = '\0';
  }
  void addEscaped(std::uint8_t byte) {
    constexpr char kHex[] = "0123456789ABCDEF";
    const std::array<char, 4> escape = {'\\', 'x', kHex[byte >> 4], kHex[byte & 0xF]};
    add(escape);
  }

 private:
  std::span<char> text;
  std::size_t used = 0;
};

// The array quoteName returns is a temporary that lives until the end of this statement, so its
// data() may be passed to fprintf but not kept for later.
void printName(std::FILE* out, const char* name) { std::fprintf(out, "  name       %s\n", quoteName(name).data()); }

// The tracks set in `tracks` as ranges, "0-2, 5", the first after `separator`.
void printTrackRanges(std::FILE* out, const std::array<bool, d88::kTrackCount>& tracks, const char* separator) {
  for (int t = 0; t < d88::kTrackCount; ++t) {
    if (!tracks[static_cast<std::size_t>(t)]) {
      continue;
    }
    int last = t;
    while (last + 1 < d88::kTrackCount && tracks[static_cast<std::size_t>(last) + 1]) {
      ++last;
    }
    // For a single track the format leaves `last` unused, which printf allows.
    std::fprintf(out, last == t ? "%s%d" : "%s%d-%d", separator, t, last);
    separator = ", ";
    // Resumes after the range; the loop's ++t then steps to the track that ended it.
    t = last;
  }
  std::fputc('\n', out);
}

void printTracks(std::FILE* out, const DiskSurvey& survey) {
  if (survey.trackCount == 0) {
    std::fputs("  tracks     none\n", out);
    return;
  }
  std::fprintf(out, "  tracks     %d:", survey.trackCount);
  printTrackRanges(out, survey.present, " ");
}

// Prints the items of a report line, each after its separator (", "), and
// starts a new line, indented under the first item, before an item that
// would run past the report's width.
class WrappedLine {
 public:
  // fprintf's return value is the number of chars written, which serves as the column as long as
  // the text is ASCII.
  WrappedLine(std::FILE* out, const char* label) : out(out) { column = std::fprintf(out, "%s", label); }
  void add(const char* separator, const char* item) {
    const int width = static_cast<int>(std::strlen(separator) + std::strlen(item));
    // The second test keeps an item that is too wide by itself from being moved off a line that is
    // still empty, which would leave a blank line.
    if (column + width > kWidth && column > kIndent) {
      // Of ", " or "; " the mark ends the old line and the blank is dropped, since the indent
      // takes its place.
      const std::string_view mark = std::string_view(separator).substr(0, 1);  // the comma stays
      std::fprintf(out, "%.*s\n%*s", static_cast<int>(mark.size()), mark.data(), kIndent, "");
      column = kIndent + std::fprintf(out, "%s", item);
    } else {
      column += std::fprintf(out, "%s%s", separator, item);
    }
  }
  void end() { std::fputc('\n', out); }

 private:
  static constexpr int kWidth = 120;  // as wide as the --sectors listing
  static constexpr int kIndent = 13;  // under the value of "  sectors    "
  std::FILE* out;
  int column = 0;
};

const char* plural(std::int64_t count) { return count == 1 ? "" : "s"; }

// Writes sizes first, then sectors per track, as items of one WrappedLine. Each item is printed as
// soon as it is added, so the one `item` array can be reused for the next.
void printSectors(std::FILE* out, const DiskSurvey& survey) {
  if (survey.sectorCount == 0) {
    std::fputs("  sectors    none\n", out);
    return;
  }
  std::array<char, 96> item{};
  const Tally& sizes = survey.sectorSizes;
  // Records past the listing limit have unread sizes, so with some of those the line can't claim
  // one size for the total, even if the sizes read all agree.
  const bool oneSize = sizes.kinds == 1 && sizes.others == 0 && survey.unlistedCount == 0;
  if (oneSize) {
    std::snprintf(item.data(), item.size(), "  sectors    %" PRId64 " of %d bytes", survey.sectorCount,
                  sizes.entries[0].value);
  } else {
    std::snprintf(item.data(), item.size(), "  sectors    %" PRId64 ":", survey.sectorCount);
  }
  WrappedLine line(out, item.data());
  if (!oneSize) {
    const char* separator = " ";
    for (const Tally::Entry& entry : sizes.list()) {
      std::snprintf(item.data(), item.size(), "%d of %d bytes", entry.count, entry.value);
      line.add(separator, item.data());
      separator = ", ";
    }
    if (sizes.others > 0) {
      std::snprintf(item.data(), item.size(), "%d of sizes past the first %d", sizes.others, Tally::kRoom);
      line.add(separator, item.data());
    }
    if (survey.unlistedCount > 0) {
      std::snprintf(item.data(), item.size(), "%" PRId64 " of sizes not read (past record %d of a track)",
                    survey.unlistedCount, kMaxListedSectors);
      line.add(separator, item.data());
    }
  }
  // surveyDisk tallies no track without records, so "a track" here speaks of the tracks present,
  // not of empty ones.
  const Tally& perTrack = survey.sectorsPerTrack;
  if (perTrack.kinds == 1 && perTrack.others == 0) {
    std::snprintf(item.data(), item.size(), "%d a track", perTrack.entries[0].value);
    line.add(", ", item.data());
  } else {
    const char* separator = "; ";
    for (const Tally::Entry& entry : perTrack.list()) {
      // The first entry is known by its address, so this relies on list() giving a view of
      // `entries` itself. It alone is spelled out: "16 a track on 70 tracks, 8 on 2".
      if (&entry == perTrack.entries.data()) {
        std::snprintf(item.data(), item.size(), "%d a track on %d track%s", entry.value, entry.count,
                      plural(entry.count));
      } else {
        std::snprintf(item.data(), item.size(), "%d on %d", entry.value, entry.count);
      }
      line.add(separator, item.data());
      separator = ", ";
    }
    if (perTrack.others > 0) {
      std::snprintf(item.data(), item.size(), "other counts on %d track%s", perTrack.others, plural(perTrack.others));
      line.add(separator, item.data());
    }
  }
  line.end();
}

// The survey keeps tallies rather than sectors, so this reads the tracks again through listSectors
// and overwrites `buffer`.
void printSectorList(std::FILE* out, d88::D88Reader& reader, std::span<std::uint8_t> buffer, const DiskSurvey& survey) {
  constexpr int kPerLine = 8;
  constexpr int kCellWidth = 12;  // "1,0,16,1=256"
  constexpr char kNextLine[] = "\n             ";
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
      // `id` must hold the ID and its three possible notes together, as `width` is subtracted from
      // its size. With byte fields and a size of up to 65535 the longest text is 21 + 11 + 12 + 13
      // = 57 chars, which fits in 64 with the NUL.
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
      // The last cell of a line gets its own width and so no trailing blanks; the others are
      // padded so that the columns line up.
      const bool lastOnLine = i + 1 == count || (i + 1) % kPerLine == 0;
      std::fprintf(out, "  %-*s", lastOnLine ? width : kCellWidth, id);
      if (lastOnLine && i + 1 < count) {
        // The 13 blanks of kNextLine are as wide as "    track %3d", so the cells of a continued
        // line stand under those of the first.
        std::fputs(kNextLine, out);
      }
    }
    // A shorter listing is complete. A full one may have stopped at its limit, so the track's
    // records are counted to tell how many were left out.
    if (count == kMaxListedSectors) {
      const int records = reader.walkRecords(t).records;
      if (records > count) {
        std::fprintf(out, "%s  and %d more record%s not listed: %d in all", kNextLine, records - count,
                     plural(records - count), records);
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
    // A file with a read error counts as unreadable even when no sector of it was read. Keeping it
    // out of `missing` stops it from being subtracted twice when the short files are worked out
    // below.
    missing += reading.readError == 0 && reading.wholeSectors == 0 ? 1 : 0;
    marked += reading.markedSectors > 0 ? 1 : 0;
  }
  std::fprintf(out, "  files      %d of %d whole", whole, plan.count);
  if (whole < plan.count) {
    // Short files are what remains: of 10 files with 7 whole, 1 missing and 1 unreadable, 1 is
    // short. Marked files take no part in this sum, since a file read whole may also hold marked
    // sectors.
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
      // Runs are joined as "12/1 + 13/1". They must fit in `from` together, since `used` is both
      // the place to write and what is taken off the size.
      used += std::snprintf(from + used, sizeof from - static_cast<std::size_t>(used), used == 0 ? "%d/%d" : " + %d/%d",
                            run.track, run.firstSector);
    }
    std::fprintf(out, "    %-6s  %-13s %6d  ", reading.file.name.data(), from, reading.file.length());
    // The read error is tested first, so that the system's reason is shown instead of a count of
    // sectors. describeShortfall is reached only for a reading that is not whole, the kind it
    // describes.
    if (reading.readError != 0) {
      std::fprintf(out, "read error: %s", imageErrorText(reading.readError));
    } else if (reading.whole()) {
      std::fputs("whole", out);
    } else {
      describeShortfall(text, reading);
      std::fprintf(out, "%d of %d sectors: %s", reading.wholeSectors, reading.sectors, text.data());
    }
    if (reading.markedSectors > 0) {
      // Stands apart from the state before it, so a whole file can still show its marks. `text`
      // may be overwritten here because the shortfall has been printed already.
      describeMarks(text, reading);
      std::fprintf(out, "; %s", text.data());
    }
    std::fputc('\n', out);
  }
}

// How much of the disk the image lacks, and the tracks it cuts off.
void printCutOff(std::FILE* out, const d88::D88Reader& reader, const DiskSurvey& survey) {
  std::fprintf(out, "  cut off    the image ends %lld bytes before the disk does",
               static_cast<long long>(reader.currentDiskMissing()));
  // The longer separator stands before the first range only, so with no track cut off the line
  // simply ends after the byte count.
  printTrackRanges(out, survey.cutOff, "; tracks cut off: ");
}

}  // namespace

std::array<char, kQuotedNameSize> quoteName(std::string_view name) {
  std::array<char, kQuotedNameSize> quoted{};
  TextBuilder text(quoted);
  // Read as unsigned bytes, since char may be signed and values from 0x80 up would then fail the
  // range tests. A name longer than kDiskNameLength is cut there.
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(name.data()),
                                            std::min(name.size(), d88::kDiskNameLength));
  text.add(std::string_view("\""));
  std::size_t i = 0;
  while (i < bytes.size()) {
    const std::uint8_t byte = bytes[i];
    if (byte >= 0x20 && byte < 0x7F) {
      if (byte == '"' || byte == '\\') {
        // Quotes and backslashes of the name itself get a backslash, so a plain \x in the output
        // always starts an escaped byte.
        text.add(std::string_view("\\"));
      }
      text.add(name.substr(i, 1));
      ++i;
      continue;
    }
    // Stays 0 for a control byte, a lead byte at the name's end and one followed by no valid trail
    // byte; the decoder is then not called.
    std::size_t length = 0;
    if (isHalfWidthKatakana(byte)) {
      length = 1;
    } else if (isLeadByte(byte) && i + 1 < bytes.size() && isTrailByte(bytes[i + 1])) {
      length = 2;
    }
    std::array<char, kMaxUtf8CharSize> utf8{};
    const int utf8Length = length == 0 ? 0 : shiftJisToUtf8(bytes.subspan(i, length), utf8);
    if (utf8Length > 0) {
      text.add(std::span<const char>(utf8.data(), static_cast<std::size_t>(utf8Length)));
      i += length;
      continue;
    }
    // A pair the code page lacks shows as both its bytes: its trail byte
    // may look like ASCII, but is none.
    for (const std::uint8_t undecoded : bytes.subspan(i, std::max<std::size_t>(length, 1))) {
      text.addEscaped(undecoded);
    }
    // At least one byte is consumed even when length is 0; otherwise the loop would not end.
    i += std::max<std::size_t>(length, 1);
  }
  text.add(std::string_view("\""));
  return quoted;
}

// The disk is selected and its sector range set before anything is read. The survey comes before
// the signature because its fill byte decides the blank warning. A read error does not stop the
// report: the later parts still run, and the result is false if the survey, the signature or a
// file's reading met one.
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
  // What the signature byte says by itself, without `as`. The blank warnings go by this, so a part
  // forced by `as` does not set them off.
  const DiskPart byByte = partOf(signature.byte, 0);
  if (signature.readError != 0) {
    std::fprintf(out, "  signature  read error: %s", imageErrorText(signature.readError));
    // A failed read makes the whole result false, while the missing signature of the next case is
    // only reported.
    readable = false;
  } else if (signature.byte == kNoSignature) {
    std::fputs("  signature  unreadable", out);
  } else {
    std::fprintf(out, "  signature  0x%02X %s", signature.byte, partName(byByte));
    // A blank or wiped disk passes for a disk of the set.
    if (byByte != DiskPart::none && survey.fill >= 0) {
      std::fprintf(out, ", possibly blank: every sector holds only 0x%02X", survey.fill);
    } else if (byByte == DiskPart::part2 && signature.allZero) {
      // Weaker evidence, tried when the disk as a whole is not of one byte: only the signature's
      // own sector is zeros.
      std::fputs(", possibly blank: the signature sector holds only zeros", out);
    }
  }
  // Worked out even after a failed or missing signature, so that `as` can still choose a plan for
  // such a disk.
  const DiskPart part = partOf(signature.byte, as);
  if (as != 0) {
    std::fprintf(out, "; checked as %s", partName(part));
  }
  std::fputc('\n', out);
  if (part == DiskPart::part1 || part == DiskPart::part2) {
    const PlanReport plan = runPlan(part, reader, buffer, PlanMode::check);
    printPlan(out, plan);
    for (const FileOutcome& outcome : plan.outcomes()) {
      // Adds the files' errors to those found so far; once false, `readable` stays false.
      readable = readable && outcome.reading.readError == 0;
    }
  } else if (part == DiskPart::part3) {
    std::fputs("  files      none: PART-3 holds no data files to cut\n", out);
  }
  if (sectors) {
    // Comes last, as nothing after it needs what `buffer` held.
    printSectorList(out, reader, buffer, survey);
  }
  return readable;
}

}  // namespace d88cut
