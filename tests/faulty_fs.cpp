// A read-only FUSE file system for the tests: it serves the files of a source
// directory and fails with EIO every read that touches a chosen byte range,
// or changes the file at the first such read.
//
//   faulty_fs SOURCE MOUNT [FILE:FROM-TO[=REPLACEMENT] ...]
//
// fails each read of FILE (a path below SOURCE) that overlaps bytes FROM up
// to, not including, TO; with =REPLACEMENT, the first such read instead
// finds FILE rewritten in place with the bytes of REPLACEMENT (also below
// SOURCE), as a program that overwrites or cuts short the file while it is
// read would leave it. Until the mount is in place, its own and libfuse's
// messages go to standard output; then it writes "ready" there, sends later
// messages to standard error and serves until SIGTERM, SIGINT or SIGHUP, or
// until the process that started it dies; on the way out it unmounts.
#define FUSE_USE_VERSION 31
#include <dirent.h>
#include <fcntl.h>
#include <fuse.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct FailingRange {
  std::string file;
  std::uint64_t from = 0;
  std::uint64_t to = 0;
  std::string replacement;  // none: the reads fail
  bool replaced = false;
};

struct Served {
  int sourceDir = -1;
  std::vector<FailingRange> failing;
};

Served& served() {
  static Served instance;
  return instance;
}

// FUSE paths start with '/'; the source directory is opened by descriptor.
const char* relative(const char* path) { return path[1] == '\0' ? "." : path + 1; }

// Writes the bytes of `replacement` over `path` in place: the file the
// reader holds open is the one that changes. Then waits a while, so that
// the kernel's copy of the file's attributes, taken at an earlier clock
// tick, is out of date when the reader next asks for them.
void rewrite(const char* path, const std::string& replacement) {
  const int from = openat(served().sourceDir, replacement.c_str(), O_RDONLY | O_CLOEXEC);
  const int to = openat(served().sourceDir, relative(path), O_WRONLY | O_CLOEXEC);
  std::vector<char> bytes(1 << 16);
  off_t at = 0;
  for (ssize_t got = 0; from >= 0 && to >= 0 && (got = pread(from, bytes.data(), bytes.size(), at)) > 0; at += got) {
    if (pwrite(to, bytes.data(), static_cast<std::size_t>(got), at) != got) {
      break;
    }
  }
  if (to >= 0 && ftruncate(to, at) != 0) {
    std::fprintf(stderr, "faulty_fs: cannot cut %s short: %s\n", path, std::strerror(errno));
  }
  for (const int fd : {from, to}) {
    if (fd >= 0) {
      close(fd);
    }
  }
  const timespec pause{0, 50'000'000};
  nanosleep(&pause, nullptr);
}

// Whether this read of `path` fails; a range that changes the file does so
// at the first read that touches it.
bool failsAt(const char* path, std::uint64_t offset, std::uint64_t size) {
  for (FailingRange& range : served().failing) {
    if (range.file != relative(path) || offset >= range.to || range.from >= offset + size) {
      continue;
    }
    if (range.replacement.empty()) {
      return true;
    }
    if (!range.replaced) {
      range.replaced = true;
      rewrite(path, range.replacement);
    }
  }
  return false;
}

int getAttributes(const char* path, struct stat* attributes, fuse_file_info* /*file*/) {
  if (fstatat(served().sourceDir, relative(path), attributes, AT_SYMLINK_NOFOLLOW) != 0) {
    return -errno;
  }
  // Read-only, whatever the source allows.
  attributes->st_mode &= ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH);
  return 0;
}

int readDirectory(const char* path, void* buffer, fuse_fill_dir_t fill, off_t /*offset*/, fuse_file_info* /*file*/,
                  fuse_readdir_flags /*flags*/) {
  const int fd = openat(served().sourceDir, relative(path), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    return -errno;
  }
  DIR* dir = fdopendir(fd);
  if (dir == nullptr) {
    const int error = errno;
    close(fd);
    return -error;
  }
  for (const dirent* entry = readdir(dir); entry != nullptr; entry = readdir(dir)) {
    fill(buffer, entry->d_name, nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
  }
  closedir(dir);
  return 0;
}

int openFile(const char* path, fuse_file_info* file) {
  if ((file->flags & O_ACCMODE) != O_RDONLY) {
    return -EROFS;
  }
  const int fd = openat(served().sourceDir, relative(path), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return -errno;
  }
  file->fh = static_cast<std::uint64_t>(fd);
  // Every read must reach us with its own offset and size: a page in the
  // kernel's cache would hide a failure, and a readahead would widen it.
  file->direct_io = 1;
  file->keep_cache = 0;
  return 0;
}

int readFile(const char* path, char* buffer, size_t size, off_t offset, fuse_file_info* file) {
  if (failsAt(path, static_cast<std::uint64_t>(offset), size)) {
    return -EIO;
  }
  const ssize_t got = pread(static_cast<int>(file->fh), buffer, size, offset);
  return got < 0 ? -errno : static_cast<int>(got);
}

int releaseFile(const char* /*path*/, fuse_file_info* file) {
  close(static_cast<int>(file->fh));
  return 0;
}

bool parseRange(const char* text, FailingRange& range) {
  const char* colon = std::strrchr(text, ':');
  if (colon == nullptr || colon == text) {
    return false;
  }
  range.file.assign(text, colon);
  char* end = nullptr;
  errno = 0;
  range.from = std::strtoull(colon + 1, &end, 10);
  if (end == colon + 1 || *end != '-') {
    return false;
  }
  const char* second = end + 1;
  range.to = std::strtoull(second, &end, 10);
  if (*end == '=') {
    range.replacement = end + 1;
    return errno == 0 && end != second && !range.replacement.empty() && range.from < range.to;
  }
  return errno == 0 && end != second && *end == '\0' && range.from < range.to;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: faulty_fs SOURCE MOUNT [FILE:FROM-TO[=REPLACEMENT] ...]\n");
    return 2;
  }
  // A test that crashes or is killed must not leave the mount behind: the
  // death of our parent ends the loop like SIGTERM does.
  const pid_t parent = getppid();
  if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || getppid() != parent) {
    return 1;
  }
  // Whoever waits for "ready" learns from the same stream why it never came.
  const int laterErrors = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
  if (laterErrors < 0 || dup2(STDOUT_FILENO, STDERR_FILENO) < 0) {
    return 1;
  }
  Served& state = served();
  for (int i = 3; i < argc; ++i) {
    FailingRange range;
    if (!parseRange(argv[i], range)) {
      std::fprintf(stderr, "faulty_fs: bad range '%s' (want FILE:FROM-TO[=REPLACEMENT] with FROM < TO)\n", argv[i]);
      return 2;
    }
    state.failing.push_back(range);
  }
  state.sourceDir = open(argv[1], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (state.sourceDir < 0) {
    std::fprintf(stderr, "faulty_fs: cannot open %s: %s\n", argv[1], std::strerror(errno));
    return 1;
  }

  fuse_operations operations{};
  operations.getattr = getAttributes;
  operations.readdir = readDirectory;
  operations.open = openFile;
  operations.read = readFile;
  operations.release = releaseFile;

  // No attributes kept in the kernel, so that a program's fstat sees a
  // file the server changed.
  std::vector<std::string> words{argv[0], "-o",
                                 "ro,fsname=faulty_fs,subtype=faulty_fs,attr_timeout=0,entry_timeout=0,"
                                 "negative_timeout=0"};
  std::vector<char*> fuseArgv;
  for (std::string& word : words) {
    fuseArgv.push_back(word.data());
  }
  fuse_args args = FUSE_ARGS_INIT(static_cast<int>(fuseArgv.size()), fuseArgv.data());
  fuse* fs = fuse_new(&args, &operations, sizeof operations, nullptr);
  if (fs == nullptr) {
    return 1;
  }
  int status = 1;
  if (fuse_mount(fs, argv[2]) == 0) {
    if (fuse_set_signal_handlers(fuse_get_session(fs)) == 0) {
      std::printf("ready\n");
      std::fflush(stdout);
      const int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
      if (devNull >= 0) {
        dup2(devNull, STDOUT_FILENO);
        close(devNull);
      }
      dup2(laterErrors, STDERR_FILENO);
      // A signal ends the loop with a positive value: that is the normal end.
      status = fuse_loop(fs) < 0 ? 1 : 0;
      fuse_remove_signal_handlers(fuse_get_session(fs));
    }
    fuse_unmount(fs);
  }
  fuse_destroy(fs);
  fuse_opt_free_args(&args);
  close(state.sourceDir);
  return status;
}
