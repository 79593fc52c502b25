// The look of a file that is no D88 image.
#include "d88_check.h"

namespace d88 {

namespace {

// Larger than any floppy disk a D88 image holds (a 2HD disk is about 1.3 MB).
constexpr std::uint32_t kLargestPlausibleDisk = 0x400000;

}  // namespace

D88Verdict checkLooksLikeD88(D88Reader& reader) {
  D88Verdict verdict;
  verdict.fileSize = reader.fileSize();
  if (reader.diskCount() == 0) {
    verdict.kind = D88Verdict::Kind::tooShort;
    return verdict;
  }
  // A header that open read but that cannot be read now tells nothing of
  // the file; the failure is the caller's to report.
  if (!reader.selectDisk(0)) {
    return verdict;
  }
  verdict.diskSize = reader.currentDiskSize();
  const bool plausible = verdict.diskSize >= kDiskHeaderSize && verdict.diskSize <= kLargestPlausibleDisk;
  int outside = -1;
  for (int track = 0; track < kTrackCount && outside < 0; ++track) {
    const std::uint32_t offset = reader.trackOffset(track);
    outside = offset != 0 && offset >= verdict.fileSize ? track : -1;
  }
  reader.selectDisk(-1);
  if (verdict.diskSize != verdict.fileSize && !plausible) {
    verdict.kind = D88Verdict::Kind::implausibleSize;
  } else if (outside >= 0) {
    verdict.kind = D88Verdict::Kind::trackOutsideFile;
    verdict.track = outside;
  }
  return verdict;
}

}  // namespace d88
