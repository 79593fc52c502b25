// Writing output files on the fake system (fake_system.h), for the tests:
// every step is a call of its log, and any of them fails where a test
// says. Its errors are errno values, as on POSIX systems.
#include <cerrno>
#include <initializer_list>

#include "fake_system_state.h"
#include "output_file.h"
#include "output_file_native.h"

namespace platform {

std::uint64_t systemRandomSeed() { return fake::kRandomSeed; }

namespace native {

namespace {

fake::Opened* writerOf(WriteHandle file) {
  std::vector<fake::Opened>& writers = fake::writers();
  return file >= 0 && static_cast<std::size_t>(file) < writers.size() ? &writers[static_cast<std::size_t>(file)]
                                                                      : nullptr;
}

// The call logged under the path `file` was created as; its fault, or
// EBADF for a file not open.
Error calledOn(WriteHandle file, fake::Call call, std::size_t size = 0) {
  const fake::Opened* opened = writerOf(file);
  const Error fault = fake::called(call, opened != nullptr ? opened->path : std::string(), {}, 0, size);
  return fault || (opened != nullptr && fake::nodeOf(*opened) != nullptr) ? fault : cRuntimeError(EBADF);
}

}  // namespace

Error createNew(const char* path, WriteHandle& file) {
  const std::string normal = fake::normalPath(path);
  if (const Error fault = fake::called(fake::Call::create, normal)) {
    return fault;
  }
  if (fake::find(normal) != nullptr) {
    return cRuntimeError(EEXIST);
  }
  if (const Error refused = fake::folderRefusal(normal)) {
    return refused;
  }
  const fake::Node& node = fake::put(normal, fake::Kind::regular, {});
  fake::writers().push_back({node.id, normal, true});
  file = static_cast<WriteHandle>(fake::writers().size() - 1);
  return {};
}

bool alreadyExists(Error error) { return error == cRuntimeError(EEXIST); }

Error writeAll(WriteHandle file, std::span<const std::uint8_t> data) {
  if (const Error error = calledOn(file, fake::Call::write, data.size())) {
    return error;
  }
  fake::Node& node = *fake::nodeOf(*writerOf(file));
  node.bytes.insert(node.bytes.end(), data.begin(), data.end());
  node.modified = node.changed = fake::tick();
  return {};
}

Error flush(WriteHandle file) { return calledOn(file, fake::Call::flush); }

// Closed even when the close fails, as a descriptor is.
Error close(WriteHandle file) {
  const Error error = calledOn(file, fake::Call::close);
  if (fake::Opened* opened = writerOf(file)) {
    opened->open = false;
  }
  return error;
}

Error replace(const char* from, const char* to, bool /*sync*/, SourceFiles* sources) {
  const std::string source = fake::normalPath(from);
  const std::string target = fake::normalPath(to);
  if (const Error fault = fake::called(fake::Call::replace, source, target)) {
    return fault;
  }
  if (fake::find(source) == nullptr) {
    return cRuntimeError(ENOENT);
  }
  if (const Error refused = fake::folderRefusal(target)) {
    return refused;
  }
  if (const fake::Node* old = fake::find(target); old != nullptr && old->kind == fake::Kind::folder) {
    return cRuntimeError(EISDIR);
  }
  if (FileId there; sources != nullptr && !identify(to, there) && sources->holds(there)) {
    return readFault(ReadFault::readByTheRun);
  }
  fake::rename(source, target);
  return {};
}

// A node's number is its identity: the fake system has one volume.
Error identify(const char* path, FileId& id) {
  const fake::Node* node = fake::find(fake::normalPath(path));
  if (node == nullptr) {
    return cRuntimeError(ENOENT);
  }
  id = {0, static_cast<std::uint64_t>(node->id)};
  return {};
}

Error flushFolder(const char* path) { return fake::called(fake::Call::flushFolder, fake::normalPath(path)); }

void remove(const char* path) {
  const std::string normal = fake::normalPath(path);
  if (fake::called(fake::Call::remove, normal)) {
    return;
  }
  if (const fake::Node* node = fake::find(normal); node != nullptr && node->kind != fake::Kind::folder) {
    fake::unlink(normal);
  }
}

// As mkdir: what exists under the name shows at the first file.
Error makeFolder(const char* path) {
  const std::string normal = fake::normalPath(path);
  if (const Error fault = fake::called(fake::Call::makeFolder, normal)) {
    return fault;
  }
  if (fake::find(normal) != nullptr) {
    return {};
  }
  if (const Error refused = fake::folderRefusal(normal)) {
    return refused;
  }
  fake::put(normal, fake::Kind::folder, {});
  return {};
}

bool isFolderFailure(Error error) {
  for (const int code : {EACCES, EPERM, EROFS, ENOENT, ENOTDIR, ENAMETOOLONG}) {
    if (error == cRuntimeError(code)) {
      return true;
    }
  }
  return false;
}

Error pathTooLong() { return cRuntimeError(ENAMETOOLONG); }

}  // namespace native

}  // namespace platform
