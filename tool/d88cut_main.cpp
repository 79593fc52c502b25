// d88cut IMAGE [DiskNo]: recognises every disk of a D88 image and cuts the
// data files of its PART-1 and PART-2 disks into the current directory.
#include <array>
#include <cstdint>
#include <cstring>

#include "console.h"
#include "d88_check.h"
#include "d88_reader.h"
#include "damage_text.h"
#include "extract_plan.h"
#include "messages.h"
#include "output_file.h"
#include "program.h"
#include "program_entry.h"

namespace {

using d88cut::reader;
using d88cut::transferBuffer;

constexpr char kHelp[] =
    "Usage: d88cut IMAGE [DiskNo]\n"
    "Cuts the data files out of the disks of a D88 image of the PART-1/2/3 set\n"
    "into the current directory: DRIVER, MA100-MA102 and MB100-MB106 from a\n"
    "PART-1 disk, MA200-MA214 and MB200-MB213 from a PART-2 disk. A file is\n"
    "written only when all of its sectors could be read.\n"
    "\n"
    "  DiskNo     1: take every disk as PART-1; 2, 3: take the first disk as\n"
    "             PART-2 or PART-3 (default: decide by each disk's signature)\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "\n"
    "Messages are Shift_JIS in files and pipes, readable on a terminal:\n"
    "  d88cut IMAGE | iconv -f SHIFT_JIS -t UTF-8\n";

int usage(const char* program) {
  console::print(console::Stream::err, msg::kUsage, program);
  return 1;
}

// Every complaint goes to standard error, after whatever standard output
// holds (the console layer flushes it first), so a log of both reads in order.
template <class... Args>
void complain(const char* format, Args... args) {
  console::print(console::Stream::err, format, args...);
}

// The line for a file written (msg::kCutting).
void announce(const char* name) {
  console::write(console::Stream::out, msg::kCutting);
  console::write(console::Stream::out, name);
  console::write(console::Stream::out, "\n");
}

// Room for the dumps a note names: a few, each an image's path. Left
// unset where declared (describeDump writes the text before it is read),
// so that a cut that names no dump touches none of its stack pages.
using DumpText = std::array<char, 8192>;

// The image is no longer as it was when it was opened, or its state cannot
// be read: nothing read since is of one image, so the file `name` is not
// written, or (with no name) disk `disk` is not recognised.
void complainOfImage(const char* image, platform::Error check, const char* name, int disk) {
  std::array<char, platform::kErrorTextSize> reason{};
  const bool changed = check == platform::readFault(platform::ReadFault::changed);
  const char* why = platform::describe(check, reason);
  if (name != nullptr && changed) {
    complain(msg::kChangedFile, image, name);
  } else if (name != nullptr) {
    complain(msg::kCannotReadFile, image, why, name);
  } else if (changed) {
    complain(msg::kChangedDisk, image, disk);
  } else {
    complain(msg::kCannotReadSignature, image, why, disk);
  }
}

// Prints what a plan did; false when a file could not be read or written.
bool report(const d88cut::PooledPlanReport& pooled, const char* image) {
  bool allWritten = true;
  std::array<char, 160> text{};
  std::array<char, platform::kErrorTextSize> reason{};
  DumpText dumps;  // unset: see DumpText
  DumpText other;
  for (std::size_t i = 0; i < static_cast<std::size_t>(pooled.plan.count); ++i) {
    const d88cut::FileOutcome& outcome = pooled.plan.files[i];
    const d88cut::PooledCopy& copy = pooled.copies[i];
    const d88cut::FileReading& reading = outcome.reading;
    const char* name = reading.file.name.data();
    if (outcome.imageCheck) {
      // What the reading found may be of no one image: neither damage nor marks are told.
      complainOfImage(image, outcome.imageCheck, name, -1);
      allWritten = false;
      continue;
    }
    if (reading.readError) {
      complain(msg::kCannotReadFile, image, platform::describe(reading.readError, reason), name);
      allWritten = false;
    } else if (!reading.whole()) {
      d88cut::describeShortfall(text, reading);
      complain(msg::kNotWritten, name, reading.wholeSectors, reading.sectors, text.data());
    } else if (copy.kept.exists()) {
      d88cut::describeMarks(text, reading);
      complain(msg::kKeptUnmarked, name, text.data(), d88cut::describeDump(dumps, copy.kept, true));
    } else if (outcome.writeError) {
      complain(msg::kCannotWrite, name, platform::describe(outcome.writeError, reason));
      allWritten = false;
    } else {
      announce(name);
    }
    if (reading.markedSectors > 0 && !copy.kept.exists()) {
      d88cut::describeMarks(text, reading);
      complain(msg::kMarked, name, text.data());
    }
    if (const d88cut::Disagreement& at = copy.disagreement; at.found()) {
      complain(msg::kDumpsDisagree, name, d88cut::describeDump(dumps, at.first, true),
               d88cut::describeDump(other, at.other, true), at.place.track, at.place.id.c, at.place.id.h,
               at.place.id.r);
    }
  }
  return allWritten;
}

// After the last disk of the run: writes every file that the disks of its
// part together hold better than any one of them gave it. False when one
// could not be written.
bool putTogether(platform::OutputFiles& output) {
  bool allWritten = true;
  std::array<char, 160> text{};
  std::array<char, platform::kErrorTextSize> reason{};
  DumpText dumps;  // unset: see DumpText
  d88cut::Assembly assembly;
  for (const d88cut::DiskPart part : {d88cut::DiskPart::part1, d88cut::DiskPart::part2}) {
    for (int i = 0; i < d88cut::kMaxPlanFiles; ++i) {
      if (!d88cut::dumpPool.assembly(part, i, assembly)) {
        continue;
      }
      const char* name = assembly.reading.file.name.data();
      if (const platform::Error failure = platform::saveBuffer(name, assembly.bytes, output)) {
        complain(msg::kCannotWrite, name, platform::describe(failure, reason));
        allWritten = false;
        continue;
      }
      announce(name);
      complain(msg::kPutTogether, name, d88cut::describeDumps(dumps, assembly.sourceList(), true));
      if (assembly.reading.markedSectors > 0) {
        d88cut::describeMarks(text, assembly.reading);
        complain(msg::kMarkedIn, name, text.data(), d88cut::describeDump(dumps, assembly.firstMarkedFrom, true));
      }
    }
  }
  return allWritten;
}

// Cuts every disk of the open image; false when anything could not be read
// or written. Stops at once when standard output fails, before any file is
// written for the disk it could not announce, and when the image changes,
// before anything more of it is said or written.
bool cutImage(const char* image, int diskNo, platform::OutputFiles& output) {
  std::array<char, platform::kErrorTextSize> reason{};
  bool allWritten = true;
  bool recognised = false;
  for (int i = 0; i < reader.diskCount(); ++i) {
    const bool selected = reader.selectDisk(i);
    const platform::Error headerError = reader.readError();
    reader.setSectorRange(d88cut::kFirstSector, d88cut::kLastSector);
    const d88cut::Signature signature = d88cut::readSignature(reader, transferBuffer);
    // One check covers the header and the signature, read since the last.
    if (const platform::Error check = reader.checkUnchanged()) {
      complainOfImage(image, check, nullptr, i);
      return false;
    }
    // A disk whose header cannot be read is no disk of the set, even forced.
    if (!selected) {
      complain(msg::kCannotReadSignature, image, platform::describe(headerError, reason), i);
      allWritten = false;
    }
    if (const std::int64_t missing = reader.currentDiskMissing(); missing > 0) {
      complain(msg::kCutOff, i, static_cast<long long>(missing));
    }
    const d88cut::DiskPart part = selected ? d88cut::partOf(signature.byte, diskNo) : d88cut::DiskPart::none;
    if (signature.readError && diskNo == 0) {
      complain(msg::kCannotReadSignature, image, platform::describe(signature.readError, reason), i);
      allWritten = false;
    }
    recognised = recognised || part != d88cut::DiskPart::none;
    switch (part) {
      case d88cut::DiskPart::part1:
        console::write(console::Stream::out, {msg::kPart1Recognised, msg::kPart1RecognisedUtf8});
        break;
      case d88cut::DiskPart::part2:
        console::write(console::Stream::out, {msg::kPart2Recognised, msg::kPart2RecognisedUtf8});
        break;
      case d88cut::DiskPart::part3:
        console::write(console::Stream::out, {msg::kPart3Recognised, msg::kPart3RecognisedUtf8});
        break;
      case d88cut::DiskPart::none:
        break;
    }
    if (console::outputError()) {
      return false;
    }
    if (part == d88cut::DiskPart::part1 || part == d88cut::DiskPart::part2) {
      const d88cut::PooledPlanReport plan =
          d88cut::dumpPool.cutDisk(part, {image, 0, i}, reader, transferBuffer, output);
      allWritten = report(plan, image) && allWritten;
      // Nothing more of the image is cut, nor put together from it.
      if (plan.plan.imageCheck()) {
        return false;
      }
    }
    if (const auto rest = static_cast<long long>(reader.fileSize() - reader.currentDiskEnd());
        selected && i == d88::kMaxDisks - 1 && rest > 0) {
      complain(msg::kPastLastDisk, rest, i, d88::kMaxDisks);
    }
    // A forced DiskNo 2 or 3 handles the first disk only; DiskNo 1 every disk.
    if (diskNo > 1) {
      break;
    }
  }
  // The walk reached a disk whose header could not be read: it and any disk
  // behind it are unknown, so no verdict on the image is given either.
  const d88::HeaderFailure& failure = reader.headerFailure();
  const bool walkedToFailure = failure && (diskNo <= 1 || failure.disk == 0);
  if (walkedToFailure) {
    complain(msg::kCannotReadHeader, image, platform::describe(failure.error, reason), failure.disk);
    allWritten = false;
  }
  allWritten = putTogether(output) && allWritten;
  if (!recognised && !walkedToFailure) {
    // Silence would look like success on the wrong file.
    if (const d88::D88Verdict verdict = d88::checkLooksLikeD88(reader);
        verdict.kind != d88::D88Verdict::Kind::looksLikeD88) {
      std::array<char, 160> why{};
      d88cut::describeNotD88(why, verdict);
      complain(msg::kNotD88, image, why.data());
    } else {
      const int disks = reader.diskCount();
      complain(msg::kNoDiskOfTheSet, image, disks, disks == 1 ? "" : "s");
    }
  }
  return allWritten;
}

}  // namespace

int runProgram(int argc, char** argv) {
  const char* program = argc > 0 && argv[0] != nullptr ? argv[0] : "d88cut";
  // Alone, --help and --version are options; an image of that name is ./--help.
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    console::write(console::Stream::out, kHelp);
    return d88cut::finishOutput("d88cut", 0);
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    console::print(console::Stream::out, "d88cut %s\n", D88CUT_VERSION);
    return d88cut::finishOutput("d88cut", 0);
  }
  if (argc != 2 && argc != 3) {
    return usage(program);
  }
  // Only the first character counts: "2nd" is disk 2.
  const int diskNo = argc == 3 ? static_cast<unsigned char>(argv[2][0]) - '0' : 0;
  if (argc == 3 && (diskNo < 1 || diskNo > 3)) {
    return usage(program);
  }
  if (!reader.open(argv[1])) {
    std::array<char, platform::kErrorTextSize> reason{};
    console::write(console::Stream::err, {msg::kCannotOpen, msg::kCannotOpenUtf8});
    console::print(console::Stream::err, msg::kCannotOpenReason, argv[1],
                   platform::describe(reader.openError(), reason));
    return 1;
  }
  platform::OutputFiles output{platform::TemporaryNames(platform::systemRandomSeed())};
  bool succeeded = cutImage(argv[1], diskNo, output);
  if (const platform::Error error = platform::syncFolder(".", output)) {
    std::array<char, platform::kErrorTextSize> reason{};
    complain(msg::kCannotSyncFolder, ".", platform::describe(error, reason));
    succeeded = false;
  }
  return d88cut::finishOutput("d88cut", succeeded ? 0 : 1);
}
