// Images in the page: the files it was given, held in memory, read where
// they lie; none changes while it is read.
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "image_file_native.h"
#include "web_system_state.h"

namespace platform::native {

namespace {

// A handle is an index into web::opened(), where each slot holds a node's id, or 0 once closed.
// The node is looked up by id on each call; a negative, out-of-range or closed handle gives null.
web::Node* nodeOf(ReadHandle file) {
  const std::vector<std::uint64_t>& opened = web::opened();
  const bool known = file >= 0 && static_cast<std::size_t>(file) < opened.size();
  return known && opened[static_cast<std::size_t>(file)] != 0 ? web::findById(opened[static_cast<std::size_t>(file)])
                                                              : nullptr;
}

FileState stateOfNode(const web::Node& node) {
  // The device is always 1, and the version fills both times, so a new version alone makes
  // ImageFile::checkUnchanged report a change.
  return {1, node.id, static_cast<std::int64_t>(node.bytes.size()), node.version, node.version};
}

}  // namespace

Error openForReading(const char* utf8Path, ReadHandle& file) {
  const web::Node* node = web::find(web::normalPath(utf8Path));
  if (node == nullptr) {
    return cRuntimeError(ENOENT);
  }
  // A folder gets a handle too: inspect then tells its kind, and ImageFile::open refuses it. The
  // first handle can be 0, as ImageFile marks none with -1.
  web::opened().push_back(node->id);
  file = static_cast<ReadHandle>(web::opened().size() - 1);
  return {};
}

Error readyForReading(ReadHandle /*file*/) { return {}; }

bool isFolder(const char* utf8Path) {
  const web::Node* node = web::find(web::normalPath(utf8Path));
  return node != nullptr && node->folder;
}

Error inspect(ReadHandle file, FileKind& kind, FileState& state) {
  const web::Node* node = nodeOf(file);
  if (node == nullptr) {
    return cRuntimeError(EBADF);
  }
  kind = node->folder ? FileKind::directory : FileKind::regular;
  state = stateOfNode(*node);
  return {};
}

Error stateOf(ReadHandle file, FileState& state) {
  const web::Node* node = nodeOf(file);
  if (node == nullptr) {
    return cRuntimeError(EBADF);
  }
  state = stateOfNode(*node);
  return {};
}

std::size_t readAt(ReadHandle file, std::int64_t offset, std::uint8_t* dest, std::size_t size, Error& error) {
  const web::Node* node = nodeOf(file);
  if (node == nullptr || offset < 0) {
    error = cRuntimeError(node == nullptr ? EBADF : EINVAL);
    return 0;
  }
  const auto length = static_cast<std::int64_t>(node->bytes.size());
  if (offset >= length) {
    return 0;
  }
  // The offset is below the length here, so the difference is positive: with 10 bytes, offset 8
  // and size 4, 2 are copied.
  const std::size_t got = std::min(size, static_cast<std::size_t>(length - offset));
  std::memcpy(dest, node->bytes.data() + offset, got);
  return got;
}

void closeReading(ReadHandle file) {
  if (file >= 0 && static_cast<std::size_t>(file) < web::opened().size()) {
    // The slot is zeroed, not erased, since erasing it would shift the index of every later
    // handle.
    web::opened()[static_cast<std::size_t>(file)] = 0;
  }
}

}  // namespace platform::native
