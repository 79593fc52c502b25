// Hands each fuzz input to D88Reader as a file without touching a disk: one
// anonymous in-memory file, which the reader opens by its /proc/self/fd path.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace d88fuzz {

// The reader opens images by path, and that is the interface to exercise;
// a memfd gives a path whose bytes are the input, with no file left behind
// by a killed run and no contention between fuzzing workers.
class MemoryFile {
 public:
  MemoryFile() : fd(memfd_create("d88-fuzz-image", 0)) {
    std::snprintf(pathText.data(), pathText.size(), "/proc/self/fd/%d", fd);
  }
  ~MemoryFile() {
    if (fd >= 0) {
      ::close(fd);
    }
  }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;

  // Makes the file's bytes exactly `data`; false when that failed.
  bool hold(const std::uint8_t* data, std::size_t size) {
    return fd >= 0 && ftruncate(fd, 0) == 0 && write(0, data, size);
  }

  // Writes `size` bytes of `data` at `at`; false when that failed.
  bool write(std::size_t at, const std::uint8_t* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
      const ssize_t wrote = pwrite(fd, data + done, size - done, static_cast<off_t>(at + done));
      if (wrote <= 0) {
        return false;
      }
      done += static_cast<std::size_t>(wrote);
    }
    return true;
  }

  [[nodiscard]] const char* path() const { return pathText.data(); }

 private:
  int fd;
  std::array<char, 32> pathText{};
};

}  // namespace d88fuzz
