// ImageFile on POSIX systems: file names are bytes, passed as they are, and
// pread reads at a 64-bit offset in one call, with no seek before it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "image_file.h"

namespace platform {

namespace {

std::int64_t nanoseconds(const timespec& time) {
  constexpr std::int64_t kPerSecond = 1'000'000'000;
  return static_cast<std::int64_t>(time.tv_sec) * kPerSecond + time.tv_nsec;
}

Error stateOf(int fd, FileState& state, mode_t& type) {
  struct stat status {};
  if (fstat(fd, &status) != 0) {
    return lastCRuntimeError();
  }
  type = status.st_mode & S_IFMT;
  state = {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino), status.st_size,
           nanoseconds(status.st_mtim), nanoseconds(status.st_ctim)};
  return {};
}

// Why a file of this type cannot be an image; none for a regular file.
Error refusal(mode_t type) {
  switch (type) {
    case S_IFREG:
      return {};
    case S_IFDIR:
      return cRuntimeError(EISDIR);
    case S_IFIFO:
    case S_IFSOCK:
      // Every read seeks, so a pipe cannot serve: refused here, it does not
      // look like an empty image.
      return readFault(ReadFault::notSeekable);
    default:
      // A device's size is no image's: /dev/zero has none and yields zeros
      // without end, a terminal waits for a user.
      return readFault(ReadFault::notRegular);
  }
}

}  // namespace

Error ImageFile::open(const char* utf8Path) {
  close();
  const int fd = ::open(utf8Path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return lastCRuntimeError();
  }
  mode_t type = 0;
  Error error = stateOf(fd, opened, type);
  if (!error) {
    error = refusal(type);
  }
  if (error) {
    ::close(fd);
    opened = {};
    return error;
  }
  handle = fd;
  return {};
}

void ImageFile::close() {
  if (handle != kNoHandle) {
    ::close(static_cast<int>(handle));
    handle = kNoHandle;
  }
  opened = {};
  readSinceCheck = false;
}

std::size_t ImageFile::readFrom(std::int64_t offset, std::uint8_t* dest, std::size_t size, Error& error) {
  std::size_t got = 0;
  while (got < size) {
    const ssize_t piece =
        pread(static_cast<int>(handle), dest + got, size - got, static_cast<off_t>(offset) + static_cast<off_t>(got));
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

Error ImageFile::readState(FileState& state) const {
  mode_t type = 0;
  return stateOf(static_cast<int>(handle), state, type);
}

}  // namespace platform
