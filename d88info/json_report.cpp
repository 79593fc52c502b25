// The members of a disk and of a pool in d88info's JSON document: the same
// facts as the text report, as numbers and English words a script reads.
#include "json_report.h"

#include <array>
#include <cinttypes>
#include <cstdio>
#include <string_view>

#include "damage_text.h"
#include "shown_path.h"
#include "shown_text.h"

namespace d88info {

using d88cut::DiskPart;

namespace {

// A fault's name in the document, one a row.
struct FaultName {
  // The key that faultName() searches for. Two rows may share a name, but only the first row of a
  // given fault is ever found.
  d88::SectorFault fault;
  // This spelling goes into the document as the "cause" of a stopped reading, so changing one
  // breaks the scripts that compare it.
  const char* name;
};

// clang-format off
constexpr FaultName kFaultNames[] = {
    {d88::SectorFault::none,            "no_such_track"},
    {d88::SectorFault::noTrack,         "no_such_track"},
    {d88::SectorFault::trackAbsent,     "track_absent"},
    {d88::SectorFault::trackBeyondDisk, "track_beyond_disk"},
    {d88::SectorFault::notFound,        "sector_not_found"},
    {d88::SectorFault::shortData,       "short_data"},
    {d88::SectorFault::diskEnded,       "disk_ended"},
    {d88::SectorFault::imageEnded,      "image_ended"},
    {d88::SectorFault::readError,       "read_error"},
};
// clang-format on

const char* faultName(d88::SectorFault fault) {
  // The table is searched by value and not indexed by the enum, so its rows may stand in any order
  // and the enum may be renumbered without touching it.
  for (const FaultName& row : kFaultNames) {
    if (row.fault == fault) {
      return row.name;
    }
  }
  // A fault without a row still gets a string, so "cause" is never null or missing. A new fault
  // needs its own row, or it will be reported under this name.
  return "no_such_track";
}

// Scratch space for the reason of an error, shared by every call of describe() below. A text it
// returned may lie in here, so it has to be handed to the writer before the next error is
// described. Being one buffer for the whole file, it also rules out writing two documents at once
// from different threads.
std::array<char, platform::kErrorTextSize> reason;
// Scratch space for the longer descriptions of marks, shortfalls and sectors. Each user fills it
// and passes it to the writer at once, since the next description overwrites it.
std::array<char, 8192> text;

// The English table is fixed here, whatever language the user has, so that the reasons in the
// document do not change with the system's language. The qualified call reaches the three-argument
// function of the enclosing namespace, which this one wraps.
const char* describe(platform::Error error) { return d88info::describe(error, reason, kEnglishTexts); }

// The key is written in both cases, with null for no part, so that a script can tell "none" from a
// member it does not know.
void partOrNull(JsonWriter& json, std::string_view name, DiskPart part) {
  json.key(name);
  if (part == DiskPart::none) {
    json.null();
  } else {
    json.string(d88cut::partName(part));
  }
}

// The value is written as a string of exactly eight lowercase digits, which keeps the leading
// zeros a number would lose: 0x1A2B becomes "00001a2b". Eight digits and the terminator fit the
// buffer of 12.
void hex32(JsonWriter& json, std::uint32_t value) {
  char digits[12];
  std::snprintf(digits, sizeof digits, "%08" PRIx32, value);
  json.string(digits);
}

// Adds four members to an object that the caller has already opened and will close, so that the
// place stands beside the caller's own members and not in an object of its own.
void place(JsonWriter& json, const d88::SectorPlace& at) {
  json.member("track", at.track);
  json.member("c", at.id.c);
  json.member("h", at.id.h);
  json.member("r", at.id.r);
}

// Writes one value, so the caller must have written a key or be inside an array. A dump without an
// image keeps its "path" member, as null, and is then told apart by its disk number alone.
void dump(JsonWriter& json, const d88cut::Dump& from) {
  json.beginObject();
  json.key("path");
  if (from.image != nullptr) {
    writePath(json, from.image);
  } else {
    json.null();
  }
  json.member("disk", d88cut::diskNumber(from.disk));
  json.endObject();
}

// The checksums are looked at only if the digest says the file is written. Otherwise both become
// null, so that a script cannot take the contents of an unused digest for the sums of a file.
void digests(JsonWriter& json, const d88cut::FileDigest& digest) {
  json.memberBool("written", digest.written);
  json.key("crc32");
  if (digest.written) {
    hex32(json, digest.crc32);
  } else {
    json.null();
  }
  json.key("sha256");
  if (digest.written) {
    std::array<char, d88cut::kSha256HexSize> hex{};
    json.string(d88cut::toHex(digest.sha256, hex));
  } else {
    json.null();
  }
}

// The marked sectors of a reading: how many, and the first with its marks.
void marks(JsonWriter& json, const d88cut::FileReading& reading) {
  json.member("marked_sectors", reading.markedSectors);
  json.key("first_marked");
  // Without marked sectors there is no first one, so firstMarked must not be read. The null stands
  // in for the whole object, and the count above it is still written as 0.
  if (reading.markedSectors == 0) {
    json.null();
    return;
  }
  const d88::RunPiece& first = reading.firstMarked;
  json.beginObject();
  place(json, first.place);
  json.member("status", first.read.status);
  json.member("deleted_mark", first.read.deletedMark);
  json.member("mark", d88cut::markWords(first.read));
  d88cut::describeMarks(text, reading);
  json.member("description", text.data());
  json.endObject();
}

// The first sector of a reading not read whole, and why.
void stoppedAt(JsonWriter& json, const d88cut::FileReading& reading) {
  json.key("stopped_at");
  // A read error is left out here because file() tells it under "read_error". So null has two
  // meanings, nothing is wrong or the reason is in the other member, and "state" tells which.
  if (reading.whole() || reading.readError) {
    json.null();
    return;
  }
  const d88::RunPiece& bad = reading.firstBad;
  json.beginObject();
  place(json, bad.place);
  json.member("cause", faultName(bad.read.fault));
  // The bytes that were read, against the sector's full size in "of": a sector of 256 bytes that
  // gave only 100 is told as bytes 100, of 256.
  json.member("bytes", bad.read.bytes);
  json.member("of", bad.size);
  d88cut::describeShortfall(text, reading);
  json.member("description", text.data());
  json.endObject();
}

// The order of the tests decides the word. A read error comes first, since the counts of a reading
// that broke off say little about the file. A whole file with 2 marked sectors is "marked" and not
// "whole", so a script that wants every complete file must accept both words. Of the rest, a file
// with no whole sector is "missing", and one with 3 of 8 is "short".
const char* stateOf(const d88cut::FileReading& reading) {
  if (reading.readError) {
    return "read_error";
  }
  if (reading.whole()) {
    return reading.markedSectors > 0 ? "marked" : "whole";
  }
  return reading.wholeSectors == 0 ? "missing" : "short";
}

// Writes one entry of a disk's file list. The outcome and the digest come from two separate
// tables, and nothing here checks that they belong to the same file: the caller has to pair them.
void file(JsonWriter& json, const d88cut::FileOutcome& outcome, const d88cut::FileDigest& digest) {
  const d88cut::FileReading& reading = outcome.reading;
  json.beginObject();
  json.member("name", reading.file.name.data());
  const std::span<const d88cut::CutEntry> runs = reading.file.runList();
  // The start of the first run is repeated beside the name for scripts that only need where a file
  // begins. This needs at least one run, as front() of an empty span is undefined.
  json.member("track", runs.front().track);
  json.member("sector", runs.front().firstSector);
  json.key("runs");
  json.beginArray();
  for (const d88cut::CutEntry& run : runs) {
    json.beginObject();
    json.member("track", run.track);
    json.member("sector", run.firstSector);
    json.member("length", run.length);
    json.endObject();
  }
  json.endArray();
  // This is the length of the file as a whole, while the "length" inside each run above is that
  // run's own.
  json.member("length", reading.file.length());
  json.member("state", stateOf(reading));
  json.member("sectors", reading.sectors);
  json.member("whole_sectors", reading.wholeSectors);
  stoppedAt(json, reading);
  json.key("read_error");
  if (reading.readError) {
    json.string(describe(reading.readError));
  } else {
    json.null();
  }
  marks(json, reading);
  digests(json, digest);
  json.endObject();
}

// Turns the flags, indexed by track number, into an ascending list of the numbers that are set:
// flags at 0 and 2 give [0, 2], and no flag at all gives an empty array, not null.
void trackList(JsonWriter& json, std::string_view name, const std::array<bool, d88::kTrackCount>& tracks) {
  json.key(name);
  json.beginArray();
  for (int t = 0; t < d88::kTrackCount; ++t) {
    if (tracks[static_cast<std::size_t>(t)]) {
      json.number(t);
    }
  }
  json.endArray();
}

// The two names label the halves of each entry, because the same kind of tally counts different
// things. With "bytes" and "count", an entry of value 256 and count 16 means 16 sectors of 256
// bytes; with "sectors" and "tracks", value 16 and count 80 means 80 tracks of 16 sectors.
void tally(JsonWriter& json, std::string_view name, const d88::Tally& counts, std::string_view valueName,
           std::string_view countName) {
  json.key(name);
  json.beginArray();
  for (const d88::Tally::Entry& entry : counts.list()) {
    json.beginObject();
    json.member(valueName, entry.value);
    json.member(countName, entry.count);
    json.endObject();
  }
  json.endArray();
}

void sectors(JsonWriter& json, const d88::DiskSurvey& survey) {
  json.key("sectors");
  json.beginObject();
  json.member("count", survey.sectorCount);
  tally(json, "sizes", survey.sectorSizes, "bytes", "count");
  // What the tally counted without giving it an entry of its own. The "sizes" list accounts for
  // all sectors only if this and "unlisted" are both 0.
  json.member("other_sizes", survey.sectorSizes.others);
  json.member("unlisted", survey.unlistedCount);
  tally(json, "per_track", survey.sectorsPerTrack, "sectors", "tracks");
  json.member("other_per_track", survey.sectorsPerTrack.others);
  json.endObject();
}

void sectorList(JsonWriter& json, const d88::DiskSurvey& survey, const d88::DiskListing& listing) {
  json.key("sector_list");
  json.beginArray();
  for (int t = 0; t < d88::kTrackCount; ++t) {
    const auto track = static_cast<std::size_t>(t);
    // Absent tracks get no entry, so an entry's position in the array is not its track number.
    // Scripts have to go by the "track" member.
    if (!survey.present[track]) {
      continue;
    }
    json.beginObject();
    json.member("track", t);
    // The number of records the track has, which may be more than the entries that follow, since
    // only the first listed[track] of them are kept. With 20 records and 16 listed, the difference
    // tells that 4 are left out.
    json.member("records", survey.records[track]);
    json.key("sectors");
    json.beginArray();
    for (const d88::ListedSector& s : listing.track(t, survey.listed[track])) {
      json.beginObject();
      json.member("c", s.id.c);
      json.member("h", s.id.h);
      json.member("r", s.id.r);
      json.member("n", s.id.n);
      json.member("bytes", s.bytes);
      json.member("status", s.status);
      json.member("deleted_mark", s.deletedMark);
      json.memberBool("read_error", s.readError);
      json.endObject();
    }
    json.endArray();
    json.endObject();
  }
  json.endArray();
}

// Tells what the signature byte says about the disk and how far that can be believed. It goes by
// the byte alone, so "denotes" can differ from the disk's "part" and "checked_as", which
// writeDisk() writes from other values.
void signatureOf(JsonWriter& json, const d88cut::Signature& signature, const d88::DiskSurvey& survey) {
  json.key("signature");
  json.beginObject();
  json.key("byte");
  const DiskPart byByte = d88cut::partOf(signature.byte);
  if (signature.byte == d88cut::kNoSignature) {
    json.null();
  } else {
    json.number(signature.byte);
  }
  partOrNull(json, "denotes", byByte);
  json.key("unreadable");
  // There are two ways to have no signature. A read error gives the system's reason; without one,
  // a missing byte is explained by what was wrong with the signature sector. Null means that the
  // byte was read.
  if (signature.readError) {
    json.string(describe(signature.readError));
  } else if (signature.byte == d88cut::kNoSignature) {
    d88cut::describeSector(text, signature.sector);
    json.string(text.data());
  } else {
    json.null();
  }
  // As the text report: a blank or wiped disk passes for a disk of the set.
  json.key("possibly_blank");
  // The doubt is raised only if the byte denotes a part, as otherwise the disk is not taken for
  // one of the set. The fill is tested first because a disk of nothing but zeros meets both
  // conditions, and "fill" says more: every sector is alike, not just the signature's. A negative
  // fill means that no single byte fills the disk, so the test is >= 0 and zero counts as a fill.
  if (byByte != DiskPart::none && survey.fill >= 0) {
    json.string("fill");
  } else if (byByte == DiskPart::part2 && signature.allZero) {
    json.string("zero_signature");
  } else {
    json.null();
  }
  json.key("fill");
  // Told even if the byte denotes no part, so "fill" can hold a number while "possibly_blank" is
  // null.
  if (survey.fill >= 0) {
    json.number(survey.fill);
  } else {
    json.null();
  }
  json.endObject();
}

}  // namespace

// The path goes through ShownPath first, so that the string is fit to be shown. The object is a
// named local because its text has to last until the writer has taken it.
void writePath(JsonWriter& json, const char* path) {
  const d88cut::ShownPath shown(path);
  json.string(shown.text());
}

// Writes one disk as an object. The reader must already stand on this disk: most members come from
// its current disk, while index serves only for the number and for the offset after a failed
// header. The survey, plan and digests in facts must come from the same disk, which is not checked
// here. A null listing means that no sector list was asked for.
void writeDisk(JsonWriter& json, const d88::D88Reader& reader, int index, const d88cut::Signature& signature,
               DiskPart as, const DiskFacts& facts, const d88::DiskListing* listing) {
  json.beginObject();
  json.member("number", d88cut::diskNumber(index));
  json.key("header_error");
  // Without a header nothing else about the disk is known, so the object ends after its number,
  // the error and the offset. Scripts must look at "header_error" before they expect any other
  // member. The offset is asked for by index, since the reader's current disk cannot be relied on
  // to be this one.
  if (!facts.headerRead) {
    json.string(describe(facts.headerError));
    json.member("offset", reader.diskOffsetOf(index));
    json.endObject();
    return;
  }
  // The value of the "header_error" key written before the test; a key left without a value would
  // break the document.
  json.null();
  const d88::DiskSurvey& survey = facts.survey;
  json.member("offset", reader.currentDiskOffset());
  json.member("size", std::int64_t{reader.currentDiskSize()});
  // The name as the text report shows it, without its quotes and with a
  // quote as itself: the writer escapes it again.
  const std::array<char, kQuotedNameSize> quoted = quoteName(reader.diskName());
  std::array<char, kQuotedNameSize> name{};
  std::size_t used = 0;
  // Starts behind the opening quote and stops when the next character is the terminator, which
  // drops the closing quote. A backslash before a quote is skipped, so the quoted form "A\"B"
  // gives A"B. Other escapes keep their backslash, as in the text report.
  for (std::size_t i = 1; i < quoted.size() && quoted[i] != '\0' && quoted[i + 1] != '\0'; ++i) {
    if (quoted[i] == '\\' && quoted[i + 1] == '"') {
      continue;
    }
    // Both backslashes of a pair are copied in one step, so that the second is not taken for the
    // start of another escape. In the quoted form "A\\" the second one stands before the closing
    // quote, and the test above would drop it.
    if (quoted[i] == '\\' && quoted[i + 1] == '\\') {
      name[used++] = quoted[i++];
    }
    name[used++] = quoted[i];
  }
  json.member("name", std::string_view(name.data(), used));
  // Two digits for each byte of the longest name, and the terminator. The initial zeros make it an
  // empty string when the name is empty and the loop never runs.
  std::array<char, 2 * d88::kDiskNameLength + 1> nameHex{};
  std::size_t hexUsed = 0;
  // The name's bytes as they are stored, for scripts that decode it themselves. The cast to
  // unsigned char matters for bytes from 0x80 up: where char is signed, 0x83 would otherwise be
  // widened to a negative number and print as ffffff83.
  for (const char c : std::string_view(reader.diskName())) {
    hexUsed += static_cast<std::size_t>(
        std::snprintf(nameHex.data() + hexUsed, nameHex.size() - hexUsed, "%02x", static_cast<unsigned char>(c)));
  }
  json.member("name_hex", nameHex.data());
  json.member("media", reader.mediaType());
  json.key("media_name");
  const char* media = mediaName(reader.mediaType(), kEnglishTexts);
  // Compares addresses, not letters. This works because mediaName() was given this very table;
  // with another table passed there, an unknown type would be written as a name instead of null.
  if (media == kEnglishTexts.unknownMedia) {
    json.null();
  } else {
    json.string(media);
  }
  json.member("write_protect", reader.writeProtect());
  // Any value but zero counts as protected; the member before it keeps the byte itself for scripts
  // that want to tell the values apart.
  json.memberBool("protected", reader.writeProtect() != 0);
  trackList(json, "tracks", survey.present);
  sectors(json, survey);
  json.memberBool("cut_off", reader.currentDiskMissing() > 0);
  json.member("missing_bytes", reader.currentDiskMissing());
  trackList(json, "tracks_cut_off", survey.cutOff);
  json.key("read_error");
  // Unlike an unreadable header, an error during the survey does not end the object. The members
  // around it tell what was found, so a script should read the tracks and sectors with this error
  // in mind.
  if (survey.readError) {
    json.string(describe(survey.readError));
  } else {
    json.null();
  }
  signatureOf(json, signature, survey);
  partOrNull(json, "part", facts.part);
  partOrNull(json, "checked_as", as);
  json.key("files");
  // Null says that the part has no files to cut, which is different from an array whose files are
  // all missing.
  if (d88cut::hasPlan(facts.part)) {
    json.beginArray();
    for (const d88cut::FileOutcome& outcome : facts.plan.outcomes()) {
      // The outcome's distance from the start of the plan's table is its index, and the digests
      // are stored under the same one: the third outcome gives 2. This holds only while outcomes()
      // is a view of plan.files itself; over a copy, the subtraction would be meaningless.
      file(json, outcome, facts.digests.files[static_cast<std::size_t>(&outcome - facts.plan.files.data())]);
    }
    json.endArray();
  } else {
    json.null();
  }
  json.key("content_sha256");
  // One file that is not whole is enough to make this null, so two disks can be compared by it
  // only if both were read completely. The part is asked again so that a disk without files gets
  // null whatever allWhole holds.
  if (d88cut::hasPlan(facts.part) && facts.digests.allWhole) {
    std::array<char, d88cut::kSha256HexSize> hex{};
    json.string(d88cut::toHex(facts.digests.content, hex));
  } else {
    json.null();
  }
  // The key is left out altogether when no list was asked for, so a missing key is not an empty
  // disk.
  if (listing != nullptr) {
    sectorList(json, survey, *listing);
  }
  json.endObject();
}

// Writes what several dumps of one part give together, with an entry for each file of the part's
// plan. Three answers of the pool decide an entry, in this order: whether the file was put
// together from several dumps, whether one dump's copy was kept, and how many sectors no dump
// holds. The members below test them in the same order, so a change to one has to be carried
// through to the others.
void writePooled(JsonWriter& json, const d88cut::DumpPool& pool, DiskPart part, std::span<const d88cut::Dump> dumps,
                 const WrittenFiles& written) {
  json.beginObject();
  json.member("part", d88cut::partName(part));
  json.key("dumps");
  json.beginArray();
  for (const d88cut::Dump& each : dumps) {
    dump(json, each);
  }
  json.endArray();
  json.key("files");
  json.beginArray();
  // One object is filled anew for each file. It may be read only if assembly() returned true for
  // the file at hand, as it could otherwise still hold an earlier one.
  d88cut::Assembly assembly;
  const auto count = static_cast<int>(d88cut::planOf(part).size());
  for (int i = 0; i < count; ++i) {
    const d88cut::PooledFile pooled = pool.pooledFile(part, i);
    const bool assembled = pool.assembly(part, i, assembly);
    json.beginObject();
    json.member("name", pooled.file.name.data());
    json.member("length", pooled.file.length());
    // An integer division, which takes the length of a planned file to be a multiple of the sector
    // size.
    const int sectorCount = pooled.file.length() / d88cut::kSectorSize;
    json.member("sectors", sectorCount);
    // Counts the sectors that at least one dump holds: 40 sectors with 3 missing are 37 held, even
    // if no single dump has all 37.
    json.member("sectors_held", sectorCount - pooled.missing);
    json.key("from");
    json.beginArray();
    // A file put together lists each dump it took sectors from, a kept one only its own dump. If
    // neither exists the array stays empty.
    if (assembled) {
      for (const d88cut::Dump& source : assembly.sourceList()) {
        dump(json, source);
      }
    } else if (pooled.kept.exists()) {
      dump(json, pooled.kept);
    }
    json.endArray();
    const d88cut::FileReading& reading = assembled ? assembly.reading : pooled.keptReading;
    if (assembled) {
      json.member("state", "put_together");
    } else if (pooled.kept.exists()) {
      json.member("state", reading.markedSectors > 0 ? "marked" : "whole");
    } else {
      // "incomplete" means that some sector is in no dump, so another dump could help. With
      // nothing missing, every sector is held somewhere and the file still was not put together;
      // "disagreement" below may tell why.
      json.member("state", pooled.missing > 0 ? "incomplete" : "not_put_together");
    }
    json.key("first_missing");
    // The same condition as for "incomplete", so this member holds a place exactly when the state
    // is that word.
    if (!assembled && !pooled.kept.exists() && pooled.missing > 0) {
      json.beginObject();
      place(json, pooled.firstMissing);
      json.endObject();
    } else {
      json.null();
    }
    if (assembled || pooled.kept.exists()) {
      marks(json, reading);
    } else {
      // With no copy of the file there are no marks to tell. An empty reading keeps both members
      // in the entry, so that every entry has the same shape.
      marks(json, d88cut::FileReading{});
    }
    json.key("marks_from");
    // Needed only for a file put together, where the first marked sector may come from any of its
    // sources. A kept file has a single dump in "from", and its marks are that dump's.
    if (assembled && assembly.reading.markedSectors > 0) {
      dump(json, assembly.firstMarkedFrom);
    } else {
      json.null();
    }
    json.key("disagreement");
    // Told whatever the state is: a file that is whole or put together can have dumps that differ
    // too. The place is the first sector where the two named dumps differ.
    if (const d88cut::Disagreement& at = pooled.disagreement; at.found()) {
      json.beginObject();
      json.key("first");
      dump(json, at.first);
      json.key("other");
      dump(json, at.other);
      place(json, at.place);
      json.endObject();
    } else {
      json.null();
    }
    // Ends the entry with the same members as file() does, so that a script can read the sums of
    // single disks and of pooled dumps in one way.
    digests(json, finalDigest(pool, part, i, written, true));
    json.endObject();
  }
  json.endArray();
  json.endObject();
}

}  // namespace d88info
