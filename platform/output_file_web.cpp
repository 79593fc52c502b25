// Output files in the page: written into its memory, from which the page
// offers them for download; a move into place is one step, as on a disk.
#include <cerrno>
#include <initializer_list>

#include "output_file.h"
#include "output_file_native.h"
#include "web_system_state.h"

namespace platform {

// The temporaries' names need not be unpredictable in memory no other
// program reaches.
std::uint64_t systemRandomSeed() { return 0x5EED; }

namespace native {

namespace {

// A handle is an index into web::opened(), whose entries hold node ids, with 0 for a closed file.
// A negative, out-of-range or closed handle gives null, which the callers turn into EBADF.
web::Node* nodeOf(WriteHandle file) {
  const std::vector<std::uint64_t>& opened = web::opened();
  const bool known = file >= 0 && static_cast<std::size_t>(file) < opened.size();
  return known && opened[static_cast<std::size_t>(file)] != 0 ? web::findById(opened[static_cast<std::size_t>(file)])
                                                              : nullptr;
}

// Why no file can be made at `path`: its folder is missing or no folder.
Error folderRefusal(const std::string& path) {
  // For "out/a.img" the folder looked up is "out"; a path without a slash looks up the empty path.
  const std::size_t slash = path.rfind('/');
  const web::Node* folder = web::find(slash == std::string::npos ? std::string() : path.substr(0, slash));
  if (folder == nullptr) {
    return cRuntimeError(ENOENT);
  }
  return folder->folder ? Error{} : cRuntimeError(ENOTDIR);
}

}  // namespace

Error createNew(const char* path, WriteHandle& file) {
  const std::string normal = web::normalPath(path);
  // Tested before the folder, so that a taken name gives EEXIST, on which OutputFolder::save draws
  // another name.
  if (web::find(normal) != nullptr) {
    return cRuntimeError(EEXIST);
  }
  if (const Error refused = folderRefusal(normal)) {
    return refused;
  }
  web::opened().push_back(web::put(normal, false).id);
  // The index of the entry just added: the first file gets handle 0, which is valid, unlike an id
  // of 0.
  file = static_cast<WriteHandle>(web::opened().size() - 1);
  return {};
}

bool alreadyExists(Error error) { return error == cRuntimeError(EEXIST); }

Error writeAll(WriteHandle file, std::span<const std::uint8_t> data) {
  web::Node* node = nodeOf(file);
  if (node == nullptr) {
    return cRuntimeError(EBADF);
  }
  node->bytes.insert(node->bytes.end(), data.begin(), data.end());
  ++node->version;
  return {};
}

Error flush(WriteHandle file) { return nodeOf(file) != nullptr ? Error{} : cRuntimeError(EBADF); }

Error close(WriteHandle file) {
  if (nodeOf(file) == nullptr) {
    return cRuntimeError(EBADF);
  }
  // The entry is zeroed, not erased, so the handles after it keep their indexes; closing the same
  // handle again gives EBADF.
  web::opened()[static_cast<std::size_t>(file)] = 0;
  return {};
}

Error replace(const char* from, const char* to, bool /*sync*/, SourceFiles* sources) {
  const std::string source = web::normalPath(from);
  const std::string target = web::normalPath(to);
  if (web::find(source) == nullptr) {
    return cRuntimeError(ENOENT);
  }
  if (const web::Node* old = web::find(target); old != nullptr && old->folder) {
    return cRuntimeError(EISDIR);
  }
  // Every check comes before the rename, so a refusal leaves both names as they were. When
  // identify fails, nothing is in the target's place and there is nothing to protect.
  if (FileId there; sources != nullptr && !identify(to, there) && sources->holds(there)) {
    return readFault(ReadFault::readByTheRun);
  }
  web::rename(source, target);
  return {};
}

Error identify(const char* path, FileId& id) {
  const web::Node* node = web::find(web::normalPath(path));
  if (node == nullptr) {
    return cRuntimeError(ENOENT);
  }
  id = {0, node->id};
  return {};
}

Error flushFolder(const char* /*path*/) { return {}; }

void remove(const char* path) {
  const std::string normal = web::normalPath(path);
  if (const web::Node* node = web::find(normal); node != nullptr && !node->folder) {
    web::unlink(normal);
  }
}

Error makeFolder(const char* path) {
  const std::string normal = web::normalPath(path);
  // A plain file of this name passes too; createNew then meets it in folderRefusal as ENOTDIR,
  // which save keeps as the folder's failure.
  if (web::find(normal) != nullptr) {
    return {};
  }
  if (const Error refused = folderRefusal(normal)) {
    return refused;
  }
  web::put(normal, true);
  return {};
}

// Covers both codes of folderRefusal and that of pathTooLong. EEXIST is left out, so running out
// of attempts at a name fails one file and not the later ones.
bool isFolderFailure(Error error) {
  for (const int code : {ENOENT, ENOTDIR, ENAMETOOLONG}) {
    if (error == cRuntimeError(code)) {
      return true;
    }
  }
  return false;
}

Error pathTooLong() { return cRuntimeError(ENAMETOOLONG); }

}  // namespace native

}  // namespace platform
