// The report d88info prints for one disk of an image.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "console.h"
#include "d88_reader.h"
#include "disk_survey.h"
#include "dump_pool.h"
#include "info_texts.h"
#include "recognition.h"
#include "system_error.h"

namespace d88info {

// Room for a quoted name: every byte of the longest name as \xNN, which
// is also more than any of its characters takes as UTF-8, the quotes and a
// NUL.
inline constexpr std::size_t kQuotedNameSize = d88::kDiskNameLength * 4 + 3;

// A disk name as d88info shows it, as UTF-8 in double quotes: printable
// ASCII as it is, but " and \ escaped as \" and \\; other bytes decoded as
// Shift_JIS, most Japanese disks' names being written in it; and each byte
// that does not decode (a control byte, a lead byte without its trail, a
// pair the code page lacks) as \xNN. At most kDiskNameLength bytes are
// shown. NUL-terminated.
std::array<char, kQuotedNameSize> quoteName(std::string_view name);

// Room for any path a system opens (4096 bytes) shown with every byte
// escaped, and its NUL.
inline constexpr std::size_t kShownPathSize = 4096 * 4 + 1;

// A path as d88info shows it, so that its report stays UTF-8 text: as it
// is when it is all printable UTF-8; otherwise with each control byte (C0,
// DEL, the C1 controls) and each byte that is not part of a UTF-8
// character as \xNN, and each backslash as \\, so that no escape can be
// taken for part of the name. Returns `path`, or `room` holding the shown
// form, cut to fit.
const char* showPath(const char* path, std::span<char> room);

// An error in words: the system's own for a system's code (see
// platform::describe), the program's own faults in the words of `texts`.
const char* describe(platform::Error error, std::span<char> text, const Texts& texts);

// Prints disk `index` of the open image to `out`: its place in the file,
// name, media, protection, tracks and sectors, its signature (read before)
// and, for a PART-1 or PART-2 disk (or as `as` 1-3 forces it), whether each
// file of its plan can be cut whole; with a `listing` to keep them in,
// every track's sector IDs in stored order; all but the field names in
// the words of `texts`; with a `pool`, the disk's
// files are taken into it, as a cut of several dumps takes them. Reads
// only; `buffer` takes every sector read. False when the image could not
// be read somewhere on the disk (the report says where, or that the disk's
// header cannot be read), and when the image did not stay as it was opened
// while the disk was read: nothing is then printed, and
// reader.checkUnchanged() says why.
bool printDisk(console::Stream out, const Texts& texts, d88::D88Reader& reader, std::span<std::uint8_t> buffer,
               int index, const d88cut::Signature& signature, int as, d88::DiskListing* listing,
               d88cut::DumpPool* pool = nullptr);

// Prints what a cut of `dumps`, the disks of `part` taken into `pool`,
// gives of each file: whole from which dump, put together from which,
// not whole, and where two dumps disagree; each dump named by its image
// when the dumps carry one.
void printPooled(console::Stream out, const Texts& texts, const d88cut::DumpPool& pool, d88cut::DiskPart part,
                 std::span<const d88cut::Dump> dumps);

}  // namespace d88info
