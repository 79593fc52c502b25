// What output_file.cpp asks of each system's file: the steps of writing a
// new file and moving it over another.
#pragma once

#include <cstdint>
#include <span>

#include "output_file.h"
#include "system_error.h"

namespace platform::native {

// A file open for writing: a descriptor on POSIX systems, a HANDLE on Windows.
using WriteHandle = std::intptr_t;

// Creates `path` (UTF-8), which must not exist yet, and opens it for
// writing; never follows a link.
Error createNew(const char* path, WriteHandle& file);

// Whether createNew failed because `path` exists (a file, a link, anything).
bool alreadyExists(Error error);

Error writeAll(WriteHandle file, std::span<const std::uint8_t> data);
// Returns once the file's bytes are on the device.
Error flush(WriteHandle file);
Error close(WriteHandle file);

// Moves `from` over `to` in one step, or leaves `to` as it was; with
// `sync`, returns once the move is on the device as far as the system
// does that for a single move. A file in `to`'s place that `sources` holds
// is left as it is: ReadFault::readByTheRun.
Error replace(const char* from, const char* to, bool sync, SourceFiles* sources);

// The file `path` names, links followed.
Error identify(const char* path, FileId& id);

// Returns once the entries of the folder `path` are on the device.
Error flushFolder(const char* path);

void remove(const char* path);

// Makes the folder `path`; one that exists already is no failure.
Error makeFolder(const char* path);

// Whether a failure to create a new file in a folder is the folder's (it
// is missing or no folder, may not be written in, is read-only), so that no
// file can be made there.
bool isFolderFailure(Error error);

// The failure of a path longer than the system takes.
Error pathTooLong();

}  // namespace platform::native
