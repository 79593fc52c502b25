// Faults and marks in words.
#include "damage_text.h"

#include <array>
#include <cstdio>

namespace d88cut {

namespace {

// The status byte a dumping controller leaves in a record, and its words.
struct StatusWords {
  int status;
  // A pointer to a member, not a text, so one constant table serves whichever DamageWords the
  // caller passes.
  const char* DamageWords::*words;
};

// Status 0 has no entry because markWords deals with it before searching; a status not listed here
// gets unknownStatus.
constexpr StatusWords kStatusWords[] = {
    {0x10, &DamageWords::deletedData},   {0xA0, &DamageWords::idCrcError}, {0xB0, &DamageWords::dataCrcError},
    {0xE0, &DamageWords::noAddressMark}, {0xF0, &DamageWords::noDataMark},
};

}  // namespace

void describeShortfall(std::span<char> out, const FileReading& reading, const DamageWords& words) {
  describeSector(out, reading.firstBad, words);
}

// Writes the place first and then the reason straight after it, over the place's terminating NUL.
// The buffer must hold at least one byte.
void describeSector(std::span<char> out, const d88::RunPiece& sector, const DamageWords& words) {
  const d88::SectorPlace& at = sector.place;
  const d88::SectorRead& read = sector.read;
  const int used = std::snprintf(out.data(), out.size(), words.place, at.track, at.id.c, at.id.h, at.id.r);
  // snprintf returns the length the text would have had, which can exceed the buffer. In 64 bytes,
  // a place of 20 characters leaves the reason 44 bytes from offset 20; a place of 70 was cut, so
  // rest is just the last byte and receives only a NUL.
  const std::span<char> rest = out.subspan(
      used >= 0 && static_cast<std::size_t>(used) < out.size() ? static_cast<std::size_t>(used) : out.size() - 1);
  std::array<char, platform::kErrorTextSize> reason{};
  switch (read.fault) {
    case d88::SectorFault::none:
    case d88::SectorFault::noTrack:
      std::snprintf(rest.data(), rest.size(), "%s", words.noSuchTrack);
      break;
    case d88::SectorFault::trackAbsent:
      std::snprintf(rest.data(), rest.size(), "%s", words.trackAbsent);
      break;
    case d88::SectorFault::trackBeyondDisk:
      std::snprintf(rest.data(), rest.size(), "%s", words.trackBeyondDisk);
      break;
    case d88::SectorFault::notFound:
      std::snprintf(rest.data(), rest.size(), "%s", words.sectorNotFound);
      break;
    case d88::SectorFault::shortData:
      std::snprintf(rest.data(), rest.size(), words.shortData, read.bytes, sector.size);
      break;
    case d88::SectorFault::diskEnded:
      std::snprintf(rest.data(), rest.size(), "%s", words.diskEnded);
      break;
    case d88::SectorFault::imageEnded:
      std::snprintf(rest.data(), rest.size(), "%s", words.imageEnded);
      break;
    case d88::SectorFault::readError:
      std::snprintf(rest.data(), rest.size(), words.readError, platform::describe(read.error, reason));
      break;
  }
}

// The status byte takes precedence: a record with status 0xB0 is named a data CRC error even if
// its deleted mark is set too. The mark is looked at only when the status is 0, and the result is
// empty when both are 0.
const char* markWords(const d88::SectorRead& read, const DamageWords& words) {
  if (read.status == 0) {
    return read.deletedMark != 0 ? words.deletedData : "";
  }
  for (const StatusWords& entry : kStatusWords) {
    if (entry.status == read.status) {
      return words.*entry.words;
    }
  }
  return words.unknownStatus;
}

// Describes the first marked sector in full and gives the others only as a count. It expects a
// reading with at least one marked sector, since the last branch takes a nonzero deleted mark for
// granted.
void describeMarks(std::span<char> out, const FileReading& reading, const DamageWords& words) {
  const d88::SectorPlace& at = reading.firstMarked.place;
  const d88::SectorRead& read = reading.firstMarked.read;
  char marks[64] = "";
  if (read.status != 0 && read.deletedMark != 0) {
    std::snprintf(marks, sizeof marks, words.statusAndDeletedMark, read.status, read.deletedMark);
  } else if (read.status != 0) {
    std::snprintf(marks, sizeof marks, words.status, read.status);
  } else {
    std::snprintf(marks, sizeof marks, words.deletedMark, read.deletedMark);
  }
  // severalMarked takes the count ahead of the arguments that oneMarked takes, so the texts of
  // each language must keep their conversions in this order.
  const int count = reading.markedSectors;
  if (count == 1) {
    std::snprintf(out.data(), out.size(), words.oneMarked, markWords(read, words), at.track, at.id.c, at.id.h, at.id.r,
                  marks);
  } else {
    std::snprintf(out.data(), out.size(), words.severalMarked, count, markWords(read, words), at.track, at.id.c,
                  at.id.h, at.id.r, marks);
  }
}

// A verdict that finds nothing wrong leaves an empty text.
void describeNotD88(std::span<char> out, const d88::D88Verdict& verdict, const DamageWords& words) {
  switch (verdict.kind) {
    case d88::D88Verdict::Kind::looksLikeD88:
      std::snprintf(out.data(), out.size(), "%s", "");
      break;
    case d88::D88Verdict::Kind::tooShort:
      std::snprintf(out.data(), out.size(), words.tooShort, verdict.fileSize, d88::kDiskHeaderSize);
      break;
    case d88::D88Verdict::Kind::implausibleSize:
      std::snprintf(out.data(), out.size(), words.implausibleSize, verdict.diskSize, verdict.fileSize);
      break;
    case d88::D88Verdict::Kind::trackOutsideFile:
      std::snprintf(out.data(), out.size(), words.trackOutsideFile, verdict.track);
      break;
  }
}

// Callers must use the returned pointer and not assume the words are in text, as
// platform::describe chooses what it returns.
const char* describeFault(platform::Error error, std::span<char> text, const FaultWords& words) {
  const char* fault = nullptr;
  if (error.domain == platform::ErrorDomain::readFault) {
    switch (static_cast<platform::ReadFault>(error.code)) {
      case platform::ReadFault::notSeekable:
        fault = words.notSeekable;
        break;
      case platform::ReadFault::notRegular:
        fault = words.notRegular;
        break;
      case platform::ReadFault::changed:
        fault = words.fileChanged;
        break;
      case platform::ReadFault::readByTheRun:  // said by d88cut in words of its own
        break;
    }
  }
  // Reached with no words for an error of another domain, and for readByTheRun or an unlisted
  // code; these all get the platform's description.
  if (fault == nullptr) {
    return platform::describe(error, text);
  }
  std::snprintf(text.data(), text.size(), "%s", fault);
  return text.data();
}

}  // namespace d88cut
