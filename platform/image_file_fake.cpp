// ImageFile on the fake system (fake_system.h), for the tests: the files
// are in memory, and their reads fail or change them where a test says.
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "fake_system_state.h"
#include "image_file_native.h"

namespace platform::native {

namespace {

fake::Opened* readerOf(ReadHandle file) {
  std::vector<fake::Opened>& readers = fake::readers();
  return file >= 0 && static_cast<std::size_t>(file) < readers.size() ? &readers[static_cast<std::size_t>(file)]
                                                                      : nullptr;
}

// The file of `file` once the call is logged; none when the call fails
// (with its fault, or EBADF for a file not open).
fake::Node* begin(ReadHandle file, fake::Call call, Error& error, std::int64_t offset = 0, std::size_t size = 0) {
  const fake::Opened* opened = readerOf(file);
  error = fake::called(call, opened != nullptr ? opened->path : std::string(), {}, offset, size);
  fake::Node* node = opened != nullptr ? fake::nodeOf(*opened) : nullptr;
  if (!error && node == nullptr) {
    error = cRuntimeError(EBADF);
  }
  return error ? nullptr : node;
}

FileState stateOfNode(const fake::Node& node) {
  return {1, node.id, static_cast<std::int64_t>(node.bytes.size()), node.modified, node.changed};
}

FileKind kindOf(fake::Kind kind) {
  switch (kind) {
    case fake::Kind::regular:
      return FileKind::regular;
    case fake::Kind::folder:
      return FileKind::directory;
    case fake::Kind::pipe:
      return FileKind::pipe;
    case fake::Kind::device:
      break;
  }
  return FileKind::device;
}

}  // namespace

Error openForReading(const char* utf8Path, ReadHandle& file) {
  const std::string path = fake::normalPath(utf8Path);
  if (const Error fault = fake::called(fake::Call::open, path)) {
    return fault;
  }
  const fake::Node* node = fake::find(path);
  if (node == nullptr) {
    return cRuntimeError(ENOENT);
  }
  fake::readers().push_back({node->id, path, true});
  file = static_cast<ReadHandle>(fake::readers().size() - 1);
  return {};
}

Error readyForReading(ReadHandle /*file*/) { return {}; }

bool isFolder(const char* utf8Path) {
  const fake::Node* node = fake::find(fake::normalPath(utf8Path));
  return node != nullptr && node->kind == fake::Kind::folder;
}

Error inspect(ReadHandle file, FileKind& kind, FileState& state) {
  Error error;
  if (const fake::Node* node = begin(file, fake::Call::inspect, error)) {
    kind = kindOf(node->kind);
    state = stateOfNode(*node);
    error = node->stateError;
  }
  return error;
}

Error stateOf(ReadHandle file, FileState& state) {
  Error error;
  if (const fake::Node* node = begin(file, fake::Call::state, error)) {
    state = stateOfNode(*node);
    error = node->stateError;
  }
  return error;
}

// As the FUSE file system of the tests does: every range the read touches
// changes its file first, if it is to; then a failing range fails it whole.
// A file cut short ends the read there.
std::size_t readAt(ReadHandle file, std::int64_t offset, std::uint8_t* dest, std::size_t size, Error& error) {
  fake::Node* node = begin(file, fake::Call::read, error, offset, size);
  if (node == nullptr) {
    return 0;
  }
  if (offset < 0) {
    error = cRuntimeError(EINVAL);
    return 0;
  }
  const std::string& path = readerOf(file)->path;
  const auto end = offset + static_cast<std::int64_t>(size);
  Error failed;
  for (fake::ReadRule& rule : fake::readRules()) {
    if (rule.path != path || offset >= rule.to || rule.from >= end) {
      continue;
    }
    if (rule.effect == fake::ReadRule::Effect::fails) {
      failed = rule.error;
    } else if (!rule.done) {
      rule.done = true;
      if (rule.effect == fake::ReadRule::Effect::changes) {
        node->bytes = rule.bytes;
        node->modified = node->changed = fake::tick();
      } else {
        node->stateError = rule.error;
      }
    }
  }
  if (failed) {
    error = failed;
    return 0;
  }
  const auto length = static_cast<std::int64_t>(node->bytes.size());
  const std::size_t got = offset >= length ? 0 : static_cast<std::size_t>(std::min(end, length) - offset);
  if (got > 0) {
    std::memcpy(dest, node->bytes.data() + offset, got);
  }
  return got;
}

void closeReading(ReadHandle file) {
  fake::Opened* opened = readerOf(file);
  fake::called(fake::Call::closeImage, opened != nullptr ? opened->path : std::string());
  if (opened != nullptr) {
    opened->open = false;
  }
}

}  // namespace platform::native
