// What folder_listing.cpp asks of each system's folders: reading the
// entries of one, and the order its users see names in.
#pragma once

#include <string_view>

#include "folder_listing.h"
#include "system_error.h"

namespace platform::native {

// A folder open for listing: a DIR on POSIX systems; on Windows the one
// folder open at a time, as FolderListing::list lists one.
using FolderHandle = void*;

// Opens `utf8Folder` (UTF-8 on every system) for listing.
Error openFolder(const char* utf8Folder, FolderHandle& folder);

// The next entry of `folder`, "." and ".." among them: its name in UTF-8,
// valid until the next call, and what it names. False after the last, and
// when the system failed (`error` then says why).
bool nextEntry(FolderHandle folder, std::string_view& name, EntryKind& kind, Error& error);

void closeFolder(FolderHandle folder);

// Whether the entry named `name` comes before the one named `other` in the
// order the system's users see a folder in: a strict total order of names.
bool comesBefore(const char* name, const char* other);

}  // namespace platform::native
