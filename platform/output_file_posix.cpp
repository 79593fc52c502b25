// Writing output files on POSIX systems: the temporary is made with
// O_CREAT | O_EXCL, which never follows a link, rename replaces the old
// file in one step, and fsync of the file and of its folder makes both
// durable.
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

#include "output_file.h"
#include "output_file_native.h"

namespace platform {

std::uint64_t systemRandomSeed() {
  std::uint64_t seed = 0;
  if (getentropy(&seed, sizeof seed) != 0) {
    timespec now{};
    std::timespec_get(&now, TIME_UTC);
    seed = static_cast<std::uint64_t>(getpid()) << 40 ^ static_cast<std::uint64_t>(now.tv_nsec) ^
           static_cast<std::uint64_t>(now.tv_sec) << 20;
  }
  return seed;
}

namespace native {

Error createNew(const char* path, WriteHandle& file) {
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    return lastCRuntimeError();
  }
  file = fd;
  return {};
}

bool alreadyExists(Error error) { return error == cRuntimeError(EEXIST); }

Error writeAll(WriteHandle file, std::span<const std::uint8_t> data) {
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t wrote = ::write(static_cast<int>(file), data.data() + done, data.size() - done);
    if (wrote < 0 && errno == EINTR) {
      continue;
    }
    if (wrote <= 0) {
      return wrote < 0 ? lastCRuntimeError() : cRuntimeError(EIO);
    }
    done += static_cast<std::size_t>(wrote);
  }
  return {};
}

Error flush(WriteHandle file) { return fsync(static_cast<int>(file)) != 0 ? lastCRuntimeError() : Error{}; }

Error close(WriteHandle file) { return ::close(static_cast<int>(file)) != 0 ? lastCRuntimeError() : Error{}; }

// A rename is on the device once its folder is: see flushFolder.
// A name not taken yet, as in a new folder, costs one call; a file in its
// place is identified before it is replaced. (Where the file system has no
// RENAME_NOREPLACE, renameat2 fails, and the same check follows.)
Error replace(const char* from, const char* to, bool /*sync*/, SourceFiles* sources) {
  if (sources == nullptr) {
    return std::rename(from, to) != 0 ? lastCRuntimeError() : Error{};
  }
  if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) {
    return {};
  }
  if (FileId there; !identify(to, there) && sources->holds(there)) {
    return readFault(ReadFault::readByTheRun);
  }
  return std::rename(from, to) != 0 ? lastCRuntimeError() : Error{};
}

Error identify(const char* path, FileId& id) {
  struct stat status {};
  if (::stat(path, &status) != 0) {
    return lastCRuntimeError();
  }
  id = {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
  return {};
}

Error flushFolder(const char* path) {
  const int folder = ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) {
    return lastCRuntimeError();
  }
  const Error error = fsync(folder) != 0 ? lastCRuntimeError() : Error{};
  ::close(folder);
  return error;
}

void remove(const char* path) { ::unlink(path); }

Error makeFolder(const char* path) {
  // What exists under the name shows at the first file: ENOTDIR when it is no folder.
  return ::mkdir(path, 0777) != 0 && errno != EEXIST ? lastCRuntimeError() : Error{};
}

bool isFolderFailure(Error error) {
  for (const int code : {EACCES, EPERM, EROFS, ENOENT, ENOTDIR, ENAMETOOLONG, ELOOP}) {
    if (error == cRuntimeError(code)) {
      return true;
    }
  }
  return false;
}

Error pathTooLong() { return cRuntimeError(ENAMETOOLONG); }

}  // namespace native

}  // namespace platform
