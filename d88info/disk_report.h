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
#include "extract_plan.h"
#include "info_texts.h"
#include "recognition.h"
#include "shown_text.h"
#include "system_error.h"

namespace d88info {

// An error in words: the system's own for a system's code (see
// platform::describe), the program's own faults in the words of `texts`.
const char* describe(platform::Error error, std::span<char> text, const Texts& texts);

// What d88info reads of one disk before it reports anything, so that a
// report is of the image as it was opened or is not given at all.
struct DiskFacts {
  bool headerRead = false;      // false: the disk's header could not be read again
  platform::Error headerError;  // why, then
  d88::DiskSurvey survey;
  d88cut::DiskPart part = d88cut::DiskPart::none;  // as checked
  d88cut::PlanReport plan{};
  d88cut::PlanDigests digests;
};

// Reads disk `index` of the open image as printDisk tells of it (the
// digests with SHA-256 when `withSha256`) into `facts`. False when the
// image did not stay as it was opened meanwhile: reader.checkUnchanged()
// says why.
bool readDisk(d88::D88Reader& reader, std::span<std::uint8_t> buffer, int index, const d88cut::Signature& signature,
              d88cut::DiskPart as, d88::DiskListing* listing, d88cut::DumpPool* pool, bool withSha256,
              DiskFacts& facts);

// The media type's name ("2D"), in the words of `texts` when it has none.
const char* mediaName(int media, const Texts& texts);

// Prints disk `index` of the open image, `image` as shown, to `out`: its place in the file,
// name, media, protection, tracks and sectors, its signature (read before;
// one that cannot be read with the command that cuts the disk anyway,
// unless the image does not look like D88 at all) and, for a PART-1 or PART-2 disk (or as `as` forces it), whether each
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
               const char* image, int index, const d88cut::Signature& signature, bool imageLooksLikeD88,
               d88cut::DiskPart as, d88::DiskListing* listing, d88cut::DumpPool* pool = nullptr);

// Prints what a cut of `dumps`, the disks of `part` taken into `pool`,
// gives of each file: whole from which dump, put together from which,
// not whole, and where two dumps disagree; each dump named by its image
// when the dumps carry one.
void printPooled(console::Stream out, const Texts& texts, const d88cut::DumpPool& pool, d88cut::DiskPart part,
                 std::span<const d88cut::Dump> dumps);

}  // namespace d88info
