// The walks of --json and --sums over the images of a run: each image as
// the text report tells of it, then the dumps of all taken together.
#include "json_run.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "console.h"
#include "d88_check.h"
#include "damage_text.h"
#include "disk_report.h"
#include "image_verdict.h"
#include "json_report.h"
#include "pooled_run.h"
#include "program.h"
#include "revolution_counts.h"
#include "shown_path.h"

namespace d88info {

namespace {

using d88cut::DiskPart;
using d88cut::reader;
using d88cut::transferBuffer;

// Large, and one at a time: in static storage.
DiskFacts facts;
// Filled only when sectors are asked for; otherwise readDisk and writeDisk are handed null in its
// place.
d88::DiskListing listing;
// Set back to {} before each poolImages, which clears the shared dump pool but adds to whatever
// its PooledRun already holds.
PooledRun pooled;

// Shared by every error text made here, so a text from describe has to be used before the next one
// is asked for.
std::array<char, platform::kErrorTextSize> reason;
// Scratch for composed messages. The writer copies a string into its own buffer, so this can be
// refilled as soon as json.string or json.member returns.
std::array<char, 512> text;

const char* describeEnglish(platform::Error error) { return describe(error, reason, kEnglishTexts); }

// These names are values of the document that its readers compare, so they are kept apart from the
// wording of the text report. The return after the switch only serves a value outside the
// enumerators.
const char* verdictName(d88cut::ImageVerdict::Kind kind) {
  switch (kind) {
    case d88cut::ImageVerdict::Kind::ofTheSet:
      return "of_the_set";
    case d88cut::ImageVerdict::Kind::headerUnreadable:
      return "header_unreadable";
    case d88cut::ImageVerdict::Kind::notD88:
      return "not_d88";
    case d88cut::ImageVerdict::Kind::noDiskOfTheSet:
      return "no_disk_of_the_set";
  }
  return "of_the_set";
}

// Holds what outlives a single image: the choice, the count of images, the folders met and the one
// writer. The calls go start, argument for each argument, writeFolders, then together, because
// each appends its members to the same open document.
class JsonRun {
 public:
  void start(const d88cut::DiskChoice& runChoice, bool withSectors) {
    choice = runChoice;
    sectors = withSectors;
  }

  // The images an argument names, as objects of "images"; a folder's
  // listing as an object of "folders", kept for after them.
  int argument(const char* path) {
    // Only a refused folder is handled apart. After any other failure image() opens the path
    // again, fails the same way and writes the error into that image's object.
    if (!reader.open(path) && reader.openError() == platform::kFolderRefused) {
      return folder(path);
    }
    return image(path);
  }

  int folder(const char* path) {
    // Only a pointer to this result is noted below, so it must stay in place until writeFolders
    // has run.
    const d88cut::FolderImages& found = d88cut::imageFolders.find(path, reader);
    int status = 0;
    for (const char* each : found.images) {
      status = std::max(status, image(each));
    }
    // Noted for "folders", which follows "images".
    if (folderCount < folders.size()) {
      folders[folderCount++] = {path, &found};
    }
    // A folder that was not listed in full, or that holds no image, gives 1 whatever its images
    // gave; otherwise the worst status among its images counts.
    return found.outcome != d88cut::FolderImages::Outcome::found || found.images.empty() ? 1 : status;
  }

  void writeFolders() {
    json.key("folders");
    json.beginArray();
    // Entries past folderCount still hold null pointers, so the walk stops there.
    for (const Folder& each : std::span(folders).first(folderCount)) {
      json.beginObject();
      json.key("path");
      writePath(json, each.path);
      json.key("error");
      // The key is already out, so each case must write exactly one value, null included, or the
      // document breaks.
      switch (each.found->outcome) {
        case d88cut::FolderImages::Outcome::cannotList:
          json.string(describeEnglish(each.found->error));
          break;
        case d88cut::FolderImages::Outcome::tooMany:
          // The shift turns bytes into whole MiB: 1048576 >> 20 is 1.
          std::snprintf(text.data(), text.size(),
                        "the folders of one run may hold %d items and %d MiB of their paths in all",
                        static_cast<int>(d88cut::ImageFolders::kMaxEntries),
                        static_cast<int>(d88cut::ImageFolders::kPathRoom >> 20));
          json.string(text.data());
          break;
        case d88cut::FolderImages::Outcome::found:
          // Listing went well, yet an empty folder is still an error, in step with the status 1
          // that folder() returns for it.
          if (each.found->images.empty()) {
            json.string("no D88 image in the folder");
          } else {
            json.null();
          }
          break;
      }
      json.member("images", static_cast<std::int64_t>(each.found->images.size()));
      json.member("passed_over", each.found->passedOver);
      json.endObject();
    }
    json.endArray();
  }

  // One image as an object; returns its exit status.
  int image(const char* path) {
    // Counted before the open, so an image that cannot be opened still counts towards the two that
    // together() asks for.
    ++imagesNamed;
    json.beginObject();
    json.key("path");
    writePath(json, path);
    if (!reader.open(path)) {
      json.member("error", describeEnglish(reader.openError()));
      json.endObject();
      return 1;
    }
    // disks() adds its members to the object opened here. Whichever way it returns, it must have
    // closed its own arrays and left this object open.
    const int status = disks();
    json.endObject();
    return status;
  }

  // The disks of the image open, and what it holds as a whole.
  int disks() {
    // The pool is shared by the whole program; without this, dumps of the image before would be
    // put together with those of this one.
    d88cut::dumpPool.clear();
    const int count = reader.diskCount();
    const d88::HeaderFailure& failure = reader.headerFailure();
    json.member("disk_count", count);
    json.key("header_error");
    if (failure) {
      json.beginObject();
      json.member("disk", d88cut::diskNumber(failure.disk));
      json.member("offset", failure.offset);
      json.member("error", describeEnglish(failure.error));
      json.endObject();
    } else {
      json.null();
    }
    const bool flux = reader.format() == d88::ImageFormat::scp;
    // choice.disk counts from 1, and 0 asks for no single disk: with 2 disks in the image, 3 is
    // refused here and 0 never is. The object then ends without "disks" or "pooled".
    if (choice.disk > count) {
      std::snprintf(text.data(), text.size(), "there is no %s %d", flux ? "revolution" : "disk", choice.disk);
      json.member("error", text.data());
      return 1;
    }
    // Kept from this first pass for the second: the verdict needs every disk looked at, and it is
    // written before "disks".
    std::array<d88cut::Signature, d88::kMaxDisks> signatures{};
    bool recognised = false;
    for (int i = 0; i < count; ++i) {
      d88cut::selectSetDisk(reader, i);
      const d88cut::Signature& signature = signatures[static_cast<std::size_t>(i)] =
          d88cut::readSignature(reader, transferBuffer);
      // Goes by the signature alone, without choice.as, so that a forced part cannot make an image
      // count as recognised.
      const DiskPart part = d88cut::partOf(signature.byte);
      // One disk is enough. A disk whose part has a plan counts only if that plan's area is not
      // blank; a part without a plan counts by its signature. Once one is found, the blank test is
      // not run for later disks.
      recognised = recognised || (part != DiskPart::none &&
                                  !(d88cut::hasPlan(part) && d88cut::planIsBlank(part, reader, transferBuffer)));
    }
    const d88::D88Verdict look = d88::checkLooksLikeD88(reader);
    // For a recognised image an empty verdict goes in instead of the look, so the look does not
    // weigh against disks already known. "format" below still follows the real look.
    const d88cut::ImageVerdict verdict =
        d88cut::judgeImage(reader, recognised, recognised ? d88::D88Verdict{} : look, {});
    json.key("format");
    if (look.kind == d88::D88Verdict::Kind::looksLikeD88) {
      json.string(d88::formatName(reader.format()));
    } else {
      json.null();
    }
    json.member("verdict", verdictName(verdict.kind));
    json.key("not_d88");
    if (verdict.kind == d88cut::ImageVerdict::Kind::notD88) {
      d88cut::describeNotD88(text, verdict.look);
      json.string(text.data());
    } else {
      json.null();
    }
    json.member("bytes_after_disks", verdict.bytesAfterDisks);
    json.memberBool("past_most_disks", verdict.pastMostDisks);
    json.key("revolutions");
    if (flux) {
      json.number(count);
    } else {
      json.null();
    }
    // A header failure alone makes the status 1, but the disks counted are still written.
    bool readable = !failure;
    d88cut::ByPlannedPart<DumpList<d88::kMaxDisks>> dumps;
    WrittenFiles written{};
    json.key("disks");
    json.beginArray();
    for (int i = 0; i < count; ++i) {
      if (!choice.takes(i)) {
        continue;
      }
      const d88cut::Signature& signature = signatures[static_cast<std::size_t>(i)];
      const DiskPart part = d88cut::partOf(signature.byte, choice.as);
      // Pooling compares dumps with each other, so it is off when a single disk is chosen; the
      // lists then stay empty and so does "pooled".
      const bool pool = choice.disk == 0 && d88cut::hasPlan(part);
      if (pool) {
        // The image name is null and its index 0 because every dump in this list comes from the
        // one image open.
        dumps[part].add({nullptr, 0, i, flux});
      }
      if (!readDisk(reader, transferBuffer, i, signature, choice.as, sectors ? &listing : nullptr,
                    pool ? &d88cut::dumpPool : nullptr, true, facts)) {
        // Closed first so that "error" lands in the image's object and not among the disks. The
        // disks written so far stay in the document.
        json.endArray();
        // readDisk only tells that it failed, so the cause is asked of the reader here.
        const platform::Error check = reader.checkUnchanged();
        std::array<char, 64> disk{};
        d88cut::describeDump(disk, {nullptr, 0, i, flux}, false);
        if (check == platform::readFault(platform::ReadFault::changed)) {
          std::snprintf(text.data(), text.size(), "the image changed while it was read; %s not shown", disk.data());
        } else {
          // The error text lies in `reason` and the disk's name in `disk`; both must be apart from
          // `text`, since snprintf may not read from the buffer it writes.
          std::snprintf(text.data(), text.size(), "%s; %s not shown", describeEnglish(check), disk.data());
        }
        json.member("error", text.data());
        return 1;
      }
      writeDisk(json, reader, i, signature, choice.as, facts, sectors ? &listing : nullptr);
      // A read error in the header, the survey, the signature or a planned file turns the status
      // to 1 without ending the report.
      readable = readable && facts.headerRead && !facts.survey.readError && !signature.readError;
      for (const d88cut::FileOutcome& outcome : facts.plan.outcomes()) {
        readable = readable && !outcome.reading.readError;
      }
      if (pool) {
        noteWritten(written, part, facts.digests);
      }
    }
    json.endArray();
    json.key("pooled");
    json.beginArray();
    for (const DiskPart part : d88cut::kPlannedParts) {
      // A single dump has nothing to be compared with, and its files are already told under its
      // disk.
      if (dumps[part].count > 1) {
        writePooled(json, d88cut::dumpPool, part, dumps[part].list(), written);
      }
    }
    json.endArray();
    if (sectors) {
      static RevolutionCounts counts;
      json.key("revolution_counts");
      if (flux && countRevolutions(reader, transferBuffer, counts)) {
        writeRevolutionCounts(json, counts);
      } else {
        // Reached with flux set only when the count failed, which makes the status 1. For an image
        // that is not flux, null is the normal answer and the status stays as it was.
        readable = readable && !flux;
        json.null();
      }
    }
    // The returns above write their message under this same name, so each image's object holds
    // "error" once, null when the walk reached its end.
    json.key("error");
    json.null();
    return readable ? 0 : 1;
  }

  // After the images: the dumps of all taken together, for each part found
  // in more than one image.
  int together(std::span<char* const> arguments) {
    json.key("pooled");
    json.beginArray();
    int status = 0;
    if (imagesNamed >= 2 && choice.disk == 0) {
      // poolImages opens every image again and refills the pool, so this may run only after the
      // objects of the single images are written.
      pooled = {};
      poolImages(arguments, choice, true, pooled);
      for (const DiskPart part : d88cut::kPlannedParts) {
        // Dumps that all come from one image are left out, as that image's own "pooled" has told
        // of them. After a change nothing is written here, and "pooled_error" says why.
        if (pooled.severalImages[part] && !pooled.changed) {
          writePooled(json, d88cut::dumpPool, part, pooled.dumps[part].list(), pooled.written);
        }
      }
      status = pooled.changed ? 1 : 0;
    }
    json.endArray();
    json.key("pooled_error");
    if (pooled.changed) {
      json.string(describeEnglish(pooled.changed));
    } else {
      json.null();
    }
    return status;
  }

  // Public so that reportJson writes the outermost members through the same buffer and comma
  // state.
  JsonWriter json{console::Stream::out};

 private:
  // (Read through a span, which cppcheck does not follow.)
  struct Folder {
    // cppcheck-suppress unusedStructMember
    const char* path;
    // cppcheck-suppress unusedStructMember
    const d88cut::FolderImages* found;
  };
  d88cut::DiskChoice choice;
  bool sectors = false;
  int imagesNamed = 0;
  std::array<Folder, 256> folders{};
  std::size_t folderCount = 0;
};

// The writer's buffer and the folders' notes: in static storage.
JsonRun run;

}  // namespace

int reportJson(std::span<char* const> arguments, const d88cut::DiskChoice& choice, bool sectors, const char* version) {
  run.start(choice, sectors);
  JsonWriter& json = run.json;
  json.beginObject();
  json.member("schema_version", kJsonSchemaVersion);
  json.member("program", "d88info");
  json.member("version", version);
  json.key("images");
  json.beginArray();
  int status = 0;
  for (const char* argument : arguments) {
    status = std::max(status, run.argument(argument));
  }
  json.endArray();
  run.writeFolders();
  // The worst status wins: images giving 0, 1 and 0 leave 1, and a clean pooling does not lower
  // it.
  status = std::max(status, run.together(arguments));
  json.endObject();
  // The closing brace may still be only in the buffer, so without this the end of the document
  // would be lost.
  json.flush();
  return status;
}

// Goes over the arguments twice: first to say what cannot be read, as poolImages passes over such
// images silently, then to pool them and print the sums.
int reportSums(std::span<char* const> arguments, const d88cut::DiskChoice& choice, const Texts& texts) {
  int status = 0;
  // What a cut would say it cannot read, said first, as a cut says it.
  for (const char* argument : arguments) {
    if (reader.open(argument)) {
      if (choice.disk > reader.diskCount()) {
        const d88cut::ShownPath shown(argument);
        console::print(console::Stream::err,
                       reader.format() == d88::ImageFormat::scp ? texts.noSuchRevolution : texts.noSuchDisk,
                       shown.text(), reader.diskCount(), reader.diskCount() == 1 ? "" : "s", choice.disk);
        status = 1;
      }
      continue;
    }
    const d88cut::ShownPath shown(argument);
    if (reader.openError() != platform::kFolderRefused) {
      console::print(console::Stream::err, texts.cannotOpen, shown.text(), describe(reader.openError(), reason, texts));
      status = 1;
      continue;
    }
    const d88cut::FolderImages& found = d88cut::imageFolders.find(argument, reader);
    if (found.outcome == d88cut::FolderImages::Outcome::cannotList) {
      console::print(console::Stream::err, texts.cannotListFolder, shown.text(), describe(found.error, reason, texts));
      status = 1;
    } else if (found.outcome == d88cut::FolderImages::Outcome::tooMany) {
      console::print(console::Stream::err, texts.folderTooLarge, shown.text(),
                     static_cast<int>(d88cut::ImageFolders::kMaxEntries),
                     static_cast<int>(d88cut::ImageFolders::kPathRoom >> 20));
      status = 1;
    } else if (found.outcome == d88cut::FolderImages::Outcome::found && found.images.empty()) {
      console::print(console::Stream::err, texts.noImageInFolder, shown.text());
      status = 1;
    }
  }
  pooled = {};
  poolImages(arguments, choice, true, pooled);
  // Tested before any sum is printed, so an image that changed leaves standard output empty.
  if (pooled.changed) {
    const d88cut::ShownPath shown(pooled.changedDump.image);
    std::array<char, 64> disk{};
    d88cut::describeDump(disk, pooled.changedDump, false, texts.dumps);
    if (pooled.changed == platform::readFault(platform::ReadFault::changed)) {
      console::print(console::Stream::err, texts.changed, shown.text(), disk.data());
    } else {
      console::print(console::Stream::err, texts.cannotCheck, shown.text(), describe(pooled.changed, reason, texts),
                     disk.data());
    }
    return 1;
  }
  std::array<char, d88cut::kSha256HexSize> hex{};
  for (const DiskPart part : d88cut::kPlannedParts) {
    for (int i = 0; i < static_cast<int>(d88cut::planOf(part).size()); ++i) {
      // The file put together from the pool comes before the last copy written. If neither exists,
      // `written` is false and the file gets no line.
      const d88cut::FileDigest digest = finalDigest(d88cut::dumpPool, part, i, pooled.written, true);
      if (digest.written) {
        console::print(console::Stream::out, "%s  %s\n", d88cut::toHex(digest.sha256, hex),
                       d88cut::planOf(part)[static_cast<std::size_t>(i)].name.data());
      }
    }
  }
  return status;
}

}  // namespace d88info
