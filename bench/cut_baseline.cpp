// The least work that gives the same files as a cut: the byte ranges of
// every file are known in advance (a plan from make_bench_images), so it
// only reads each file's bytes with one read and writes the file with one
// write. A file already written is read again and compared with the copy
// written, not written again, as a cut keeps the first copy of a file; the
// status is then 1 when a copy differs, as a cut's is. bench/compare times
// d88cut against it.
//
//   cut_baseline PLAN IMAGE plain    create/truncate, write, close
//   cut_baseline PLAN IMAGE rename   as the tool does: exclusive create of a
//                                    temporary file, write, close, rename
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "baseline_plan.h"

namespace {

struct Plan {
  bench::PlanHeader header;
  bench::PlanFile files[bench::kMaxPlanFiles];
};

Plan plan;
// The widest span of the set is three tracks; this is room for many more.
unsigned char span[1 << 20];
unsigned char out[1 << 20];
// The files written so far, and their bytes.
struct Written {
  const char* name;
  std::size_t at;  // in `kept`
  std::size_t length;
};
Written writtenFiles[bench::kMaxPlanFiles];
std::uint32_t writtenCount = 0;
unsigned char kept[1 << 20];
std::size_t keptLength = 0;

bool writeFile(const char* path, int flags, const unsigned char* data, std::size_t length) {
  const int fd = ::open(path, O_WRONLY | O_CREAT | flags, 0666);
  if (fd < 0) {
    return false;
  }
  const bool written = ::write(fd, data, length) == static_cast<ssize_t>(length);
  return ::close(fd) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
  const bool rename = argc == 4 && std::strcmp(argv[3], "rename") == 0;
  if (argc != 4 || (!rename && std::strcmp(argv[3], "plain") != 0)) {
    std::fprintf(stderr, "usage: %s PLAN IMAGE plain|rename\n", argc > 0 ? argv[0] : "cut_baseline");
    return 2;
  }
  const int planFd = ::open(argv[1], O_RDONLY);
  if (planFd < 0 || ::read(planFd, &plan, sizeof plan) < static_cast<ssize_t>(sizeof plan.header) ||
      plan.header.fileCount > bench::kMaxPlanFiles) {
    std::fprintf(stderr, "cut_baseline: cannot read the plan %s\n", argv[1]);
    return 1;
  }
  ::close(planFd);
  const int image = ::open(argv[2], O_RDONLY);
  if (image < 0) {
    std::fprintf(stderr, "cut_baseline: cannot open %s\n", argv[2]);
    return 1;
  }
  bool differs = false;
  for (std::uint32_t i = 0; i < plan.header.fileCount; ++i) {
    const bench::PlanFile& file = plan.files[i];
    const Written* before = nullptr;
    for (std::uint32_t j = 0; j < writtenCount && before == nullptr; ++j) {
      before = std::strcmp(writtenFiles[j].name, file.name) == 0 ? &writtenFiles[j] : nullptr;
    }
    if (file.spanLength > sizeof span ||
        ::pread(image, span, file.spanLength, file.spanOffset) != static_cast<ssize_t>(file.spanLength)) {
      std::fprintf(stderr, "cut_baseline: cannot read the bytes of %s\n", file.name);
      return 1;
    }
    std::size_t length = 0;
    for (std::uint32_t p = 0; p < file.pieceCount; ++p) {
      std::memcpy(out + length, span + (file.pieces[p].offset - file.spanOffset), file.pieces[p].length);
      length += file.pieces[p].length;
    }
    if (before != nullptr) {
      differs = differs || length != before->length || std::memcmp(out, kept + before->at, length) != 0;
      continue;
    }
    bool done = false;
    if (rename) {
      char temporary[32];
      std::snprintf(temporary, sizeof temporary, ".%s.d88cut-0", file.name);
      done = writeFile(temporary, O_EXCL | O_TRUNC, out, length) && std::rename(temporary, file.name) == 0;
    } else {
      done = writeFile(file.name, O_TRUNC, out, length);
    }
    if (!done || keptLength + length > sizeof kept) {
      std::fprintf(stderr, "cut_baseline: cannot write %s\n", file.name);
      return 1;
    }
    writtenFiles[writtenCount++] = {file.name, keptLength, length};
    std::memcpy(kept + keptLength, out, length);
    keptLength += length;
  }
  return differs ? 1 : 0;
}
