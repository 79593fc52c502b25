// Folders on POSIX systems: readdir, whose names are bytes, passed as they
// are; the kind from d_type, or from fstatat where the file system does not
// tell it there or the entry is a link.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "folder_listing_native.h"

namespace platform::native {

namespace {

DIR* dirOf(FolderHandle folder) { return static_cast<DIR*>(folder); }

EntryKind kindOf(mode_t mode) {
  switch (mode & S_IFMT) {
    case S_IFREG:
      return EntryKind::regular;
    case S_IFDIR:
      return EntryKind::folder;
    default:
      return EntryKind::other;
  }
}

// A link is followed, as opening its name would: one that leads nowhere,
// or whose kind cannot be read, is none that can be taken.
EntryKind kindOf(DIR* dir, const dirent& entry) {
  switch (entry.d_type) {
    case DT_REG:
      return EntryKind::regular;
    case DT_DIR:
      return EntryKind::folder;
    case DT_LNK:
    case DT_UNKNOWN: {
      struct stat status {};
      return fstatat(dirfd(dir), entry.d_name, &status, 0) == 0 ? kindOf(status.st_mode) : EntryKind::other;
    }
    default:
      return EntryKind::other;
  }
}

}  // namespace

Error openFolder(const char* utf8Folder, FolderHandle& folder) {
  DIR* dir = opendir(utf8Folder);
  if (dir == nullptr) {
    return lastCRuntimeError();
  }
  folder = dir;
  return {};
}

bool nextEntry(FolderHandle folder, std::string_view& name, EntryKind& kind, Error& error) {
  DIR* dir = dirOf(folder);
  // readdir tells its end from its failure by errno alone.
  errno = 0;
  const dirent* entry = readdir(dir);
  if (entry == nullptr) {
    error = errno != 0 ? lastCRuntimeError() : Error{};
    return false;
  }
  name = entry->d_name;
  kind = kindOf(dir, *entry);
  return true;
}

void closeFolder(FolderHandle folder) { closedir(dirOf(folder)); }

bool comesBefore(const char* name, const char* other) { return std::string_view(name) < std::string_view(other); }

}  // namespace platform::native
