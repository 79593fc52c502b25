// libFuzzer target for recognition and the extraction plans: the input is a
// D88 image, walked disk by disk as d88cut walks it, with every plan run in
// check mode (reads only, nothing written). Every file the plans would write
// must hold exactly the bytes ImageModel finds for its runs. The first disks
// are also read, through the plans and d88info's report, from a copy of the
// image whose bytes outside the disk are all changed, and must give the
// same: no walk reads outside its disk.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "d88_image_builder.h"
#include "d88_reader.h"
#include "disk_report.h"
#include "disk_survey.h"
#include "extract_plan.h"
#include "fuzz_check.h"
#include "image_formats.h"
#include "image_model.h"
#include "info_texts.h"
#include "memory_file.h"
#include "outside_disk.h"

namespace {

// Forced plans (DiskNo 1-3) run on this many disks at the front of the file;
// they take the same paths on every disk, and each costs a few hundred walks.
constexpr int kForcedDisks = 2;

// The signature sector: track 2 (C 1, H 0), R 1; its first byte names the disk.
constexpr int kSignatureTrack = 2;

constexpr int kPart1Files = 11;
constexpr int kPart2Files = 29;

std::array<std::uint8_t, d88cut::kTransferBufferSize> transferBuffer{};
d88::DiskListing listing;

d88cut::DiskPart expectedPart(const d88fuzz::ImageModel& model) {
  std::array<std::uint8_t, 256> signature{};
  if (model.readSector(kSignatureTrack, kSignatureTrack >> 1, kSignatureTrack & 1, d88cut::kFirstSector,
                       d88cut::kSizeCode, signature.data(), static_cast<int>(signature.size())) == 0) {
    return d88cut::DiskPart::none;
  }
  switch (signature[0]) {
    case fixture::kPart1Signature:
      return d88cut::DiskPart::part1;
    case fixture::kPart2Signature:
      return d88cut::DiskPart::part2;
    case fixture::kPart3Signature:
      return d88cut::DiskPart::part3;
    default:
      return d88cut::DiskPart::none;
  }
}

// The part the current disk is taken as: by its signature, or as `diskNo` forces it.
d88cut::DiskPart recognise(d88::D88Reader& reader, int diskNo) {
  return d88cut::partOf(d88cut::readSignature(reader, transferBuffer).byte, d88cut::partNumbered(diskNo));
}

// The plan for `part` run as d88info runs it: reading only.
d88cut::PlanReport checkedPlan(d88cut::DiskPart part, d88::D88Reader& reader) {
  d88cut::PlanRun check{reader, transferBuffer, nullptr, nullptr, nullptr, {}};
  return d88cut::runPlan(part, check);
}

void checkPlan(d88cut::DiskPart part, d88::D88Reader& reader, const d88fuzz::ImageModel& model) {
  const d88cut::PlanReport report = checkedPlan(part, reader);
  const int files = part == d88cut::DiskPart::part1 ? kPart1Files : part == d88cut::DiskPart::part2 ? kPart2Files : 0;
  D88_FUZZ_CHECK(report.count == files);
  // The plan leaves only its last file in the buffer, so each file is cut
  // again on its own and compared with what the model reads, run by run,
  // into a buffer of its own.
  static std::vector<std::uint8_t> expected(d88cut::kTransferBufferSize);
  for (const d88cut::FileOutcome& planned : report.outcomes()) {
    const d88cut::FileReading reading = d88cut::readFile(reader, transferBuffer, planned.file());
    const d88cut::FileReading& first = planned.reading;
    D88_FUZZ_CHECK(reading.wholeSectors == first.wholeSectors && reading.sectors == first.sectors);
    D88_FUZZ_CHECK(reading.markedSectors == first.markedSectors && !reading.readError);
    D88_FUZZ_CHECK(!planned.writeError);
    const int length = reading.file.length();
    int offset = 0;
    bool whole = true;
    for (const d88cut::CutEntry& run : reading.file.runList()) {
      const int got = model.readSectors(run.track, run.track >> 1, run.track & 1, run.firstSector, d88cut::kSizeCode,
                                        expected.data() + offset, run.length);
      whole = whole && got == run.length;
      offset += run.length;
    }
    D88_FUZZ_CHECK(offset == length);
    // Every run is a whole number of sectors.
    D88_FUZZ_CHECK(reading.sectors * d88cut::kSectorSize == length);
    D88_FUZZ_CHECK(reading.wholeSectors >= 0 && reading.wholeSectors <= reading.sectors);
    D88_FUZZ_CHECK(reading.whole() == whole);
    if (whole) {
      // The bytes a file would be written with are its runs, byte for byte.
      D88_FUZZ_CHECK(std::memcmp(transferBuffer.data(), expected.data(), static_cast<std::size_t>(length)) == 0);
    }
  }
}

// What d88info prints for disk `index`, as text. The report goes to
// standard output, which is a memory file for the length of one report.
std::string reportText(d88::D88Reader& reader, int index) {
  static const int capture = memfd_create("d88info-report", MFD_CLOEXEC);
  static const int savedOut = dup(STDOUT_FILENO);
  D88_FUZZ_CHECK(capture >= 0 && savedOut >= 0);
  D88_FUZZ_CHECK(std::fflush(stdout) == 0 && ftruncate(capture, 0) == 0 && lseek(capture, 0, SEEK_SET) == 0 &&
                 dup2(capture, STDOUT_FILENO) >= 0);
  const d88cut::Signature signature = d88cut::readSignature(reader, transferBuffer);
  const bool readable = d88info::printDisk(console::Stream::out, d88info::kEnglishTexts, reader, transferBuffer,
                                           "image.d88", index, signature, true, d88cut::DiskPart::none, &listing);
  D88_FUZZ_CHECK(std::fflush(stdout) == 0 && dup2(savedOut, STDOUT_FILENO) >= 0);
  std::string copy;
  std::array<char, 4096> chunk{};
  for (off_t at = 0;;) {
    const ssize_t got = pread(capture, chunk.data(), chunk.size(), at);
    D88_FUZZ_CHECK(got >= 0);
    if (got == 0) {
      break;
    }
    copy.append(chunk.data(), static_cast<std::size_t>(got));
    at += got;
  }
  copy += readable ? "(readable)" : "(not readable)";
  return copy;
}

bool sameRead(const d88::SectorRead& a, const d88::SectorRead& b) {
  return a.bytes == b.bytes && a.fault == b.fault && a.dataSize == b.dataSize && a.deletedMark == b.deletedMark &&
         a.status == b.status && a.error == b.error;
}

bool samePiece(const d88::RunPiece& a, const d88::RunPiece& b) {
  return a.place.track == b.place.track && a.place.id == b.place.id && a.offset == b.offset && a.size == b.size &&
         sameRead(a.read, b.read);
}

void selectForCut(d88::D88Reader& reader, int index) {
  D88_FUZZ_CHECK(reader.selectDisk(index));
  reader.setSectorRange(d88cut::kFirstSector, d88cut::kLastSector);
}

// Disk `index` read from the copy with the bytes outside it changed gives
// the same recognition, plans and report as from the image.
void checkNothingElsewhere(d88::D88Reader& reader, const d88fuzz::ImageModel& model, d88fuzz::OutsideDisk& outside,
                           int index) {
  D88_FUZZ_CHECK(outside.show(model.currentDiskOffset(), model.currentDiskEnd()));
  static d88::D88Reader elsewhere;
  D88_FUZZ_CHECK(elsewhere.open(outside.path()) && elsewhere.diskCount() == reader.diskCount());
  for (int diskNo = 0; diskNo <= 3; ++diskNo) {
    selectForCut(reader, index);
    selectForCut(elsewhere, index);
    const d88cut::DiskPart part = recognise(reader, diskNo);
    D88_FUZZ_CHECK(part == recognise(elsewhere, diskNo));
    const d88cut::PlanReport here = checkedPlan(part, reader);
    const d88cut::PlanReport there = checkedPlan(part, elsewhere);
    D88_FUZZ_CHECK(here.count == there.count);
    for (int i = 0; i < here.count; ++i) {
      const d88cut::FileReading& a = here.files[static_cast<std::size_t>(i)].reading;
      const d88cut::FileReading& b = there.files[static_cast<std::size_t>(i)].reading;
      D88_FUZZ_CHECK(a.sectors == b.sectors && a.wholeSectors == b.wholeSectors && a.readError == b.readError);
      D88_FUZZ_CHECK(samePiece(a.firstBad, b.firstBad));
      D88_FUZZ_CHECK(a.markedSectors == b.markedSectors && samePiece(a.firstMarked, b.firstMarked));
    }
  }
  D88_FUZZ_CHECK(reportText(reader, index) == reportText(elsewhere, index));
  selectForCut(reader, index);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Images of the other formats are the format target's: what the model
  // reads is D88 alone.
  if (d88::formatOf(nullptr, {data, std::min(size, d88::kDiskHeaderSize)}, static_cast<std::int64_t>(size)) !=
      d88::ImageFormat::d88) {
    return 0;
  }
  static d88fuzz::MemoryFile file;
  D88_FUZZ_CHECK(file.hold(data, size));
  // The program's buffer starts as zeros; so does every input's, so that a
  // finding replays alone.
  transferBuffer.fill(0);
  d88fuzz::ImageModel model({data, size});
  // Kept from input to input (a reader is too large to set up for each):
  // open forgets the last input, and every disk sets its sector range.
  static d88::D88Reader reader;
  D88_FUZZ_CHECK(reader.open(file.path()));
  D88_FUZZ_CHECK(reader.diskCount() == model.diskCount());
  static d88fuzz::OutsideDisk outside;
  D88_FUZZ_CHECK(outside.take({data, size}, model));
  // Each disk's reads are told the tracks they want as d88cut tells them;
  // the copy read in checkNothingElsewhere is told none, and must agree.
  for (int i = 0; i < reader.diskCount(); ++i) {
    d88cut::readAheadForPlan(d88cut::DiskPart::none, reader);
    D88_FUZZ_CHECK(reader.selectDisk(i) && model.selectDisk(i));
    reader.setSectorRange(d88cut::kFirstSector, d88cut::kLastSector);
    model.setSectorRange(d88cut::kFirstSector, d88cut::kLastSector);
    const d88cut::DiskPart part = recognise(reader, 0);
    D88_FUZZ_CHECK(part == expectedPart(model));
    d88cut::readAheadForPlan(part, reader);
    checkPlan(part, reader, model);
    if (i < kForcedDisks) {
      checkNothingElsewhere(reader, model, outside, i);
      D88_FUZZ_CHECK(recognise(reader, 1) == d88cut::DiskPart::part1);
      d88cut::readAheadForPlan(d88cut::DiskPart::part1, reader);
      checkPlan(d88cut::DiskPart::part1, reader, model);
      D88_FUZZ_CHECK(recognise(reader, 2) == d88cut::DiskPart::part2);
      d88cut::readAheadForPlan(d88cut::DiskPart::part2, reader);
      checkPlan(d88cut::DiskPart::part2, reader, model);
      D88_FUZZ_CHECK(recognise(reader, 3) == d88cut::DiskPart::part3);
    }
  }
  return 0;
}
