// ImageFile on POSIX systems: file names are bytes, passed as they are, and
// pread reads at a 64-bit offset in one call, with no seek before it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "image_file.h"

namespace platform {

Error ImageFile::open(const char* utf8Path) {
  close();
  const int fd = ::open(utf8Path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return lastCRuntimeError();
  }
  struct stat status {};
  Error error;
  if (fstat(fd, &status) != 0) {
    error = lastCRuntimeError();
  } else if (S_ISDIR(status.st_mode)) {
    error = cRuntimeError(EISDIR);
  } else if (S_ISREG(status.st_mode)) {
    bytes = status.st_size;
  } else {
    // Every read seeks, so a pipe cannot serve: refused here, it does not
    // look like an empty image.
    const off_t end = lseek(fd, 0, SEEK_END);
    if (end < 0) {
      error = errno == ESPIPE ? readFault(ReadFault::notSeekable) : lastCRuntimeError();
    }
    bytes = end < 0 ? 0 : end;
  }
  if (error) {
    ::close(fd);
    bytes = 0;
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
  bytes = 0;
}

std::size_t ImageFile::readAt(std::int64_t offset, std::uint8_t* dest, std::size_t size, Error& error) {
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

}  // namespace platform
