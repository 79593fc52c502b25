// d88cut IMAGE [DiskNo]: recognises every disk of a D88 image and cuts the
// data files of its PART-1 and PART-2 disks into the current directory.
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "d88_reader.h"
#include "damage_text.h"
#include "extract_plan.h"
#include "messages.h"
#include "standard_streams.h"

namespace {

d88::D88Reader reader;
std::array<std::uint8_t, d88cut::kTransferBufferSize> transferBuffer{};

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
    "Messages are Shift_JIS: d88cut IMAGE | iconv -f SHIFT_JIS -t UTF-8\n";

int usage(const char* program) {
  std::fprintf(stderr, msg::kUsage, program);
  return 1;
}

// Standard output is flushed first, so that a log of both streams reads in order.
template <class... Args>
void complain(const char* format, Args... args) {
  std::fflush(stdout);
  std::fprintf(stderr, format, args...);
}

// Prints what a plan did; false when a file could not be read or written.
bool report(const char* image, const d88cut::PlanReport& plan) {
  bool allWritten = true;
  std::array<char, 160> text{};
  for (const d88cut::FileOutcome& outcome : plan.outcomes()) {
    const d88cut::FileReading& reading = outcome.reading;
    const char* name = reading.file.name.data();
    if (reading.readError != 0) {
      complain(msg::kCannotReadFile, image, d88cut::imageErrorText(reading.readError), name);
      allWritten = false;
    } else if (!reading.whole()) {
      d88cut::describeShortfall(text, reading);
      complain(msg::kNotWritten, name, reading.wholeSectors, reading.sectors, text.data());
    } else if (outcome.writeError != 0) {
      complain(msg::kCannotWrite, name, std::strerror(outcome.writeError));
      allWritten = false;
    } else {
      std::printf(msg::kCutting, name);
    }
    if (reading.markedSectors > 0) {
      d88cut::describeMarks(text, reading);
      complain(msg::kMarked, name, text.data());
    }
  }
  return allWritten;
}

// Cuts every disk of the open image; false when anything could not be read
// or written. Stops at once when standard output fails, before any file is
// written for the disk it could not announce.
bool cutImage(const char* image, int diskNo) {
  bool allWritten = true;
  bool recognised = false;
  for (int i = 0; i < reader.diskCount(); ++i) {
    if (!reader.selectDisk(i) && reader.readError() != 0) {
      complain(msg::kCannotReadSignature, image, d88cut::imageErrorText(reader.readError()), i);
      allWritten = false;
    }
    reader.setSectorRange(d88cut::kFirstSector, d88cut::kLastSector);
    if (const std::int64_t missing = reader.currentDiskMissing(); missing > 0) {
      complain(msg::kCutOff, i, static_cast<long long>(missing));
    }
    const d88cut::Signature signature = d88cut::readSignature(reader, transferBuffer);
    const d88cut::DiskPart part = d88cut::partOf(signature.byte, diskNo);
    if (signature.readError != 0 && diskNo == 0) {
      complain(msg::kCannotReadSignature, image, d88cut::imageErrorText(signature.readError), i);
      allWritten = false;
    }
    recognised = recognised || part != d88cut::DiskPart::none;
    switch (part) {
      case d88cut::DiskPart::part1:
        std::fputs(msg::kPart1Recognised, stdout);
        break;
      case d88cut::DiskPart::part2:
        std::fputs(msg::kPart2Recognised, stdout);
        break;
      case d88cut::DiskPart::part3:
        std::fputs(msg::kPart3Recognised, stdout);
        break;
      case d88cut::DiskPart::none:
        break;
    }
    if (d88cut::outputError() != 0) {
      return false;
    }
    if (part == d88cut::DiskPart::part1 || part == d88cut::DiskPart::part2) {
      const d88cut::PlanReport plan = part == d88cut::DiskPart::part1 ? d88cut::runPart1Plan(reader, transferBuffer)
                                                                      : d88cut::runPart2Plan(reader, transferBuffer);
      allWritten = report(image, plan) && allWritten;
    }
    // A forced DiskNo 2 or 3 handles the first disk only; DiskNo 1 every disk.
    if (diskNo > 1) {
      break;
    }
  }
  if (!recognised) {
    // Silence would look like success on the wrong file.
    std::array<char, 160> why{};
    if (d88cut::notD88(reader, why)) {
      complain(msg::kNotD88, image, why.data());
    } else {
      const int disks = reader.diskCount();
      complain(msg::kNoDiskOfTheSet, image, disks, disks == 1 ? "" : "s");
    }
  }
  return allWritten;
}

}  // namespace

int main(int argc, char** argv) {
  const char* program = argc > 0 && argv[0] != nullptr ? argv[0] : "d88cut";
  // Alone, --help and --version are options; an image of that name is ./--help.
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(kHelp, stdout);
    return d88cut::finishOutput("d88cut", 0);
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("d88cut %s\n", D88CUT_VERSION);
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
    std::fputs(msg::kCannotOpen, stderr);
    std::fprintf(stderr, msg::kCannotOpenReason, argv[1], d88cut::imageErrorText(reader.openError()));
    return 1;
  }
  return d88cut::finishOutput("d88cut", cutImage(argv[1], diskNo) ? 0 : 1);
}
