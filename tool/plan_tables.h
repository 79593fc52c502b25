// The extraction tables of the set: the runs of 256-byte sectors each data
// file is cut from, as data, and what follows from them (the files of each
// plan, their bytes, the longest file).
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>

#include "d88_reader.h"
#include "recognition.h"
#include "set_geometry.h"

namespace d88cut {

// One row of an extraction table: `length` bytes from sector `firstSector`
// of `track` (cylinder track >> 1, head track & 1) onwards.
struct CutEntry {
  int track;
  int firstSector;
  int length;
};

// Every row is {track index, first sector R, bytes}; beside it the file it
// gives and the cylinder and head of its first track.

// clang-format off
// PART-1

inline constexpr CutEntry kDriver = {1, 1, 4096};  // DRIVER  C  0  H 1

inline constexpr CutEntry kMa1Table[] = {
    {   5,    1,  10752},  // MA100  C  2  H 1
    {  64,   15,   4864},  // MA101  C 32  H 0
    {  68,   16,   8192},  // MA102  C 34  H 0
};

inline constexpr CutEntry kMb1Table[] = {
    {   7,   11,   5632},  // MB100  C  3  H 1
    {  63,   10,   2304},  // MB101  C 31  H 1
    {  64,    5,   2560},  // MB102  C 32  H 0
    {  66,    2,   3584},  // MB103  C 33  H 0
    {  66,   16,   8192},  // MB104  C 33  H 0
    {  70,   16,   2304},  // MB105  C 35  H 0
    {  71,    9,   2304},  // MB106  C 35  H 1
};

// PART-2

inline constexpr CutEntry kMa2Table[] = {
    {  28,    7,   7936},  // MA200  C 14  H 0
    {  31,   15,   6912},  // MA201  C 15  H 1
    {  35,    2,   8192},  // MA202  C 17  H 1
    {  38,   13,   8704},  // MA203  C 19  H 0
    {  42,   11,   9216},  // MA204  C 21  H 0
    {  46,    4,   7680},  // MA205  C 23  H 0
    {  61,    1,   4352},  // MA206  C 30  H 1
    {  62,    2,   3840},  // MA207  C 31  H 0
    {  63,    1,   5120},  // MA208  C 31  H 1
    {  64,    5,   7168},  // MA209  C 32  H 0
    {  65,    1,   4096},  // MA210  C 32  H 1
    {  66,    1,   4096},  // MA211  C 33  H 0
    {  67,    1,   8192},  // MA212  C 33  H 1
    {  69,    1,   4096},  // MA213  C 34  H 1
};

// MA214, numbered after the MA2 table, is joined from two runs in this order.
inline constexpr CutEntry kMa214Runs[] = {
    {  70,    1,   4096},  //         C 35  H 0
    {  68,    5,   2304},  //         C 34  H 0
};

inline constexpr CutEntry kMb2Table[] = {
    {  30,    6,   6400},  // MB200  C 15  H 0
    {  33,   10,   6144},  // MB201  C 16  H 1
    {  37,    2,   6912},  // MB202  C 18  H 1
    {  40,   15,   7168},  // MB203  C 20  H 0
    {  44,   10,   7936},  // MB204  C 22  H 0
    {  47,    8,   6656},  // MB205  C 23  H 1
    {  53,    1,   4096},  // MB206  C 26  H 1
    {  54,    1,   4096},  // MB207  C 27  H 0
    {  55,    1,   4096},  // MB208  C 27  H 1
    {  56,    1,   4096},  // MB209  C 28  H 0
    {  57,    1,   4096},  // MB210  C 28  H 1
    {  58,    1,   4096},  // MB211  C 29  H 0
    {  59,    1,   4096},  // MB212  C 29  H 1
    {  60,    1,   4096},  // MB213  C 30  H 0
};
// clang-format on

constexpr int sumOfLengths(std::span<const CutEntry> runs) {
  int sum = 0;
  for (const CutEntry& run : runs) {
    sum += run.length;
  }
  return sum;
}

constexpr int longestRow(std::span<const CutEntry> table) {
  int longest = 0;
  for (const CutEntry& row : table) {
    longest = std::max(longest, row.length);
  }
  return longest;
}

// The files of each plan, the bytes they hold together, and the longest
// file in sectors: what a pool of several dumps of a disk keeps.
inline constexpr int kPart1PlanFiles = static_cast<int>(1 + std::size(kMa1Table) + std::size(kMb1Table));
inline constexpr int kPart2PlanFiles = static_cast<int>(std::size(kMa2Table) + 1 + std::size(kMb2Table));
inline constexpr int kMaxPlanFiles = std::max(kPart1PlanFiles, kPart2PlanFiles);
inline constexpr int kPart1PlanBytes = kDriver.length + sumOfLengths(kMa1Table) + sumOfLengths(kMb1Table);
inline constexpr int kPart2PlanBytes = sumOfLengths(kMa2Table) + sumOfLengths(kMa214Runs) + sumOfLengths(kMb2Table);
inline constexpr int kLongestFile = std::max({kDriver.length, longestRow(kMa1Table), longestRow(kMb1Table),
                                              longestRow(kMa2Table), sumOfLengths(kMa214Runs), longestRow(kMb2Table)});
inline constexpr int kMaxFileSectors = (kLongestFile + kSectorSize - 1) / kSectorSize;

// One output file of a plan: its name and the runs it is joined from.
struct PlannedFile {
  std::array<char, 8> name;
  std::array<CutEntry, 2> runs;
  int runCount;

  [[nodiscard]] constexpr std::span<const CutEntry> runList() const {
    return {runs.data(), static_cast<std::size_t>(runCount)};
  }
  [[nodiscard]] constexpr int length() const { return sumOfLengths(runList()); }
};

// The files of the plan for `part`, in plan order: none for PART-3 and
// unrecognised disks.
std::span<const PlannedFile> planOf(DiskPart part);

// The tracks that the plan for `part` reads, with the signature's, which
// recognition reads first; the signature's alone for a part with no plan.
const d88::TrackSet& tracksOfPlan(DiskPart part);

}  // namespace d88cut
