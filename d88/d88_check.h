// Whether an open file looks like a D88 image at all: told apart from a
// damaged image, so that a program run on the wrong file can say so.
#pragma once

#include <cstdint>

#include "d88_reader.h"

namespace d88 {

struct D88Verdict {
  enum class Kind {
    looksLikeD88,
    tooShort,          // fewer bytes than a disk header
    implausibleSize,   // the first size field fits neither the file nor any disk
    trackOutsideFile,  // the first track table points outside the file
  };
  Kind kind = Kind::looksLikeD88;
  std::int64_t fileSize = 0;
  std::uint32_t diskSize = 0;  // the first disk's size field
  int track = 0;               // the first track that points outside the file
};

// Looks at the first disk of the open image; leaves no disk current. When
// its header cannot be read again, the file is taken to look like D88.
D88Verdict checkLooksLikeD88(D88Reader& reader);

}  // namespace d88
