// What image_file.cpp asks of each system's file: opening a name for
// reading, the kind and the state of what it opened, and reading at an
// offset.
#pragma once

#include <cstddef>
#include <cstdint>

#include "image_file.h"
#include "system_error.h"

namespace platform::native {

// A file open for reading: a descriptor on POSIX systems, a FILE* on Windows.
using ReadHandle = std::intptr_t;

// What a name opened for reading turned out to be.
enum class FileKind : std::uint8_t {
  regular,    // a file on a disk
  directory,  // a folder (POSIX systems open one for reading)
  pipe,       // a pipe or a socket
  device,     // anything else: a terminal, /dev/zero, NUL, a serial port
};

// Opens `utf8Path` (UTF-8 on every system) for reading, without waiting:
// not for a writer of a FIFO, nor for a device to become ready.
Error openForReading(const char* utf8Path, ReadHandle& file);

// Makes the reads of a `file` found regular wait for their data as reads
// of a file do, where opening it asked not to wait.
Error readyForReading(ReadHandle file);

// Whether `utf8Path` names a folder, asked after it failed to open.
bool isFolder(const char* utf8Path);

// The kind of `file` and, for a regular file, its state; the system's
// reason when it cannot tell.
Error inspect(ReadHandle file, FileKind& kind, FileState& state);

// The state of `file` as it is now.
Error stateOf(ReadHandle file, FileState& state);

// Copies up to `size` bytes from `offset` to `dest`. Returns how many
// arrived, fewer at the end of the file; `error` is set when the system
// failed to read.
std::size_t readAt(ReadHandle file, std::int64_t offset, std::uint8_t* dest, std::size_t size, Error& error);

void closeReading(ReadHandle file);

}  // namespace platform::native
