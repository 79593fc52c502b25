// The per-disk block d88info prints: where the disk lies, what it is made
// of, which disk of the set it is, and which of its files can be cut whole.
#include "disk_report.h"

#include <algorithm>
#include <array>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "cut_words.h"
#include "damage_text.h"
#include "disk_survey.h"
#include "extract_plan.h"
#include "shown_path.h"
#include "shown_text.h"

namespace d88info {

using d88::DiskSurvey;
using d88::Tally;
using d88cut::DiskPart;

namespace {

void printName(console::Stream out, const char* name) {
  // If quoteName returns its text by value, that temporary lasts until this statement ends, which
  // is long enough for the print but not for keeping the pointer.
  console::print(out, "  name       %s\n", quoteName(name).data());
}

// The tracks set in `tracks` as ranges, "0-2, 5", the first after `separator`.
void printTrackRanges(console::Stream out, const std::array<bool, d88::kTrackCount>& tracks, const char* separator) {
  for (int t = 0; t < d88::kTrackCount; ++t) {
    if (!tracks[static_cast<std::size_t>(t)]) {
      continue;
    }
    // Extends `last` over the set tracks that follow t without a gap. With tracks 0, 1, 2 and 5
    // set, t = 0 ends with last = 2 and gives "0-2"; t = 5 has no set neighbour and gives "5".
    int last = t;
    // The bound is tested before the element is read, so a run that reaches the last track does
    // not index past the array.
    while (last + 1 < d88::kTrackCount && tracks[static_cast<std::size_t>(last) + 1]) {
      ++last;
    }
    // A run of one track uses the shorter format and leaves the last argument unused, which printf
    // rules allow.
    console::print(out, last == t ? "%s%d" : "%s%d-%d", separator, t, last);
    separator = ", ";
    // Resumes behind the run; without this, tracks 1 and 2 of "0-2" would be printed again as
    // "1-2" and "2".
    t = last;
  }
  console::write(out, "\n");
}

void printTracks(console::Stream out, const Texts& texts, const DiskSurvey& survey) {
  // Without a track there would be no range to follow the colon, so the line says none instead of
  // giving a count.
  if (survey.trackCount == 0) {
    console::print(out, "  tracks     %s\n", texts.none);
    return;
  }
  console::print(out, "  tracks     %d:", survey.trackCount);
  printTrackRanges(out, survey.present, " ");
}

// Prints the items of a report line, each after its separator, and
// starts a new line, indented under the first item, before an item that
// would run past the report's width in columns.
class WrappedLine {
 public:
  // The label is printed at once and just its width is kept, so the caller may reuse the label's
  // buffer for the items. `column` is from then on where the next separator would start.
  WrappedLine(console::Stream out, const char* label) : out(out), column(columnsOf(label)) {
    console::write(out, label);
  }
  void add(const char* separator, const char* item) {
    const int width = columnsOf(separator) + columnsOf(item);
    // An item already at the indent is printed there however wide it is, since a new line would
    // give it no more room. Example: at column 110, a separator of 2 and an item of 12 columns
    // would reach 124, past 120, so the item moves down and column becomes 13 + 12 = 25.
    if (column + width > kWidth && column > kIndent) {
      // The separator stays, without the spaces after it. (No substr: its range
      // check would tie the program to the C++ runtime library.)
      std::string_view mark(separator);
      while (!mark.empty() && mark.back() == ' ') {
        mark.remove_suffix(1);
      }
      // The empty string padded to kIndent makes the 13 spaces of the indent.
      console::print(out, "%.*s\n%*s%s", static_cast<int>(mark.size()), mark.data(), kIndent, "", item);
      column = kIndent + columnsOf(item);
    } else {
      console::print(out, "%s%s", separator, item);
      column += width;
    }
  }
  void end() { console::write(out, "\n"); }

 private:
  static constexpr int kWidth = 120;  // as wide as the --sectors listing
  static constexpr int kIndent = 13;  // under the value of "  sectors    "
  console::Stream out;
  int column;
};

// Zero takes the "s" as well; just a count of exactly 1 goes without.
const char* plural(std::int64_t count) { return count == 1 ? "" : "s"; }

// A part's name, or that the disk is none of the set, in the words of `texts`.
const char* partName(DiskPart part, const Texts& texts) {
  return part == DiskPart::none ? texts.notOfTheSet : d88cut::partName(part);
}

// Builds one wrapped line from two tallies: the sector sizes, then the sectors per track. When a
// single size covers the disk, the size goes into the label itself; otherwise the label holds the
// total and each size becomes an item that can wrap.
void printSectors(console::Stream out, const Texts& texts, const DiskSurvey& survey) {
  if (survey.sectorCount == 0) {
    console::print(out, "  sectors    %s\n", texts.none);
    return;
  }
  std::array<char, 160> item{};
  const Tally& sizes = survey.sectorSizes;
  // One kind in the tally is not enough to speak for the whole disk: sizes left out of its
  // entries, or sectors counted as unlisted, must be told as items of their own.
  const bool oneSize = sizes.kinds == 1 && sizes.others == 0 && survey.unlistedCount == 0;
  if (oneSize) {
    const int label = std::snprintf(item.data(), item.size(), "  sectors    ");
    // The text is appended behind the 13 characters of the field name, the length snprintf
    // returned, so that WrappedLine measures both as one label.
    std::snprintf(item.data() + label, item.size() - static_cast<std::size_t>(label), texts.sectorsOfOneSize,
                  survey.sectorCount, sizes.entries[0].value);
  } else {
    std::snprintf(item.data(), item.size(), "  sectors    %" PRId64 ":", survey.sectorCount);
  }
  // `item` is the label here and is overwritten by each item below, which works because the
  // constructor has already printed it.
  WrappedLine line(out, item.data());
  if (!oneSize) {
    const char* separator = " ";
    for (const Tally::Entry& entry : sizes.list()) {
      std::snprintf(item.data(), item.size(), texts.sizeCount, entry.count, entry.value);
      line.add(separator, item.data());
      separator = texts.itemBreak;
    }
    if (sizes.others > 0) {
      std::snprintf(item.data(), item.size(), texts.otherSizes, sizes.others, Tally::kRoom);
      line.add(separator, item.data());
    }
    if (survey.unlistedCount > 0) {
      std::snprintf(item.data(), item.size(), texts.unlistedSizes, survey.unlistedCount, d88::kMaxListedSectors);
      line.add(separator, item.data());
    }
  }
  const Tally& perTrack = survey.sectorsPerTrack;
  if (perTrack.kinds == 1 && perTrack.others == 0) {
    std::snprintf(item.data(), item.size(), texts.perTrackAll, perTrack.entries[0].value);
    line.add(texts.itemBreak, item.data());
  } else {
    // The first per-track item is set off from the sizes by partBreak; the ones after it are
    // joined by itemBreak.
    const char* separator = texts.partBreak;
    for (const Tally::Entry& entry : perTrack.list()) {
      // The first entry is recognised by its address, to give it the fuller wording. This needs
      // list() to be a view of `entries` itself, and the loop to go by reference; with copies no
      // entry would match.
      if (&entry == perTrack.entries.data()) {
        std::snprintf(item.data(), item.size(), texts.perTrackFirst, entry.value, entry.count, plural(entry.count));
      } else {
        std::snprintf(item.data(), item.size(), texts.perTrackNext, entry.value, entry.count);
      }
      line.add(separator, item.data());
      separator = texts.itemBreak;
    }
    if (perTrack.others > 0) {
      std::snprintf(item.data(), item.size(), texts.otherCounts, perTrack.others, plural(perTrack.others));
      line.add(separator, item.data());
    }
  }
  line.end();
}

// Prints one block for each present track, up to eight sectors a row. The listing must have been
// filled by the same reading as the survey, because survey.listed says how many of its entries
// belong to a track.
void printSectorList(console::Stream out, const Texts& texts, const DiskSurvey& survey,
                     const d88::DiskListing& listing) {
  constexpr int kPerLine = 8;
  constexpr int kCellWidth = 12;  // "1,0,16,1=256"
  constexpr char kNextLine[] = "\n             ";
  console::write(out, "  sector IDs C,H,R,N and data bytes, in stored order:\n");
  for (int t = 0; t < d88::kTrackCount; ++t) {
    const auto track = static_cast<std::size_t>(t);
    if (!survey.present[track]) {
      continue;
    }
    // Lists what was kept of the track; survey.records may be higher, and the difference is
    // reported after the sectors.
    const std::span<const d88::ListedSector> sectors = listing.track(t, survey.listed[track]);
    const int count = static_cast<int>(sectors.size());
    // This is 13 columns wide for a track number of up to three digits, the same as the indent in
    // kNextLine, so continued rows line up with the first.
    console::print(out, "    track %3d", t);
    for (int i = 0; i < count; ++i) {
      const d88::ListedSector& s = sectors[static_cast<std::size_t>(i)];
      char id[64];
      // `width` is the length so far and the place where the next remark is appended, so it has to
      // stay below the size of `id`. With ID values up to 255 and a five-digit byte count, the ID
      // and all three remarks come to 21 + 11 + 12 + 13 = 57 characters.
      int width = std::snprintf(id, sizeof id, "%d,%d,%d,%d=%d", s.id.c, s.id.h, s.id.r, s.id.n, s.bytes);
      if (s.readError) {
        width += std::snprintf(id + width, sizeof id - static_cast<std::size_t>(width), " read error");
      }
      if (s.status != 0) {
        width += std::snprintf(id + width, sizeof id - static_cast<std::size_t>(width), " status 0x%02X", s.status);
      }
      if (s.deletedMark != 0) {
        width +=
            std::snprintf(id + width, sizeof id - static_cast<std::size_t>(width), " deleted 0x%02X", s.deletedMark);
      }
      // The last cell of a row is padded just to its own width, which leaves no spaces at the end
      // of the line. Cells before it are padded to 12; one with a remark is wider and pushes the
      // rest of its row to the right.
      const bool lastOnLine = i + 1 == count || (i + 1) % kPerLine == 0;
      console::print(out, "  %-*s", lastOnLine ? width : kCellWidth, id);
      // A row is continued only if sectors remain: 10 sectors break after the eighth, while 8
      // sectors leave no empty row behind them.
      if (lastOnLine && i + 1 < count) {
        console::write(out, kNextLine);
      }
    }
    if (const int records = survey.records[track]; records > count) {
      console::write(out, kNextLine);
      console::print(out, texts.moreRecords, records - count, plural(records - count), records);
    }
    console::write(out, "\n");
  }
}

// One line a file: where its runs start, its length, and what its reading
// found, in the words of d88cut's warnings.
// The CRC-32 of the bytes a cut writes, or a dash when it writes none.
void printPlan(console::Stream out, const Texts& texts, const d88cut::PlanReport& plan,
               const d88cut::PlanDigests& digests) {
  int whole = 0;
  int missing = 0;
  int unreadable = 0;
  int marked = 0;
  // The totals come before the table, so the outcomes are gone through twice. An unreadable file
  // is not counted as missing even if none of its sectors was whole; marks are counted apart and
  // may also be on a whole file.
  for (const d88cut::FileOutcome& outcome : plan.outcomes()) {
    const d88cut::FileReading& reading = outcome.reading;
    whole += reading.whole() ? 1 : 0;
    unreadable += reading.readError ? 1 : 0;
    missing += !reading.readError && reading.wholeSectors == 0 ? 1 : 0;
    marked += reading.markedSectors > 0 ? 1 : 0;
  }
  console::write(out, "  files      ");
  console::print(out, texts.filesWhole, whole, plan.count);
  if (whole < plan.count) {
    // The short files are what is left after the other groups: of 10 files with 6 whole, 2 missing
    // and 1 unreadable, 1 is short. This relies on no file being in two of those groups.
    console::print(out, texts.missingAndShort, missing, plan.count - whole - missing - unreadable);
  }
  if (unreadable > 0) {
    console::print(out, texts.unreadableFiles, unreadable);
  }
  if (marked > 0) {
    console::print(out, texts.markedFiles, marked);
  }
  console::write(out, "\n    name    track/R        bytes  crc32     state\n");
  std::array<char, 160> text{};
  std::array<char, platform::kErrorTextSize> reason{};
  for (const d88cut::FileOutcome& outcome : plan.outcomes()) {
    const d88cut::FileReading& reading = outcome.reading;
    char from[32] = "";
    int used = 0;
    for (const d88cut::CutEntry& run : reading.file.runList()) {
      // Runs after the first are joined with a plus sign, so runs starting at 5/1 and 6/3 read
      // "5/1 + 6/3".
      used += std::snprintf(from + used, sizeof from - static_cast<std::size_t>(used), used == 0 ? "%d/%d" : " + %d/%d",
                            run.track, run.firstSector);
    }
    console::print(out, "    %-6s  %-13s %6d  ", reading.file.name.data(), from, reading.file.length());
    // The digests are kept in the order of plan.files, so the position of the outcome there finds
    // its digest. `outcome` must therefore refer into that array and not be a copy.
    const d88cut::FileDigest& digest = digests.files[static_cast<std::size_t>(&outcome - plan.files.data())];
    if (digest.written) {
      console::print(out, "%08" PRIx32 "  ", digest.crc32);
    } else {
      // As wide as the eight hex digits and two spaces of a CRC, to keep the state column aligned.
      console::write(out, "-         ");
    }
    // A read error is told first, because a sector count after a failed read would pass for damage
    // in the image.
    if (reading.readError) {
      console::print(out, texts.fileReadError, describe(reading.readError, reason, texts));
    } else if (reading.whole()) {
      console::write(out, texts.whole);
    } else {
      d88cut::describeShortfall(text, reading, texts.damage);
      console::print(out, texts.sectorsShort, reading.wholeSectors, reading.sectors, text.data());
    }
    if (reading.markedSectors > 0) {
      // `text` can be used again here, as a shortfall written to it has been printed by now.
      d88cut::describeMarks(text, reading, texts.damage);
      console::print(out, "%s%s", texts.partBreak, text.data());
    }
    console::write(out, "\n");
  }
}

// How much of the disk the image lacks, and the tracks it cuts off.
void printCutOff(console::Stream out, const Texts& texts, const d88::D88Reader& reader, const DiskSurvey& survey) {
  console::write(out, "  cut off    ");
  console::print(out, texts.cutOff, static_cast<long long>(reader.currentDiskMissing()));
  // The introducing words are passed as the separator, so they appear just when there is a range
  // to introduce. If bytes are missing but no track is cut off, this adds nothing but the line's
  // end.
  printTrackRanges(out, survey.cutOff, texts.tracksCutOff);
}

}  // namespace

const char* describe(platform::Error error, std::span<char> text, const Texts& texts) {
  return d88cut::describeFault(error, text, {texts.notSeekable, texts.notRegular, texts.fileChanged});
}

const char* mediaName(int media, const Texts& texts) {
  // The whole value has to match: 0x01 or 0x50 is unknown, not a variant of a neighbouring type.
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
      return texts.unknownMedia;
  }
}

bool readDisk(d88::D88Reader& reader, std::span<std::uint8_t> buffer, int index, const d88cut::Signature& signature,
              DiskPart as, d88::DiskListing* listing, d88cut::DumpPool* pool, bool withSha256, DiskFacts& facts) {
  // Selecting the disk comes first, since the survey and the plan read from the disk the reader
  // has selected.
  facts.headerRead = d88cut::selectSetDisk(reader, index);
  // On failure the survey, part, plan and digests in `facts` are left as they were, perhaps from
  // an earlier disk, so a caller has to look at headerRead before using them.
  if (!facts.headerRead) {
    facts.headerError = reader.readError();
    return !reader.checkUnchanged();
  }
  facts.survey = d88::surveyDisk(reader, buffer, listing);
  facts.part = d88cut::partOf(signature.byte, as);
  // Clears what an earlier disk may have left in a reused `facts`. That resets withSha256 too, so
  // it is set afterwards, and both come before the run that fills the digests.
  facts.digests = {};
  facts.digests.withSha256 = withSha256;
  d88cut::PlanRun check{reader, buffer, nullptr, nullptr, pool, {nullptr, 0, index}, &facts.digests};
  facts.plan = d88cut::runPlan(facts.part, check);
  // A cut writes nothing of a blank disk, which is none of the set to it.
  if (d88cut::hasPlan(facts.part) && d88cut::planIsBlank(facts.part, reader, buffer)) {
    // Just the files are cleared, so withSha256 stays as asked. The plan's outcomes stay as well:
    // the report still tells the state of each file, with a dash for its CRC.
    facts.digests.files = {};
  }
  // Asked after the last read, the blank check included, so that a change during any of the reads
  // above is noticed. The reader gives an error when something is wrong, hence the negation.
  return !reader.checkUnchanged();
}

// Works in two stages: readDisk gathers the facts, then the report is printed from them and from
// the header values the reader still holds. Failures found on the way are collected in `readable`
// and do not stop the report, except an unreadable header, which ends it after two lines.
bool printDisk(console::Stream out, const Texts& texts, d88::D88Reader& reader, std::span<std::uint8_t> buffer,
               const char* image, int index, const d88cut::Signature& signature, bool imageLooksLikeD88, DiskPart as,
               d88::DiskListing* listing, d88cut::DumpPool* pool) {
  std::array<char, platform::kErrorTextSize> reason{};
  // Everything is read before anything is printed, so that a report is
  // either of the image as it was opened or not printed at all.
  static DiskFacts facts;
  // `facts` is static and shared by all calls, so each call overwrites the last disk's facts and
  // two calls must not run at once.
  if (!readDisk(reader, buffer, index, signature, as, listing, pool, false, facts)) {
    return false;
  }
  if (!facts.headerRead) {
    // The offset is asked for by index because the disk could not be selected, so there is no
    // current disk to ask about.
    const std::int64_t offset = reader.diskOffsetOf(index);
    console::print(out, "disk %d  offset %" PRId64 " (0x%" PRIX64 ")\n", d88cut::diskNumber(index), offset,
                   static_cast<std::uint64_t>(offset));
    console::write(out, "  read error ");
    console::print(out, texts.headerUnreadable, describe(facts.headerError, reason, texts));
    console::write(out, "\n");
    return false;
  }
  const DiskSurvey& survey = facts.survey;
  const DiskPart part = facts.part;
  const d88cut::PlanReport& plan = facts.plan;
  const d88cut::PlanDigests& digests = facts.digests;

  const std::int64_t offset = reader.currentDiskOffset();
  console::print(out, "%s %d  offset %" PRId64 " (0x%" PRIX64 ")  size %" PRIu32 "\n",
                 reader.format() == d88::ImageFormat::scp ? "revolution" : "disk", d88cut::diskNumber(index), offset,
                 static_cast<std::uint64_t>(offset), reader.currentDiskSize());
  printName(out, reader.diskName());
  console::print(out, "  media      0x%02X %s\n", reader.mediaType(), mediaName(reader.mediaType(), texts));
  console::print(out, "  protected  %s (0x%02X)\n", reader.writeProtect() == 0 ? texts.no : texts.yes,
                 reader.writeProtect());
  printTracks(out, texts, survey);
  printSectors(out, texts, survey);
  if (reader.currentDiskMissing() > 0) {
    printCutOff(out, texts, reader, survey);
  }
  // Becomes false for a read error in the survey, the signature or a file of the plan. Damage
  // recorded in the image, such as a missing sector, does not count.
  bool readable = !survey.readError;
  if (!readable) {
    console::print(out, "  read error %s\n", describe(survey.readError, reason, texts));
  }

  // Judged by the signature byte alone, whereas `part` also takes `as` into account. The signature
  // line names this one, and the plan below follows `part`.
  const DiskPart byByte = d88cut::partOf(signature.byte);
  if (signature.readError) {
    console::write(out, "  signature  ");
    console::print(out, texts.signatureReadError, describe(signature.readError, reason, texts));
    readable = false;
  } else if (signature.byte == d88cut::kNoSignature) {
    // The read itself did not fail here, but the sector gave no signature byte, so its state is
    // described as the cause and `readable` is left alone. The command that cuts the disk anyway
    // is offered just for an image that looks like D88.
    std::array<char, 160> cause{};
    d88cut::describeSector(cause, signature.sector, texts.damage);
    console::write(out, "  signature  ");
    if (imageLooksLikeD88) {
      // Room for the image's path as shown, with 64 bytes for the rest of the command.
      std::array<char, d88cut::kShownPathSize + 64> command{};
      console::print(out, texts.unreadable, cause.data(),
                     d88cut::cutCommand(command, image, d88cut::diskNumber(index), DiskPart::part1));
    } else {
      console::print(out, texts.unreadableAlone, cause.data());
    }
  } else {
    console::print(out, "  signature  0x%02X %s", signature.byte, partName(byByte, texts));
    // A blank or wiped disk passes for a disk of the set.
    if (byByte != DiskPart::none && survey.fill >= 0) {
      // A fill value of 0 counts too, which is why the test is for 0 or more. When this note and
      // the one for zeros both fit, this one is given.
      console::print(out, texts.blankFill, survey.fill);
    } else if (byByte == DiskPart::part2 && signature.allZero) {
      console::write(out, texts.blankZeros);
    }
  }
  // Still on the signature line, which each branch above leaves open, so that the forced part
  // stands beside what the signature says.
  if (as != DiskPart::none) {
    console::print(out, texts.checkedAs, partName(part, texts));
  }
  console::write(out, "\n");
  if (d88cut::hasPlan(part)) {
    printPlan(out, texts, plan, digests);
    for (const d88cut::FileOutcome& outcome : plan.outcomes()) {
      // Once false it stays false, so a later file that reads well does not hide an earlier error.
      readable = readable && !outcome.reading.readError;
    }
  } else if (part == DiskPart::part3) {
    console::print(out, "  files      %s\n", texts.noFilesOnPart3);
  }
  if (listing != nullptr) {
    printSectorList(out, texts, survey, *listing);
  }
  return readable;
}

// Asks the pool about each file of the part twice, first for the totals and then for the table,
// because the totals are printed on top.
void printPooled(console::Stream out, const Texts& texts, const d88cut::DumpPool& pool, d88cut::DiskPart part,
                 std::span<const d88cut::Dump> dumps) {
  const auto count = static_cast<int>(d88cut::planOf(part).size());
  // The dumps are named by their images when they come from several.
  const bool withImage = !dumps.empty() && dumps.front().image != nullptr;
  std::array<char, 8192> names{};
  // `names` is filled anew for each description below, so a text made in it has to be printed
  // before the next one is made.
  console::print(out, texts.pooledHeading, d88cut::partName(part),
                 d88cut::describeDumps(names, dumps, withImage, texts.dumps));
  int whole = 0;
  int putTogether = 0;
  int disagreeing = 0;
  d88cut::Assembly assembly;
  for (int i = 0; i < count; ++i) {
    const d88cut::PooledFile file = pool.pooledFile(part, i);
    const bool assembled = pool.assembly(part, i, assembly);
    // The condition groups as (assembled || kept) ? 1 : 0, so a file counts once whether it was
    // put together, kept whole from one dump, or both.
    whole += assembled || file.kept.exists() ? 1 : 0;
    putTogether += assembled ? 1 : 0;
    disagreeing += file.disagreement.found() ? 1 : 0;
  }
  console::write(out, "  files      ");
  console::print(out, texts.filesWhole, whole, count);
  if (putTogether > 0) {
    console::print(out, texts.putTogetherCount, putTogether);
  }
  if (disagreeing > 0) {
    console::print(out, texts.disagreeingCount, disagreeing);
  }
  console::write(out, "\n    name    state\n");
  std::array<char, 160> text{};
  std::array<char, 8192> other{};
  for (int i = 0; i < count; ++i) {
    const d88cut::PooledFile file = pool.pooledFile(part, i);
    console::print(out, "    %-6s  ", file.file.name.data());
    // The call fills `assembly` as well as answering, and the branch uses it just when the answer
    // is true. It is asked before file.kept, so a file with both is shown as put together, in line
    // with the count above.
    if (pool.assembly(part, i, assembly)) {
      console::print(out, texts.putTogetherFrom,
                     d88cut::describeDumps(names, assembly.sourceList(), withImage, texts.dumps));
      if (assembly.reading.markedSectors > 0) {
        d88cut::describeMarks(text, assembly.reading, texts.damage);
        console::print(out, texts.marksIn, text.data(),
                       d88cut::describeDump(names, assembly.firstMarkedFrom, withImage, texts.dumps));
      }
    } else if (file.kept.exists()) {
      console::print(out, texts.wholeFrom, d88cut::describeDump(names, file.kept, withImage, texts.dumps));
      if (file.keptReading.markedSectors > 0) {
        d88cut::describeMarks(text, file.keptReading, texts.damage);
        console::print(out, "%s%s", texts.partBreak, text.data());
      }
    } else if (file.missing > 0) {
      const d88::SectorPlace& at = file.firstMissing;
      // Gives the sectors found, the sectors needed and the place of the first one lacking: a file
      // of 10 sectors with 3 in no dump shows 7 and 10.
      console::print(out, texts.inNoDump, file.file.length() / d88cut::kSectorSize - file.missing,
                     file.file.length() / d88cut::kSectorSize, at.track, at.id.c, at.id.h, at.id.r);
    } else {
      // No sector is counted as missing from the dumps, yet the file was neither kept whole nor
      // put together.
      console::write(out, texts.notPutTogether);
    }
    // Independent of the state above, so a file told as whole can carry a disagreement too.
    if (const d88cut::Disagreement& at = file.disagreement; at.found()) {
      // Two dumps are named in one call, so each needs its own buffer; with one, the second name
      // would overwrite the first before printing.
      console::print(out, texts.dumpsDisagree, d88cut::describeDump(names, at.first, withImage, texts.dumps),
                     d88cut::describeDump(other, at.other, withImage, texts.dumps), at.place.track, at.place.id.c,
                     at.place.id.h, at.place.id.r);
    }
    console::write(out, "\n");
  }
}

}  // namespace d88info
