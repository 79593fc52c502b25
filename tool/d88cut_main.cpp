// d88cut IMAGE [DiskNo]: recognises every disk of a D88 image and cuts the
// data files of its PART-1 and PART-2 disks into the current directory.
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "console.h"
#include "d88_reader.h"
#include "extract_plan.h"
#include "messages.h"
#include "output_file.h"
#include "program_entry.h"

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
    "Messages are Shift_JIS in files and pipes, readable on a terminal:\n"
    "  d88cut IMAGE | iconv -f SHIFT_JIS -t UTF-8\n";

int usage(const char* program) {
  console::print(console::Stream::err, msg::kUsage, program);
  return 1;
}

// Prints what a plan did; false when a file could not be written.
bool report(const d88cut::PlanReport& plan) {
  bool allWritten = true;
  for (const d88cut::FileOutcome& outcome : plan.outcomes()) {
    const char* name = outcome.file.name.data();
    if (outcome.state != d88cut::RunState::whole) {
      console::print(console::Stream::err, msg::kNotWritten, name, outcome.bytesRead, outcome.file.length());
    } else if (outcome.writeError != 0) {
      std::array<char, 512> reason{};
      console::print(console::Stream::err, msg::kCannotWrite, name,
                     d88cut::describeSaveError(outcome.writeError, reason));
      allWritten = false;
    } else {
      console::print(console::Stream::out, msg::kCutting, name);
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
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    console::print(console::Stream::out, "d88cut %s\n", D88CUT_VERSION);
    return 0;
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
    console::write(console::Stream::err, {msg::kCannotOpen, msg::kCannotOpenUtf8});
    return 1;
  }

  bool allWritten = true;
  for (int i = 0; i < reader.diskCount(); ++i) {
    reader.selectDisk(i);
    reader.setSectorRange(d88cut::kFirstSector, d88cut::kLastSector);
    switch (d88cut::recogniseDisk(reader, transferBuffer, diskNo)) {
      case d88cut::DiskPart::part1:
        console::write(console::Stream::out, {msg::kPart1Recognised, msg::kPart1RecognisedUtf8});
        allWritten = report(d88cut::runPart1Plan(reader, transferBuffer)) && allWritten;
        break;
      case d88cut::DiskPart::part2:
        console::write(console::Stream::out, {msg::kPart2Recognised, msg::kPart2RecognisedUtf8});
        allWritten = report(d88cut::runPart2Plan(reader, transferBuffer)) && allWritten;
        break;
      case d88cut::DiskPart::part3:
        console::write(console::Stream::out, {msg::kPart3Recognised, msg::kPart3RecognisedUtf8});
        break;
      case d88cut::DiskPart::none:
        break;
    }
    // A forced DiskNo 2 or 3 handles the first disk only; DiskNo 1 every disk.
    if (diskNo > 1) {
      break;
    }
  }
  return allWritten ? 0 : 1;
}
