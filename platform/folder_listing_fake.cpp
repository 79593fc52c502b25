// Folders on the fake system (fake_system.h), for the tests: what a folder
// holds as it is opened, handed out in the reverse of the order of its
// names, as a file system may hand them out in no order of names.
#include <cerrno>
#include <string>
#include <utility>
#include <vector>

#include "fake_system_state.h"
#include "folder_listing_native.h"

namespace platform::native {

namespace {

EntryKind kindOf(fake::Kind kind) {
  switch (kind) {
    case fake::Kind::regular:
      return EntryKind::regular;
    case fake::Kind::folder:
      return EntryKind::folder;
    case fake::Kind::pipe:
    case fake::Kind::device:
      break;
  }
  return EntryKind::other;
}

// The name of the entry last handed out, valid until the next.
std::string lastName;

}  // namespace

Error openFolder(const char* utf8Folder, FolderHandle& folder) {
  const std::string path = fake::normalPath(utf8Folder);
  if (const Error fault = fake::called(fake::Call::openFolder, path)) {
    return fault;
  }
  const fake::Node* node = fake::find(path);
  if (node == nullptr) {
    return cRuntimeError(ENOENT);
  }
  if (node->kind != fake::Kind::folder) {
    return cRuntimeError(ENOTDIR);
  }
  // Handed out from the back: the names in reverse, then "." and "..",
  // which a system lists too.
  std::vector<fake::Entry> entries = {{"..", fake::Kind::folder}, {".", fake::Kind::folder}};
  for (fake::Entry& entry : fake::entriesIn(path)) {
    entries.push_back(std::move(entry));
  }
  folder = &fake::listings().emplace_back(std::move(entries));
  return {};
}

bool nextEntry(FolderHandle folder, std::string_view& name, EntryKind& kind, Error& error) {
  std::vector<fake::Entry>& entries = *static_cast<std::vector<fake::Entry>*>(folder);
  if (const Error fault = fake::called(fake::Call::readFolder, {})) {
    error = fault;
    return false;
  }
  if (entries.empty()) {
    return false;
  }
  lastName = entries.back().name;
  kind = kindOf(entries.back().kind);
  entries.pop_back();
  name = lastName;
  return true;
}

void closeFolder(FolderHandle folder) { static_cast<std::vector<fake::Entry>*>(folder)->clear(); }

bool comesBefore(const char* name, const char* other) { return std::string_view(name) < std::string_view(other); }

}  // namespace platform::native
