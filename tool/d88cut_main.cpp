// d88cut IMAGE [DiskNo]: recognises every disk of a D88 image and cuts the
// data files of its PART-1 and PART-2 disks into the current directory.
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "d88_reader.h"
#include "extract_plan.h"
#include "messages.h"

namespace {

d88::D88Reader reader;
std::array<std::uint8_t, d88cut::kTransferBufferSize> transferBuffer{};

int usage(const char* program) {
  std::fprintf(stderr, msg::kUsage, program);
  return 1;
}

// Prints what a plan did; false when a file could not be written.
bool report(const d88cut::PlanReport& plan) {
  bool allWritten = true;
  for (const d88cut::FileOutcome& outcome : plan.outcomes()) {
    const char* name = outcome.file.name.data();
    if (outcome.state != d88cut::RunState::whole) {
      std::fprintf(stderr, msg::kNotWritten, name, outcome.bytesRead, outcome.file.length());
    } else if (outcome.writeError != 0) {
      std::fprintf(stderr, msg::kCannotWrite, name, std::strerror(outcome.writeError));
      allWritten = false;
    } else {
      std::printf(msg::kCutting, name);
    }
  }
  return allWritten;
}

}  // namespace

int main(int argc, char** argv) {
  const char* program = argc > 0 && argv[0] != nullptr ? argv[0] : "d88cut";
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
    return 1;
  }

  bool allWritten = true;
  for (int i = 0; i < reader.diskCount(); ++i) {
    reader.selectDisk(i);
    reader.setSectorRange(d88cut::kFirstSector, d88cut::kLastSector);
    switch (d88cut::recogniseDisk(reader, transferBuffer, diskNo)) {
      case d88cut::DiskPart::part1:
        std::fputs(msg::kPart1Recognised, stdout);
        allWritten = report(d88cut::runPart1Plan(reader, transferBuffer)) && allWritten;
        break;
      case d88cut::DiskPart::part2:
        std::fputs(msg::kPart2Recognised, stdout);
        allWritten = report(d88cut::runPart2Plan(reader, transferBuffer)) && allWritten;
        break;
      case d88cut::DiskPart::part3:
        std::fputs(msg::kPart3Recognised, stdout);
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
