// Folders in the page: the folders of the files it was given (a folder
// dropped on it keeps its paths), listed in the byte order of their names,
// as a POSIX shell sorts them.
#include <cerrno>
#include <string>
#include <utility>
#include <vector>

#include "folder_listing_native.h"
#include "web_system_state.h"

namespace platform::native {

namespace {

// The one listing open at a time, as FolderListing::list lists one, and
// the name it handed out last.
struct Listing {
  std::vector<web::Entry> entries;  // last first
  std::string name;
};
Listing listing;

}  // namespace

Error openFolder(const char* utf8Folder, FolderHandle& folder) {
  const std::string path = web::normalPath(utf8Folder);
  const web::Node* node = web::find(path);
  if (node == nullptr) {
    return cRuntimeError(ENOENT);
  }
  if (!node->folder) {
    return cRuntimeError(ENOTDIR);
  }
  listing.entries = {{"..", true}, {".", true}};
  for (web::Entry& entry : web::entriesIn(path)) {
    listing.entries.push_back(std::move(entry));
  }
  folder = &listing;
  return {};
}

bool nextEntry(FolderHandle folder, std::string_view& name, EntryKind& kind, Error& /*error*/) {
  Listing& open = *static_cast<Listing*>(folder);
  if (open.entries.empty()) {
    return false;
  }
  open.name = std::move(open.entries.back().name);
  kind = open.entries.back().folder ? EntryKind::folder : EntryKind::regular;
  open.entries.pop_back();
  name = open.name;
  return true;
}

void closeFolder(FolderHandle folder) { static_cast<Listing*>(folder)->entries.clear(); }

bool comesBefore(const char* name, const char* other) { return std::string_view(name) < std::string_view(other); }

}  // namespace platform::native
