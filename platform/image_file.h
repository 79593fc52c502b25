// An image file, read at any position with 64-bit offsets on every system:
// the one way the reader reaches its bytes, since opening a name, seeking
// past 2 GiB and telling whether a file was written differ between systems.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>

#include "system_error.h"

namespace platform {

// What ImageFile::open gives for a folder on every system, whether or not
// the system would open it: a caller may list it instead.
inline constexpr Error kFolderRefused{ErrorDomain::cRuntime, EISDIR};

// What tells one file from another and whether it was written since: its
// device and number there, its size, and the times of its last write and of
// its last change of any kind (which no program can set back), in the
// system's own units.
struct FileState {
  std::uint64_t device = 0;
  std::uint64_t file = 0;
  std::int64_t size = 0;
  std::int64_t modified = 0;
  std::int64_t changed = 0;

  friend bool operator==(const FileState&, const FileState&) = default;
};

class ImageFile {
 public:
  ImageFile() = default;
  ~ImageFile() { close(); }
  ImageFile(const ImageFile&) = delete;
  ImageFile& operator=(const ImageFile&) = delete;

  // Opens the file named `utf8Path` (UTF-8 on every system) for reading,
  // closing any file held before, and notes its state. Only a regular file
  // is taken: a pipe is refused with ReadFault::notSeekable, a device (a
  // terminal, /dev/zero) with ReadFault::notRegular, a folder with
  // kFolderRefused.
  Error open(const char* utf8Path);
  void close();

  [[nodiscard]] bool isOpen() const { return handle != kNoHandle; }
  // Bytes in the file when it was opened.
  [[nodiscard]] std::int64_t size() const { return opened.size; }

  // Copies up to `size` bytes from `offset` to `dest`. Returns how many
  // arrived, fewer at the end of the file; `error` is set when the system
  // failed to read.
  std::size_t readAt(std::int64_t offset, std::uint8_t* dest, std::size_t size, Error& error);

  // None while every byte read so far was read while the file was as it
  // was when it was opened (they are then all of one file);
  // ReadFault::changed once it was written, truncated or replaced in place;
  // the system's reason when its state cannot be read. One system call,
  // and none when nothing was read since a check that passed: every byte
  // was then read before that check.
  [[nodiscard]] Error checkUnchanged();

 private:
  static constexpr std::intptr_t kNoHandle = -1;
  std::intptr_t handle = kNoHandle;  // the system's (image_file_native.h)
  FileState opened;
  bool readSinceCheck = false;
};

}  // namespace platform
