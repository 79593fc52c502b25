// What a run of d88cut says beside each file: of an image as a whole, of a
// disk that is none of the set, of a folder or an image that failed, and
// at the run's end.
#include <algorithm>
#include <array>
#include <cstdio>

#include "console.h"
#include "cut_run.h"
#include "cut_texts.h"
#include "cut_words.h"
#include "damage_text.h"
#include "paths.h"

namespace d88cut {

namespace {

// Whether the current disk's track table names a track within the disk's
// size: a disk that has none holds nothing, or is no disk at all (the bytes
// a size field too short or too long makes a header of).
bool holdsATrack(const d88::D88Reader& reader) {
  for (int t = 0; t < d88::kTrackCount; ++t) {
    if (const std::uint32_t offset = reader.trackOffset(t); offset != 0 && offset <= reader.currentDiskSize()) {
      return true;
    }
  }
  return false;
}

// Room for a dump's name, a command and the reasons of a closing line, in
// static storage (see cut_run.cpp).
using Text = std::array<char, 8192>;
Text dumpText;
Text commandText;
Text reasonText;

}  // namespace

// After a write that failed: when the failure is the folder's, says so once
// for the run, counts the plan's files from `file` on as not written, and
// stops the run.
bool CutRun::folderFailed(DiskPart part, int file) {
  if (!folder.failure()) {
    return false;
  }
  std::array<char, platform::kErrorTextSize> where{};
  std::array<char, platform::kErrorTextSize> reason{};
  D88CUT_PRINT(console::Stream::err, texts, cannotWriteIn, folderName(where),
               describe(folder.failure(), reason, texts));
  for (int i = file; i < static_cast<int>(planOf(part).size()); ++i) {
    note(part, i, FileState::notWritten);
  }
  failure = true;
  stopped = true;
  return true;
}

const char* CutRun::folderName(std::span<char> text) const {
  TextBuilder name(text);
  if (*folder.path() == '\0') {
    std::array<char, kShownPathSize> current{};
    name.addShownPath(platform::currentDirectory(current));
  } else {
    name.addShownPath(folder.path());
  }
  return text.data();
}

void CutRun::cannotWrite(const char* name, platform::Error error) {
  if (error == platform::readFault(platform::ReadFault::readByTheRun)) {
    D88CUT_PRINT(console::Stream::err, texts, imageOfTheRun, name);
  } else {
    std::array<char, platform::kErrorTextSize> reason{};
    D88CUT_PRINT(console::Stream::err, texts, cannotWrite, name, describe(error, reason, texts));
  }
  failure = true;
}

const char* CutRun::diskAlone(std::span<char> text, int index) const {
  return describeDump(text, {nullptr, 0, index, reader.format() == d88::ImageFormat::scp}, false, texts.dumps);
}

// The image is no longer as it was when it was opened, or its state cannot
// be read: nothing read since is of one image, so the file `name` is not
// written, or (with no name) disk `disk` is not recognised.
void CutRun::complainOfImage(platform::Error check, const char* name, int disk) {
  std::array<char, platform::kErrorTextSize> reason{};
  const bool changed = check == platform::readFault(platform::ReadFault::changed);
  const char* why = describe(check, reason, texts);
  if (name != nullptr && changed) {
    D88CUT_PRINT(console::Stream::err, texts, changedFile, shownImage, name);
  } else if (name != nullptr) {
    D88CUT_PRINT(console::Stream::err, texts, cannotReadFile, shownImage, why, name);
  } else if (changed) {
    D88CUT_PRINT(console::Stream::err, texts, changedDisk, shownImage, diskAlone(dumpText, disk));
  } else {
    D88CUT_PRINT(console::Stream::err, texts, cannotReadSignature, shownImage, why, diskAlone(dumpText, disk));
  }
  failure = true;
  imageChanged = true;
}

// Says why disk `index` is none of the set: a warning when its signature
// sector cannot be read, with the command that cuts it anyway; and its
// reason for the image's closing line.
void CutRun::unrecognised(const char* image, int index, bool selected, const Signature& signature) {
  DiskReason why{index, DiskReason::Kind::byte, signature.byte, reader.format() == d88::ImageFormat::scp};
  if (!selected) {
    // Said where its header failed.
    why.kind = DiskReason::Kind::header;
  } else if (signature.readError && choice.as == DiskPart::none) {
    std::array<char, platform::kErrorTextSize> reason{};
    D88CUT_PRINT(console::Stream::err, texts, cannotReadSignature, shownImage,
                 describe(signature.readError, reason, texts), diskAlone(dumpText, index));
    failure = true;
    why.kind = DiskReason::Kind::unreadable;
  } else if (signature.byte == kNoSignature && !holdsATrack(reader)) {
    // Nothing is on it: plainly none of the set.
    why.kind = DiskReason::Kind::noTrack;
  } else if (signature.byte == kNoSignature && !looksLikeD88) {
    // The image's closing line says what it is.
    why.kind = DiskReason::Kind::unreadable;
  } else if (signature.byte == kNoSignature) {
    std::array<char, 160> cause{};
    describeSector(cause, signature.sector, texts.damage);
    D88CUT_PRINT(
        console::Stream::err, texts, unrecognised,
        describeDump(dumpText, {image, images - 1, index, reader.format() == d88::ImageFormat::scp}, true, texts.dumps),
        cause.data(), cutCommand(commandText, image, diskNumber(index), DiskPart::part1));
    failure = true;
    why.kind = DiskReason::Kind::unreadable;
  }
  reasons[static_cast<std::size_t>(reasonCount++)] = why;
}

// What is said of the image as a whole: why disks are missing, or why
// nothing was cut, and the bytes behind the most disks an image holds.
void CutRun::reportImage(const ImageVerdict& verdict) {
  std::array<char, platform::kErrorTextSize> reason{};
  std::array<char, 160> why{};
  switch (verdict.kind) {
    case ImageVerdict::Kind::headerUnreadable:
      if (reader.format() == d88::ImageFormat::scp) {
        D88CUT_PRINT(console::Stream::err, texts, cannotReadRevolution, shownImage,
                     describe(verdict.header.error, reason, texts), diskNumber(verdict.header.disk));
      } else {
        D88CUT_PRINT(console::Stream::err, texts, cannotReadHeader, shownImage,
                     describe(verdict.header.error, reason, texts), diskNumber(verdict.header.disk));
      }
      failure = true;
      return;
    case ImageVerdict::Kind::notD88:
      describeNotD88(why, verdict.look, texts.damage);
      D88CUT_PRINT(console::Stream::err, texts, notD88, shownImage, why.data());
      failure = true;
      break;
    case ImageVerdict::Kind::noDiskOfTheSet: {
      const char* whyNot =
          describeReasons(reasonText, std::span(reasons).first(static_cast<std::size_t>(reasonCount)), texts);
      const char* plural = verdict.disksTaken == 1 ? "" : "s";
      if (reader.format() == d88::ImageFormat::scp) {
        D88CUT_PRINT(console::Stream::err, texts, noDiskOfTheSetInRevolutions, shownImage, verdict.disksTaken, plural,
                     whyNot);
      } else {
        D88CUT_PRINT(console::Stream::err, texts, noDiskOfTheSet, shownImage, verdict.disksTaken, plural, whyNot);
      }
      failure = true;
      break;
    }
    case ImageVerdict::Kind::ofTheSet:
      break;
  }
  if (verdict.pastMostDisks && verdict.bytesAfterDisks > 0) {
    D88CUT_PRINT(console::Stream::err, texts, pastLastDisk, static_cast<long long>(verdict.bytesAfterDisks),
                 diskNumber(verdict.disks - 1), d88::kMaxDisks);
  }
}

CutRun::Missing CutRun::missingFiles(std::span<char> names) const {
  Missing missing;
  names[0] = '\0';
  std::size_t used = 0;
  for (const DiskPart part : kPlannedParts) {
    if (!partFound[part]) {
      continue;
    }
    const std::span<const PlannedFile> plan = planOf(part);
    missing.of += static_cast<int>(plan.size());
    for (std::size_t i = 0; i < plan.size(); ++i) {
      if (files[part][i] == FileState::written) {
        continue;
      }
      const char* separator = missing.count++ == 0 ? "" : texts.dumps.comma;
      const int added = std::snprintf(names.data() + used, names.size() - used, "%s%s", separator, plan[i].name.data());
      used = std::min(names.size() - 1, used + static_cast<std::size_t>(std::max(added, 0)));
    }
  }
  return missing;
}

// The files of the disks recognised that no copy gave, named at the end.
void CutRun::reportMissing() {
  std::array<char, 512> names{};
  if (const Missing missing = missingFiles(names); missing.count > 0) {
    D88CUT_PRINT(console::Stream::err, texts, filesNotWritten, missing.count, missing.of, missing.of == 1 ? "" : "s",
                 names.data());
    failure = true;
  }
}

void CutRun::printSummary() const {
  std::array<char, platform::kErrorTextSize> where{};
  std::array<char, 512> names{};
  const Missing missing = missingFiles(names);
  const int written = missing.of - missing.count;
  D88CUT_PRINT(console::Stream::out, texts, summaryWritten, written, written == 1 ? "" : "s", folderName(where));
  if (missing.count > 0) {
    D88CUT_PRINT(console::Stream::out, texts, summaryNotWritten, missing.count, missing.count == 1 ? "" : "s",
                 names.data());
  } else if (failure) {
    console::write(console::Stream::out, texts.summaryFailed);
  }
}

}  // namespace d88cut
