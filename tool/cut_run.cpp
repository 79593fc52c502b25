// The walk of a run: image after image, disk after disk, each disk's plan
// cut and what it did told, and the files put together at the end. Every
// complaint goes to standard error, after whatever standard output holds
// (the console layer flushes it first), so a log of both reads in order.
// What the run says of an image as a whole and at its end is
// cut_report.cpp's.
#include "cut_run.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "console.h"
#include "cut_texts.h"
#include "cut_words.h"
#include "d88_check.h"
#include "damage_text.h"
#include "image_file.h"
#include "messages.h"

namespace d88cut {

namespace {

void sayRecognised(DiskPart part) {
  switch (part) {
    case DiskPart::part1:
      console::write(console::Stream::out, {msg::kPart1Recognised, msg::kPart1RecognisedUtf8});
      break;
    case DiskPart::part2:
      console::write(console::Stream::out, {msg::kPart2Recognised, msg::kPart2RecognisedUtf8});
      break;
    case DiskPart::part3:
      console::write(console::Stream::out, {msg::kPart3Recognised, msg::kPart3RecognisedUtf8});
      break;
    case DiskPart::none:
      break;
  }
}

// Room for the dumps a note names (a few, each an image's path) and for a
// command: in static storage, where a cut that names none touches none of
// it, and where it does not push the stack of every call beside it deeper.
using DumpText = std::array<char, 8192>;
DumpText dumpText;
DumpText otherDumpText;
DumpText commandText;

// A disk all of whose files read whole hold other data than the copies
// written before, so that none was written: another disk, or a release of
// its own.
bool differsWholly(const PlanReport& plan) {
  int whole = 0;
  for (const FileOutcome& outcome : plan.outcomes()) {
    if (outcome.reading.whole() && !outcome.differs) {
      return false;
    }
    whole += outcome.reading.whole() ? 1 : 0;
  }
  return whole > 0;
}

}  // namespace

CutRun::CutRun(d88::D88Reader& reader, std::span<std::uint8_t> buffer, DumpPool& pool, ImageFolders& imageFolders,
               platform::OutputFolder& folder, platform::SourceFiles& sources, DiskChoice choice, std::uint64_t seed,
               bool sync, const CutTexts& texts)
    : texts(texts),
      reader(reader),
      buffer(buffer),
      pool(pool),
      imageFolders(imageFolders),
      folder(folder),
      output{platform::TemporaryNames(seed), sync, false, &sources},
      choice(choice) {}

void CutRun::note(DiskPart part, int file, FileState state) {
  FileState& now = files[part][static_cast<std::size_t>(file)];
  now = now == FileState::written ? now : state;
}

// Recognises disk `index` and cuts its files; says whether the next disk
// follows, the next image (this one changed) or nothing (the run stops).
CutRun::Next CutRun::cutDisk(const char* image, int index, bool& recognised) {
  // A part forced names the tracks its reads want before the signature is read.
  readAheadForPlan(choice.as, reader);
  const bool selected = selectSetDisk(reader, index);
  const bool flux = reader.format() == d88::ImageFormat::scp;  // its disks are revolutions
  const platform::Error headerError = reader.readError();
  const Signature signature = readSignature(reader, buffer);
  // One check covers the header and the signature, read since the last.
  if (const platform::Error check = reader.checkUnchanged()) {
    complainOfImage(check, nullptr, index);
    return Next::image;
  }
  // A disk whose header cannot be read is no disk of the set, even forced.
  if (!selected) {
    std::array<char, platform::kErrorTextSize> reason{};
    D88CUT_PRINT(console::Stream::err, texts, cannotReadSignature, shownImage, describe(headerError, reason, texts),
                 diskAlone(dumpText, index));
    failure = true;
  }
  if (const std::int64_t missing = reader.currentDiskMissing(); missing > 0) {
    D88CUT_PRINT(console::Stream::err, texts, cutOff,
                 describeDump(dumpText, {image, images - 1, index, flux}, false, texts.dumps),
                 static_cast<long long>(missing));
  }
  const DiskPart part = selected ? partOf(signature.byte, choice.as) : DiskPart::none;
  if (part == DiskPart::none) {
    unrecognised(image, index, selected, signature);
  }
  sayRecognised(part);
  // Stops at once when standard output fails, before any file is written
  // for the disk it could not announce.
  if (console::outputError()) {
    failure = true;
    stopped = true;
    return Next::stop;
  }
  if (part == DiskPart::part3) {
    recognised = true;
  }
  if (!hasPlan(part)) {
    return Next::disk;
  }
  readAheadForPlan(part, reader);
  // A blank disk counts as none of the set.
  if (planIsBlank(part, reader, buffer)) {
    D88CUT_PRINT(console::Stream::err, texts, blankDisk,
                 describeDump(dumpText, {image, images - 1, index, flux}, false, texts.dumps));
    reasons[static_cast<std::size_t>(reasonCount++)] = {index, DiskReason::Kind::blank, 0, flux};
    return Next::disk;
  }
  recognised = true;
  partFound[part] = true;
  PlanRun plan{reader,  buffer, &folder,
               &output, &pool,  {image, images - 1, index, reader.format() == d88::ImageFormat::scp}};
  return reportPlan(part, runPlan(part, plan), image, index);
}

// Prints what a plan did: the next image when the image changed, a stop
// when no file can be written in the folder.
CutRun::Next CutRun::reportPlan(DiskPart part, const PlanReport& plan, const char* image, int index) {
  std::array<char, 160> text{};
  std::array<char, platform::kErrorTextSize> reason{};
  const Dump dump{image, images - 1, index, reader.format() == d88::ImageFormat::scp};
  // A stranger's files, or another release's, are said of the disk once.
  const bool stranger = differsWholly(plan);
  if (stranger) {
    D88CUT_PRINT(console::Stream::err, texts, diskDiffers, describeDump(dumpText, dump, true, texts.dumps),
                 cutCommand(commandText, image, reader.diskCount() > 1 ? diskNumber(index) : 0, choice.as));
    failure = true;
  }
  for (int i = 0; i < plan.count; ++i) {
    const FileOutcome& outcome = plan.files[static_cast<std::size_t>(i)];
    const FileReading& reading = outcome.reading;
    const char* name = reading.file.name.data();
    if (outcome.imageCheck) {
      // What the reading found may be of no one image: neither damage nor marks are told.
      complainOfImage(outcome.imageCheck, name, -1);
      note(part, i, FileState::notWritten);
      return Next::image;
    }
    if (outcome.writeError && folderFailed(part, i)) {
      return Next::stop;
    }
    if (reading.readError) {
      D88CUT_PRINT(console::Stream::err, texts, cannotReadFile, shownImage, describe(reading.readError, reason, texts),
                   name);
      failure = true;
    } else if (stranger) {
      // Said of the disk.
    } else if (!reading.whole()) {
      describeShortfall(text, reading, texts.damage);
      D88CUT_PRINT(console::Stream::err, texts, notWritten, name, reading.wholeSectors, reading.sectors, text.data());
    } else if (outcome.differs) {
      const d88::SectorPlace& at = outcome.disagreement.place;
      D88CUT_PRINT(console::Stream::err, texts, differsFromKept, name,
                   describeDump(dumpText, outcome.kept, true, texts.dumps), at.track, at.id.c, at.id.h, at.id.r,
                   cutCommand(commandText, image, reader.diskCount() > 1 ? diskNumber(index) : 0, choice.as));
      failure = true;
    } else if (outcome.kept.exists()) {
      describeMarks(text, reading, texts.damage);
      D88CUT_PRINT(console::Stream::err, texts, keptUnmarked, name, text.data(),
                   describeDump(dumpText, outcome.kept, true, texts.dumps));
    } else if (outcome.writeError) {
      cannotWrite(name, outcome.writeError);
    } else {
      announce(name);
    }
    // A copy not written because another was is neither.
    if (!outcome.kept.exists()) {
      note(part, i, reading.whole() && !outcome.writeError ? FileState::written : FileState::notWritten);
    }
    if (reading.markedSectors > 0 && !outcome.kept.exists()) {
      describeMarks(text, reading, texts.damage);
      D88CUT_PRINT(console::Stream::err, texts, marked, name, text.data());
    }
    if (const Disagreement& at = outcome.disagreement; at.found() && !outcome.differs) {
      D88CUT_PRINT(console::Stream::err, texts, dumpsDisagree, name,
                   describeDump(dumpText, at.first, true, texts.dumps),
                   describeDump(otherDumpText, at.other, true, texts.dumps), at.place.track, at.place.id.c,
                   at.place.id.h, at.place.id.r);
      failure = true;
    }
  }
  return Next::disk;
}

bool CutRun::cutImage(const char* image, bool named) { return cutFile(image, named, true); }

// The images of a folder, each cut as a file named on its own: one that
// has become a folder since it was found is not listed.
bool CutRun::cutFolder(const char* path, bool named) {
  const FolderImages& found = imageFolders.find(path, reader);
  output.sources->add(found.images);
  const ShownPath shownPath(path);
  const char* shown = shownPath.text();
  std::array<char, platform::kErrorTextSize> reason{};
  switch (found.outcome) {
    case FolderImages::Outcome::cannotList:
      D88CUT_PRINT(console::Stream::err, texts, cannotListFolder, shown, describe(found.error, reason, texts));
      failure = true;
      return true;
    case FolderImages::Outcome::tooMany:
      D88CUT_PRINT(console::Stream::err, texts, folderTooLarge, shown, static_cast<int>(ImageFolders::kMaxEntries),
                   static_cast<int>(ImageFolders::kPathRoom >> 20));
      failure = true;
      return true;
    case FolderImages::Outcome::found:
      break;
  }
  if (found.passedOver > 0) {
    D88CUT_PRINT(console::Stream::err, texts, passedOver, shown, found.passedOver, found.passedOver == 1 ? "" : "s");
  }
  if (found.images.empty()) {
    D88CUT_PRINT(console::Stream::err, texts, noImageInFolder, shown);
    failure = true;
  }
  for (const char* image : found.images) {
    if (!cutFile(image, named || found.images.size() > 1, false)) {
      return false;
    }
  }
  return true;
}

bool CutRun::cutFile(const char* image, bool named, bool mayBeFolder) {
  shownImage = showPath(image, shownImageRoom);
  const bool opened = reader.open(image);
  if (!opened && mayBeFolder && reader.openError() == platform::kFolderRefused) {
    return cutFolder(image, named);
  }
  ++images;
  if (!opened) {
    std::array<char, platform::kErrorTextSize> reason{};
    console::write(console::Stream::err, {msg::kCannotOpen, msg::kCannotOpenUtf8});
    D88CUT_PRINT(console::Stream::err, texts, cannotOpenReason, shownImage,
                 describe(reader.openError(), reason, texts));
    failure = true;
    return true;
  }
  if (const int disks = reader.diskCount(); choice.disk > disks) {
    // Behind a header that cannot be read, the disk may be there.
    if (const d88::HeaderFailure& unread = reader.headerFailure()) {
      std::array<char, platform::kErrorTextSize> reason{};
      if (reader.format() == d88::ImageFormat::scp) {
        D88CUT_PRINT(console::Stream::err, texts, cannotReadRevolution, shownImage,
                     describe(unread.error, reason, texts), diskNumber(unread.disk));
      } else {
        D88CUT_PRINT(console::Stream::err, texts, cannotReadHeader, shownImage, describe(unread.error, reason, texts),
                     diskNumber(unread.disk));
      }
    } else if (reader.format() == d88::ImageFormat::scp) {
      D88CUT_PRINT(console::Stream::err, texts, noSuchRevolution, shownImage, disks, disks == 1 ? "" : "s",
                   choice.disk);
    } else {
      D88CUT_PRINT(console::Stream::err, texts, noSuchDisk, shownImage, disks, disks == 1 ? "" : "s", choice.disk);
    }
    failure = true;
    return true;
  }
  if (named) {
    console::print(console::Stream::out, imagesNamed++ == 0 ? msg::kImageHeader : msg::kLaterImageHeader, shownImage);
  }
  // A file whose first header is none of a D88 image gets that verdict
  // alone (see cutTakesDisksOf).
  const d88::D88Verdict look = d88::checkLooksLikeD88(reader);
  bool recognised = false;
  reasonCount = 0;
  looksLikeD88 = look.kind == d88::D88Verdict::Kind::looksLikeD88;
  if (cutTakesDisksOf(reader, buffer, look.kind == d88::D88Verdict::Kind::implausibleSize, choice)) {
    for (int i = 0; i < reader.diskCount(); ++i) {
      if (!choice.takes(i)) {
        continue;
      }
      const Next next = cutDisk(image, i, recognised);
      if (next == Next::stop) {
        return false;
      }
      // Nothing more of an image that changed is cut or said.
      if (next == Next::image) {
        return true;
      }
    }
  }
  reportImage(judgeImage(reader, recognised, look, choice));
  return true;
}

void CutRun::finish() {
  // A run stopped by its standard output still flushes what it wrote.
  if (!stopped) {
    putTogether();
  }
  if (const platform::Error error = folder.sync(output)) {
    std::array<char, platform::kErrorTextSize> where{};
    std::array<char, platform::kErrorTextSize> reason{};
    D88CUT_PRINT(console::Stream::err, texts, cannotSyncFolder, folderName(where), describe(error, reason, texts));
    failure = true;
  }
  // A run that stopped has said why its files are missing.
  if (!stopped) {
    reportMissing();
  }
}

// A file is put together from the dumps only when every image stayed as
// it was opened: dumps of an image that changed are of no one image.
void CutRun::putTogether() {
  if (imageChanged) {
    return;
  }
  std::array<char, 160> text{};
  Assembly assembly;
  for (const DiskPart part : kPlannedParts) {
    for (int i = 0; i < static_cast<int>(planOf(part).size()); ++i) {
      if (!pool.assembly(part, i, assembly)) {
        continue;
      }
      const char* name = assembly.reading.file.name.data();
      if (const platform::Error error = folder.save(name, assembly.bytes, output)) {
        if (folderFailed(part, i)) {
          return;
        }
        cannotWrite(name, error);
        note(part, i, FileState::notWritten);
        continue;
      }
      announce(name);
      note(part, i, FileState::written);
      D88CUT_PRINT(console::Stream::err, texts, putTogether, name,
                   describeDumps(dumpText, assembly.sourceList(), true, texts.dumps));
      if (assembly.reading.markedSectors > 0) {
        describeMarks(text, assembly.reading, texts.damage);
        D88CUT_PRINT(console::Stream::err, texts, markedIn, name, text.data(),
                     describeDump(dumpText, assembly.firstMarkedFrom, true, texts.dumps));
      }
    }
  }
}

}  // namespace d88cut
