// What every system does the same way when it lists a folder: the room
// the entries go to, their paths, the dots left out, and their order.
#include "folder_listing.h"

#include <algorithm>

#include "folder_listing_native.h"
#include "paths.h"

namespace platform {

bool FolderListing::add(std::string_view folder, std::string_view separator, std::string_view name, EntryKind kind) {
  const std::size_t bytes = folder.size() + separator.size() + name.size() + 1;
  if (entryCount == kMaxEntries || bytes > kPathRoom - pathBytes) {
    return false;
  }
  char* path = paths.data() + pathBytes;
  char* end = std::copy(folder.begin(), folder.end(), path);
  end = std::copy(separator.begin(), separator.end(), end);
  char* nameStart = end;
  *std::copy(name.begin(), name.end(), end) = '\0';
  room[entryCount++] = {path, nameStart, kind};
  pathBytes += bytes;
  return true;
}

FolderListing::Outcome FolderListing::list(const char* utf8Folder, std::span<const FolderEntry>& entries,
                                           Error& error) {
  entries = {};
  error = {};
  native::FolderHandle folder = nullptr;
  error = native::openFolder(utf8Folder, folder);
  if (error) {
    return Outcome::failed;
  }
  const std::string_view separator = separatorAfter(utf8Folder);
  const std::size_t firstEntry = entryCount;
  const std::size_t firstByte = pathBytes;
  bool fits = true;
  std::string_view name;
  EntryKind kind = EntryKind::other;
  while (fits && native::nextEntry(folder, name, kind, error)) {
    if (name != "." && name != "..") {
      fits = add(utf8Folder, separator, name, kind);
    }
  }
  native::closeFolder(folder);
  if (!fits || error) {
    entryCount = firstEntry;
    pathBytes = firstByte;
    return fits ? Outcome::failed : Outcome::full;
  }
  // A heap sort: it compares only entries it has room for, however the
  // system's order of names behaves.
  const auto first = room.begin() + static_cast<std::ptrdiff_t>(firstEntry);
  const auto last = room.begin() + static_cast<std::ptrdiff_t>(entryCount);
  const auto before = [](const FolderEntry& a, const FolderEntry& b) { return native::comesBefore(a.name, b.name); };
  std::make_heap(first, last, before);
  std::sort_heap(first, last, before);
  entries = std::span<const FolderEntry>(room).subspan(firstEntry, entryCount - firstEntry);
  return Outcome::listed;
}

}  // namespace platform
