// Faults and marks in words.
#include "damage_text.h"

#include <array>
#include <cinttypes>
#include <cstdio>

namespace d88cut {

namespace {

// The status byte a dumping controller leaves in a record, in words.
struct StatusWords {
  int status;
  const char* words;
};

// clang-format off
constexpr StatusWords kStatusWords[] = {
    {0x10, "as deleted data"},
    {0xA0, "as read with an ID CRC error"},
    {0xB0, "as read with a data CRC error"},
    {0xE0, "as having no address mark"},
    {0xF0, "as having no data mark"},
};
// clang-format on

}  // namespace

void describeShortfall(std::span<char> out, const FileReading& reading) {
  const d88::SectorPlace& at = reading.firstBad.place;
  const d88::SectorRead& read = reading.firstBad.read;
  const int used =
      std::snprintf(out.data(), out.size(), "track %d C %d H %d R %d, ", at.track, at.id.c, at.id.h, at.id.r);
  const std::span<char> rest =
      out.subspan(static_cast<std::size_t>(used) < out.size() ? static_cast<std::size_t>(used) : out.size() - 1);
  std::array<char, platform::kErrorTextSize> reason{};
  switch (read.fault) {
    case d88::SectorFault::none:
    case d88::SectorFault::noTrack:
      std::snprintf(rest.data(), rest.size(), "no such track");
      break;
    case d88::SectorFault::trackAbsent:
      std::snprintf(rest.data(), rest.size(), "the track is absent");
      break;
    case d88::SectorFault::trackBeyondDisk:
      std::snprintf(rest.data(), rest.size(), "the track lies beyond the disk's size");
      break;
    case d88::SectorFault::notFound:
      std::snprintf(rest.data(), rest.size(), "no such sector on the track");
      break;
    case d88::SectorFault::shortData:
      std::snprintf(rest.data(), rest.size(), "the sector holds %d of %d bytes", read.bytes, reading.firstBad.size);
      break;
    case d88::SectorFault::diskEnded:
      std::snprintf(rest.data(), rest.size(), "the sector runs past the disk's end");
      break;
    case d88::SectorFault::imageEnded:
      std::snprintf(rest.data(), rest.size(), "the image ends before it");
      break;
    case d88::SectorFault::readError:
      std::snprintf(rest.data(), rest.size(), "read error: %s", platform::describe(read.error, reason));
      break;
  }
}

const char* markWords(const d88::SectorRead& read) {
  if (read.status == 0) {
    return read.deletedMark != 0 ? "as deleted data" : "";
  }
  for (const StatusWords& entry : kStatusWords) {
    if (entry.status == read.status) {
      return entry.words;
    }
  }
  return "with a status no controller gives";
}

void describeMarks(std::span<char> out, const FileReading& reading) {
  const d88::SectorPlace& at = reading.firstMarked.place;
  const d88::SectorRead& read = reading.firstMarked.read;
  char marks[40] = "";
  if (read.status != 0 && read.deletedMark != 0) {
    std::snprintf(marks, sizeof marks, "status 0x%02X, deleted mark 0x%02X", read.status, read.deletedMark);
  } else if (read.status != 0) {
    std::snprintf(marks, sizeof marks, "status 0x%02X", read.status);
  } else {
    std::snprintf(marks, sizeof marks, "deleted mark 0x%02X", read.deletedMark);
  }
  const int count = reading.markedSectors;
  std::snprintf(out.data(), out.size(), "%d sector%s marked%s %s (track %d C %d H %d R %d, %s)", count,
                count == 1 ? "" : "s", count == 1 ? "" : ", the first", markWords(read), at.track, at.id.c, at.id.h,
                at.id.r, marks);
}

void describeNotD88(std::span<char> out, const d88::D88Verdict& verdict) {
  switch (verdict.kind) {
    case d88::D88Verdict::Kind::looksLikeD88:
      std::snprintf(out.data(), out.size(), "%s", "");
      break;
    case d88::D88Verdict::Kind::tooShort:
      std::snprintf(out.data(), out.size(), "%" PRId64 " bytes are fewer than a disk header's %zu", verdict.fileSize,
                    d88::kDiskHeaderSize);
      break;
    case d88::D88Verdict::Kind::implausibleSize:
      std::snprintf(out.data(), out.size(),
                    "its first disk size, %" PRIu32 ", fits neither the file (%" PRId64 " bytes) nor any disk",
                    verdict.diskSize, verdict.fileSize);
      break;
    case d88::D88Verdict::Kind::trackOutsideFile:
      std::snprintf(out.data(), out.size(), "its track table points outside the file (track %d)", verdict.track);
      break;
  }
}

}  // namespace d88cut
