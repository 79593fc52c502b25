// The words for what is wrong with an image, shared by d88cut's warnings
// and d88info's report, so that both say the same thing the same way.
#pragma once

#include <span>

#include "d88_check.h"
#include "d88_reader.h"
#include "extract_plan.h"

namespace d88cut {

// Where the first sector of a file that could not be read whole lies and
// why: "track 64 C 32 H 0 R 15, no such sector on the track".
void describeShortfall(std::span<char> out, const FileReading& reading);

// The sectors of a file the dump marks as bad: "1 sector marked as read
// with a data CRC error (track 5 C 2 H 1 R 3, status 0xB0)".
void describeMarks(std::span<char> out, const FileReading& reading);

// A sector's mark in words, "as read with a data CRC error"; "" when the
// record carries none.
const char* markWords(const d88::SectorRead& read);

// Why a file is no D88 image: "its track table points outside the file
// (track 100)"; "" when it looks like one.
void describeNotD88(std::span<char> out, const d88::D88Verdict& verdict);

}  // namespace d88cut
