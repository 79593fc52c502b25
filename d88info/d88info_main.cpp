// d88info IMAGE...: shows what each D88 image holds, disk by disk, and which
// data files d88cut can cut whole from it; a folder stands for the images
// in it. Reads the images and writes nothing.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <span>

#include "console.h"
#include "d88_check.h"
#include "d88_reader.h"
#include "damage_text.h"
#include "disk_report.h"
#include "disk_survey.h"
#include "extract_plan.h"
#include "image_file.h"
#include "image_folders.h"
#include "image_verdict.h"
#include "info_texts.h"
#include "json_run.h"
#include "language.h"
#include "launch.h"
#include "options.h"
#include "pooled_run.h"
#include "program.h"
#include "program_entry.h"
#include "recognition.h"
#include "revolution_counts.h"
#include "shown_path.h"
#include "wildcards.h"

namespace {

using d88cut::reader;
using d88cut::transferBuffer;

// What --sectors lists, kept from each disk's survey.
d88::DiskListing listing;

// The image's path and a bad argument as they are shown (see showPath).
std::array<char, d88cut::kShownPathSize> shownPath;

// The texts of the user's language, chosen as the program starts.
const d88info::Texts* texts = &d88info::kEnglishTexts;

// The images the run named, on its command line or in its folders.
int imagesNamed = 0;

struct Options {
  std::span<char*> images;
  d88cut::DiskChoice choice;  // the disks --disk takes, as --as forces them
  bool sectors = false;
  bool json = false;
  bool sums = false;
};

enum class OptionId { disk, as, sectors, json, sums, help, version };

// clang-format off
constexpr d88cut::OptionRow<OptionId> kOptions[] = {
    {'\0', "disk",    "N",     OptionId::disk},
    {'\0', "as",      "PART",  OptionId::as},
    {'\0', "sectors", nullptr, OptionId::sectors},
    {'\0', "json",    nullptr, OptionId::json},
    {'\0', "sums",    nullptr, OptionId::sums},
    {'h',  "help",    nullptr, OptionId::help},
    {'\0', "version", nullptr, OptionId::version},
};
// clang-format on

using Argument = d88cut::ParsedArgument<OptionId>;

// A bad command line: `format` with the argument at fault, then the hint.
int usageError(const char* format, const char* argument) {
  console::print(console::Stream::err, format, d88cut::showPath(argument, shownPath));
  console::write(console::Stream::err, texts->tryHelp);
  return 1;
}

// The option of a fault as it was written, "--name" or "-x", cut to fit.
std::array<char, 4096> writtenOption;

// An option that is wrong: what is wrong with it, then the hint.
int refuse(const Argument& fault) {
  std::snprintf(writtenOption.data(), writtenOption.size(), "%s%.*s", fault.shortOption ? "-" : "",
                static_cast<int>(fault.written.size()), fault.written.data());
  const char* option = d88cut::showPath(writtenOption.data(), shownPath);
  switch (fault.fault) {
    case d88cut::OptionFault::unknown:
      console::print(console::Stream::err, texts->unknownOption, option);
      break;
    case d88cut::OptionFault::missingValue:
      console::print(console::Stream::err, texts->valueMustFollow, option, fault.option->valueName, option);
      break;
    case d88cut::OptionFault::emptyValue:
      console::print(console::Stream::err, texts->emptyValue, option, fault.option->valueName);
      break;
    case d88cut::OptionFault::unexpectedValue:
      console::print(console::Stream::err, texts->takesNoValue, option);
      break;
  }
  console::write(console::Stream::err, texts->tryHelp);
  return 1;
}

int showHelp() {
  console::write(console::Stream::out, texts->help);
  return d88cut::finishOutput("d88info", 0, texts->writeError);
}

// Takes in what an option says; returns -1 to go on, else the exit status.
int apply(const Argument& option, Options& options) {
  switch (option.option->id) {
    case OptionId::disk:
      options.choice.disk = d88cut::numberIn(option.value, 1, d88::kMaxDisks);
      return options.choice.disk < 0 ? usageError(texts->badIndex, option.value) : -1;
    case OptionId::as: {
      const int part = d88cut::numberIn(option.value, 1, 3);
      options.choice.as = d88cut::partNumbered(part);
      return part < 0 ? usageError(texts->badPart, option.value) : -1;
    }
    case OptionId::sectors:
      options.sectors = true;
      return -1;
    case OptionId::json:
      options.json = true;
      return -1;
    case OptionId::sums:
      options.sums = true;
      return -1;
    case OptionId::help:
      return showHelp();
    case OptionId::version:
      console::print(console::Stream::out, "d88info %s\n", D88CUT_VERSION);
      return d88cut::finishOutput("d88info", 0, texts->writeError);
  }
  return -1;
}

// Parses the command line into `options`; returns -1 to go on, else the
// exit status. The options may stand anywhere among the images, which are
// gathered at the front of argv, in their order, as getopt gathers its
// operands, and then have the wildcards a Windows shell leaves in them
// expanded (never an option's value).
int parseArguments(int argc, char** argv, Options& options) {
  const std::span<char*> args(argv + 1, static_cast<std::size_t>(argc > 1 ? argc - 1 : 0));
  d88cut::OptionParser<OptionId> parser(kOptions, args, d88cut::Operands::amongOptions);
  std::size_t images = 0;
  for (Argument arg = parser.next(); arg.kind != d88cut::ArgumentKind::end; arg = parser.next()) {
    if (arg.kind == d88cut::ArgumentKind::fault) {
      return refuse(arg);
    }
    if (arg.kind == d88cut::ArgumentKind::systemHelp) {
      return showHelp();
    }
    if (arg.kind == d88cut::ArgumentKind::operand) {
      // Never past the operand, which the parser has read.
      args[images++] = args[arg.index];
    } else if (const int status = apply(arg, options); status >= 0) {
      return status;
    }
  }
  if (options.json && options.sums) {
    console::write(console::Stream::err, texts->jsonOrSums);
    console::write(console::Stream::err, texts->tryHelp);
    return 1;
  }
  if (images == 0) {
    console::write(console::Stream::err, texts->noImage);
    console::write(console::Stream::err, texts->tryHelp);
    return 1;
  }
  if (!platform::expandWildcards(args.first(images), options.images)) {
    console::print(console::Stream::err, texts->tooManyMatches, static_cast<int>(platform::kMaxWildcardPaths),
                   static_cast<int>(platform::kWildcardPathRoom >> 20));
    console::write(console::Stream::err, texts->tryHelp);
    return 1;
  }
  return -1;
}

// What d88cut would say of the image as a whole, whether a disk of it is
// `recognised` as one of the set (see d88cut::judgeImage), and the bytes
// after its last disk.
void printImageNotes(const char* image, bool recognised) {
  const d88cut::ImageVerdict verdict =
      d88cut::judgeImage(reader, recognised, recognised ? d88::D88Verdict{} : d88::checkLooksLikeD88(reader), {});
  std::array<char, platform::kErrorTextSize> reason{};
  std::array<char, 160> why{};
  const int disks = verdict.disks;
  switch (verdict.kind) {
    case d88cut::ImageVerdict::Kind::headerUnreadable:
      console::print(console::Stream::out,
                     reader.format() == d88::ImageFormat::scp ? texts->revolutionNote : texts->headerNote, image,
                     d88info::describe(verdict.header.error, reason, *texts), d88cut::diskNumber(verdict.header.disk));
      return;
    case d88cut::ImageVerdict::Kind::notD88:
      d88cut::describeNotD88(why, verdict.look, texts->damage);
      console::print(console::Stream::out, texts->notD88, image, why.data());
      break;
    case d88cut::ImageVerdict::Kind::noDiskOfTheSet:
      console::print(
          console::Stream::out,
          reader.format() == d88::ImageFormat::scp ? texts->noDiskOfTheSetInRevolutions : texts->noDiskOfTheSet, image,
          disks, disks == 1 ? "" : "s");
      break;
    case d88cut::ImageVerdict::Kind::ofTheSet:
      break;
  }
  const auto rest = static_cast<long long>(verdict.bytesAfterDisks);
  if (rest > 0 && verdict.pastMostDisks) {
    console::print(console::Stream::out, texts->pastMostDisks, rest, d88cut::diskNumber(disks - 1), d88::kMaxDisks);
  } else if (rest > 0) {
    console::print(console::Stream::out, texts->pastLastDisk, rest, d88cut::diskNumber(disks - 1));
  }
}

int reportFolder(const char* path, const Options& options, bool& reported);

// The format of an image that is not D88, whose disk is shown as the D88
// disk it is read as.
void printFormat(d88::ImageFormat format, int disks) {
  const char* name = nullptr;
  switch (format) {
    case d88::ImageFormat::d88:
      return;
    case d88::ImageFormat::raw2d:
      name = texts->rawFormat;
      break;
    case d88::ImageFormat::imd:
      name = texts->imdFormat;
      break;
    case d88::ImageFormat::td0:
      name = texts->td0Format;
      break;
    case d88::ImageFormat::hfe:
      name = texts->hfeFormat;
      break;
    case d88::ImageFormat::hfe3:
      name = texts->hfe3Format;
      break;
    case d88::ImageFormat::mfm:
      name = texts->mfmFormat;
      break;
    case d88::ImageFormat::scp:
      name = texts->scpFormat;
      break;
  }
  if (format == d88::ImageFormat::scp) {
    console::print(console::Stream::out, texts->readAsRevolutions, name, disks, disks == 1 ? "" : "s");
    return;
  }
  console::print(console::Stream::out, texts->readAsD88, name);
}

// Reports one image, after a blank line when `reported` says an image's
// report came before (and then says so); returns its exit status. With
// `mayBeFolder`, a folder is reported as the images in it.
int reportImage(const char* path, const Options& options, bool& reported, bool mayBeFolder) {
  const char* image = d88cut::showPath(path, shownPath);
  std::array<char, platform::kErrorTextSize> reason{};
  std::array<char, 64> diskName{};
  if (!reader.open(path)) {
    if (mayBeFolder && reader.openError() == platform::kFolderRefused) {
      return reportFolder(path, options, reported);
    }
    ++imagesNamed;
    console::print(console::Stream::err, texts->cannotOpen, image,
                   d88info::describe(reader.openError(), reason, *texts));
    return 1;
  }
  ++imagesNamed;
  // The disks of an image are taken together, as a cut of it alone takes them.
  d88cut::dumpPool.clear();
  const int disks = reader.diskCount();
  const d88::HeaderFailure& failure = reader.headerFailure();
  const bool flux = reader.format() == d88::ImageFormat::scp;
  if (options.choice.disk > disks && failure) {
    console::print(console::Stream::err, flux ? texts->cannotReadRevolution : texts->cannotReadHeader, image,
                   d88info::describe(failure.error, reason, *texts), d88cut::diskNumber(failure.disk));
    return 1;
  }
  if (options.choice.disk > disks) {
    console::print(console::Stream::err, flux ? texts->noSuchRevolution : texts->noSuchDisk, image, disks,
                   disks == 1 ? "" : "s", options.choice.disk);
    return 1;
  }
  console::print(console::Stream::out, "%s%s: %d %s%s\n", reported ? "\n" : "", image, disks,
                 flux ? "revolution" : "disk", disks == 1 ? "" : "s");
  reported = true;
  printFormat(reader.format(), disks);
  std::array<d88cut::Signature, d88::kMaxDisks> signatures{};
  // As d88cut counts them: a blank disk is none of the set.
  bool recognised = false;
  for (int i = 0; i < disks; ++i) {
    d88cut::selectSetDisk(reader, i);
    const d88cut::Signature& signature = signatures[static_cast<std::size_t>(i)] =
        d88cut::readSignature(reader, transferBuffer);
    const d88cut::DiskPart part = d88cut::partOf(signature.byte);
    recognised = recognised || (part != d88cut::DiskPart::none &&
                                !(d88cut::hasPlan(part) && d88cut::planIsBlank(part, reader, transferBuffer)));
  }
  printImageNotes(image, recognised);
  const bool looksLikeD88 = d88::checkLooksLikeD88(reader).kind == d88::D88Verdict::Kind::looksLikeD88;
  bool readable = !failure;
  d88cut::ByPlannedPart<d88info::DumpList<d88::kMaxDisks>> dumps;
  for (int i = 0; i < disks; ++i) {
    if (!options.choice.takes(i)) {
      continue;
    }
    const d88cut::Signature& signature = signatures[static_cast<std::size_t>(i)];
    const d88cut::DiskPart part = d88cut::partOf(signature.byte, options.choice.as);
    const bool pooled = options.choice.disk == 0 && d88cut::hasPlan(part);
    if (pooled) {
      dumps[part].add({nullptr, 0, i, flux});
    }
    console::write(console::Stream::out, "\n");
    const bool shown = d88info::printDisk(console::Stream::out, *texts, reader, transferBuffer, image, i, signature,
                                          looksLikeD88, options.choice.as, options.sectors ? &listing : nullptr,
                                          pooled ? &d88cut::dumpPool : nullptr);
    readable = shown && readable;
    // A disk read across a change of the image is not shown: what it
    // would show is of no one image.
    if (const platform::Error check = shown ? platform::Error{} : reader.checkUnchanged()) {
      if (check == platform::readFault(platform::ReadFault::changed)) {
        console::print(console::Stream::err, texts->changed, image,
                       d88cut::describeDump(diskName, {nullptr, 0, i, flux}, false, texts->dumps));
      } else {
        console::print(console::Stream::err, texts->cannotCheck, image, d88info::describe(check, reason, *texts),
                       d88cut::describeDump(diskName, {nullptr, 0, i, flux}, false, texts->dumps));
      }
      return 1;
    }
  }
  for (const d88cut::DiskPart part : d88cut::kPlannedParts) {
    if (dumps[part].count > 1) {
      d88info::printPooled(console::Stream::out, *texts, d88cut::dumpPool, part, dumps[part].list());
    }
  }
  if (flux && options.sectors) {
    static d88info::RevolutionCounts counts;
    if (!d88info::countRevolutions(reader, transferBuffer, counts)) {
      const platform::Error check = reader.checkUnchanged() ? reader.checkUnchanged() : reader.readError();
      console::print(console::Stream::err, texts->cannotCheck, image, d88info::describe(check, reason, *texts),
                     d88cut::describeDump(diskName, {nullptr, 0, 0, flux}, false, texts->dumps));
      return 1;
    }
    d88info::printRevolutionCounts(console::Stream::out, counts);
  }
  return readable ? 0 : 1;
}

// The images of a folder, each reported as an image named on its own (one
// that has become a folder since is not listed), after a note of what was
// passed over; returns the worst of their exit statuses.
int reportFolder(const char* path, const Options& options, bool& reported) {
  const d88cut::FolderImages& found = d88cut::imageFolders.find(path, reader);
  const char* folder = d88cut::showPath(path, shownPath);
  std::array<char, platform::kErrorTextSize> reason{};
  switch (found.outcome) {
    case d88cut::FolderImages::Outcome::cannotList:
      console::print(console::Stream::err, texts->cannotListFolder, folder,
                     d88info::describe(found.error, reason, *texts));
      return 1;
    case d88cut::FolderImages::Outcome::tooMany:
      console::print(console::Stream::err, texts->folderTooLarge, folder,
                     static_cast<int>(d88cut::ImageFolders::kMaxEntries),
                     static_cast<int>(d88cut::ImageFolders::kPathRoom >> 20));
      return 1;
    case d88cut::FolderImages::Outcome::found:
      break;
  }
  if (found.passedOver > 0) {
    console::print(console::Stream::out, texts->passedOver, reported ? "\n" : "", folder, found.passedOver,
                   found.passedOver == 1 ? "" : "s");
    reported = true;
  }
  if (found.images.empty()) {
    console::print(console::Stream::err, texts->noImageInFolder, folder);
    return 1;
  }
  int status = 0;
  for (const char* image : found.images) {
    status = std::max(status, reportImage(image, options, reported, false));
  }
  return status;
}

// After several images: what a cut of them all gives of each file of a
// part, when its disks come from more than one image (those of one image
// were shown with it). Each image is read again, its disks of the set
// taken as the cut would take them; the heading names the first dumps,
// as many as it has room for, and the pool takes them all.
void reportTogether(const Options& options, int images) {
  if (images < 2 || options.choice.disk != 0) {
    return;
  }
  static d88info::PooledRun pooled;
  d88info::poolImages(options.images, options.choice, false, pooled);
  for (const d88cut::DiskPart part : d88cut::kPlannedParts) {
    if (pooled.severalImages[part]) {
      d88info::printPooled(console::Stream::out, *texts, d88cut::dumpPool, part, pooled.dumps[part].list());
    }
  }
}

// The report of the images the command line names, or what is wrong with
// it; returns the exit status.
int run(int argc, char** argv) {
  Options options;
  if (const int status = parseArguments(argc, argv, options); status >= 0) {
    return status;
  }
  // Each image as it would be alone, a blank line between; the status is
  // the worst of theirs.
  if (options.json) {
    const int status = d88info::reportJson(options.images, options.choice, options.sectors, D88CUT_VERSION);
    return d88cut::finishOutput("d88info", status, texts->writeError);
  }
  if (options.sums) {
    return d88cut::finishOutput("d88info", d88info::reportSums(options.images, options.choice, *texts),
                                texts->writeError);
  }
  int status = 0;
  bool reported = false;
  for (const char* image : options.images) {
    status = std::max(status, reportImage(image, options, reported, true));
  }
  reportTogether(options, imagesNamed);
  return d88cut::finishOutput("d88info", status, texts->writeError);
}

}  // namespace

int runProgram(int argc, char** argv) {
  texts = &d88info::textsFor(platform::userLanguage());
  const d88cut::Launch launch = d88cut::decideLaunch(console::consoleFacts(), argc > 1, false);
  int status = 0;
  if (launch.sayWhatToDo) {
    console::write(console::Stream::out, texts->whatToDo);
    status = d88cut::finishOutput("d88info", 0, texts->writeError);
  } else {
    status = run(argc, argv);
    if (launch.waitForEnter) {
      console::write(console::Stream::out, "\n");
    }
  }
  // The window stays until it has been read. (What the run wrote was
  // checked already: a failure of these lines alone changes nothing.)
  if (launch.waitForEnter) {
    console::write(console::Stream::out, texts->pressEnter);
    console::waitForEnter();
  }
  return status;
}
