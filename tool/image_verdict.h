// What the programs say of an image as a whole once its disks are read: that
// a disk header could not be read, so that the disks behind it are unknown;
// that it holds no disk of the set, or looks like no D88 image at all; and
// the bytes after its last disk, which no disk holds.
#pragma once

#include <cstdint>

#include "d88_check.h"
#include "d88_reader.h"
#include "recognition.h"

namespace d88cut {

struct ImageVerdict {
  enum class Kind : std::uint8_t {
    ofTheSet,          // a disk of it was taken as one of the set
    headerUnreadable,  // see `header`; nothing more is said of the image
    notD88,            // see `look`
    noDiskOfTheSet,
  };
  Kind kind = Kind::ofTheSet;
  d88::HeaderFailure header;
  d88::D88Verdict look;
  int disks = 0;
  int disksTaken = 0;  // of them, those the choice took
  // Bytes after the last disk found that no disk holds: too few to be one,
  // or, with `pastMostDisks`, behind the most disks an image holds.
  std::int64_t bytesAfterDisks = 0;
  bool pastMostDisks = false;
};

// The verdict on the open image, whose disks `choice` took: `recognised`
// when one was taken as a disk of the set, `look` what
// d88::checkLooksLikeD88 found of it.
ImageVerdict judgeImage(const d88::D88Reader& reader, bool recognised, const d88::D88Verdict& look,
                        const DiskChoice& choice);

}  // namespace d88cut
