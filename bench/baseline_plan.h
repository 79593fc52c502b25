// The file layout shared by make_bench_images and cut_baseline: every output
// file of a cut with the image bytes it is made of, worked out in advance so
// that the baseline does no parsing and no lookups.
#pragma once

#include <cstdint>

namespace bench {

// The longest run of the set is 42 sectors; the joined file has 25.
inline constexpr int kMaxPieces = 48;
// DiskNo 1 on a 64-disk file gives 64 x 11 files.
inline constexpr int kMaxPlanFiles = 1024;

struct Piece {
  std::uint32_t offset;  // in the image
  std::uint32_t length;
};

// One output file, in the order the tool writes them. `span` covers every
// piece, so the baseline reads each file's bytes with one read.
struct PlanFile {
  char name[8];
  std::uint32_t spanOffset;
  std::uint32_t spanLength;
  std::uint32_t pieceCount;
  Piece pieces[kMaxPieces];
};

// A plan file is a count, then that many PlanFile records, in host layout:
// it is made and read on the same machine.
struct PlanHeader {
  std::uint32_t fileCount;
};

}  // namespace bench
