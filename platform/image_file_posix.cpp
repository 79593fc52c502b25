// ImageFile on POSIX systems: file names are bytes, passed as they are, and
// pread reads at a 64-bit offset in one call, with no seek before it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "image_file_native.h"
#include "paths.h"

namespace platform::native {

namespace {

std::int64_t nanoseconds(const timespec& time) {
  constexpr std::int64_t kPerSecond = 1'000'000'000;
  return static_cast<std::int64_t>(time.tv_sec) * kPerSecond + time.tv_nsec;
}

FileKind kindOf(mode_t mode) {
  switch (mode & S_IFMT) {
    case S_IFREG:
      return FileKind::regular;
    case S_IFDIR:
      return FileKind::directory;
    case S_IFIFO:
    case S_IFSOCK:
      return FileKind::pipe;
    default:
      return FileKind::device;
  }
}

}  // namespace

// O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer,
// for ever, before its kind could be seen and refused.
Error openForReading(const char* utf8Path, ReadHandle& file) {
  const int fd = ::open(utf8Path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    return lastCRuntimeError();
  }
  file = fd;
  return {};
}

// A file system may honour O_NONBLOCK for a regular file (one served by a
// program, over FUSE or a network); its reads must wait as usual.
// F_SETFL sets only O_APPEND, O_ASYNC, O_DIRECT, O_NOATIME and O_NONBLOCK, of
// which open was given O_NONBLOCK alone: 0 clears it.
Error readyForReading(ReadHandle file) {
  if (fcntl(static_cast<int>(file), F_SETFL, 0) != 0) {
    return lastCRuntimeError();
  }
  return {};
}

bool isFolder(const char* utf8Path) { return namesFolder(utf8Path); }

// One fstat tells both.
Error inspect(ReadHandle file, FileKind& kind, FileState& state) {
  struct stat status {};
  if (fstat(static_cast<int>(file), &status) != 0) {
    return lastCRuntimeError();
  }
  kind = kindOf(status.st_mode);
  state = {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino), status.st_size,
           nanoseconds(status.st_mtim), nanoseconds(status.st_ctim)};
  return {};
}

Error stateOf(ReadHandle file, FileState& state) {
  FileKind kind = FileKind::regular;
  return inspect(file, kind, state);
}

std::size_t readAt(ReadHandle file, std::int64_t offset, std::uint8_t* dest, std::size_t size, Error& error) {
  std::size_t got = 0;
  while (got < size) {
    const ssize_t piece =
        pread(static_cast<int>(file), dest + got, size - got, static_cast<off_t>(offset) + static_cast<off_t>(got));
    if (piece < 0 && errno == EINTR) {
      continue;
    }
    if (piece < 0) {
      error = lastCRuntimeError();
    }
    if (piece <= 0) {
      break;
    }
    got += static_cast<std::size_t>(piece);
  }
  return got;
}

void closeReading(ReadHandle file) { ::close(static_cast<int>(file)); }

}  // namespace platform::native
