// judgeImage: the order in which an image's faults as a whole are told.
#include "image_verdict.h"

namespace d88cut {

ImageVerdict judgeImage(const d88::D88Reader& reader, bool recognised, const d88::D88Verdict& look,
                        const DiskChoice& choice) {
  ImageVerdict verdict;
  verdict.disks = reader.diskCount();
  verdict.disksTaken = choice.disk != 0 ? 1 : verdict.disks;
  verdict.look = look;
  // A header that could not be read leaves the disks behind it unknown, so
  // no verdict on the image is given; it counts only where the run would
  // have handled that disk.
  if (const d88::HeaderFailure& unread = reader.headerFailure(); unread && choice.takes(unread.disk)) {
    verdict.kind = ImageVerdict::Kind::headerUnreadable;
    verdict.header = unread;
    return verdict;
  }
  if (!recognised) {
    // Silence would look like success on the wrong file.
    verdict.kind = look.kind != d88::D88Verdict::Kind::looksLikeD88 ? ImageVerdict::Kind::notD88
                                                                    : ImageVerdict::Kind::noDiskOfTheSet;
  }
  if (verdict.disks > 0 && choice.takes(verdict.disks - 1)) {
    verdict.bytesAfterDisks = reader.fileSize() - reader.disksEnd();
    verdict.pastMostDisks = verdict.disks == d88::kMaxDisks;
  }
  return verdict;
}

}  // namespace d88cut
