// An image file, read at any position with 64-bit offsets on every system:
// the one way the reader reaches its bytes, since opening a name and
// seeking past 2 GiB differ between systems.
#pragma once

#include <cstddef>
#include <cstdint>

#include "system_error.h"

namespace platform {

class ImageFile {
 public:
  ImageFile() = default;
  ~ImageFile() { close(); }
  ImageFile(const ImageFile&) = delete;
  ImageFile& operator=(const ImageFile&) = delete;

  // Opens the file named `utf8Path` (UTF-8 on every system) for reading,
  // closing any file held before. A file that cannot seek (a pipe, a
  // terminal) is refused with ReadFault::notSeekable.
  Error open(const char* utf8Path);
  void close();

  [[nodiscard]] bool isOpen() const { return handle != kNoHandle; }
  // Bytes in the file when it was opened.
  [[nodiscard]] std::int64_t size() const { return bytes; }

  // Copies up to `size` bytes from `offset` to `dest`. Returns how many
  // arrived, fewer at the end of the file; `error` is set when the system
  // failed to read.
  std::size_t readAt(std::int64_t offset, std::uint8_t* dest, std::size_t size, Error& error);

 private:
  static constexpr std::intptr_t kNoHandle = -1;
  std::intptr_t handle = kNoHandle;  // a descriptor on POSIX systems, a FILE* on Windows
  std::int64_t bytes = 0;
};

}  // namespace platform
