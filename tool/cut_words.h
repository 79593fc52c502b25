// Pieces of what d88cut's run says, put together apart from it: the line of
// a file written, the command that cuts one disk alone, and why the disks
// of an image are none of the set.
#pragma once

#include <cstdint>
#include <span>

#include "cut_texts.h"
#include "recognition.h"

namespace d88cut {

// Why a disk of an image was taken as none of the set.
struct DiskReason {
  enum class Kind : std::uint8_t { byte, unreadable, noTrack, blank, header };
  int disk = 0;  // its index, from 0
  Kind kind = Kind::byte;
  int byte = 0;             // its signature byte, for Kind::byte
  bool revolution = false;  // the disk is a revolution of flux
};

// "cutting ... NAME" on standard output, written whole: a console draws a
// line written in pieces as it will (wine's, over a terminal, drops a space
// that ends a piece).
void announce(const char* name);

// The command that cuts disk `disk` (a number from 1; 0: the image's only
// disk) of `image` alone, as `as` (none: by its signature), ready to copy:
// "d88cut --disk 2 --as 1 set.d88", the image quoted when a shell would
// split it. Returns out.data().
const char* cutCommand(std::span<char> out, const char* image, int disk, DiskPart as);

// "disk 1 has the signature byte 0x2D, disk 2 is blank" in the words of
// `texts`, the first few of `reasons` and how many more. Returns out.data().
const char* describeReasons(std::span<char> out, std::span<const DiskReason> reasons, const CutTexts& texts);

}  // namespace d88cut
