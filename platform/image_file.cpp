// What every system does the same way with an image file: which kinds of
// file are refused and why, the order of the steps of opening one, and the
// check that it is still as it was opened.
#include "image_file.h"

#include "image_file_native.h"

namespace platform {

namespace {

// Why a file of this kind cannot be an image; none for a regular file.
Error refusal(native::FileKind kind) {
  switch (kind) {
    case native::FileKind::regular:
      return {};
    case native::FileKind::directory:
      return kFolderRefused;
    case native::FileKind::pipe:
      // Every read seeks, so a pipe cannot serve: refused here, it does not
      // look like an empty image.
      return readFault(ReadFault::notSeekable);
    case native::FileKind::device:
      break;
  }
  // A device's size is no image's: /dev/zero has none and yields zeros
  // without end, a terminal waits for a user.
  return readFault(ReadFault::notRegular);
}

}  // namespace

Error ImageFile::open(const char* utf8Path) {
  close();
  native::ReadHandle file = kNoHandle;
  if (const Error error = native::openForReading(utf8Path, file)) {
    // A folder is one whatever kept it from opening: on Windows every
    // folder, on POSIX systems one that may not be read.
    return native::isFolder(utf8Path) ? kFolderRefused : error;
  }
  native::FileKind kind = native::FileKind::device;
  Error error = native::inspect(file, kind, opened);
  if (!error) {
    error = refusal(kind);
  }
  if (!error) {
    error = native::readyForReading(file);
  }
  if (error) {
    native::closeReading(file);
    opened = {};
    return error;
  }
  handle = file;
  return {};
}

void ImageFile::close() {
  if (handle != kNoHandle) {
    native::closeReading(handle);
    handle = kNoHandle;
  }
  opened = {};
  readSinceCheck = false;
}

std::size_t ImageFile::readAt(std::int64_t offset, std::uint8_t* dest, std::size_t size, Error& error) {
  readSinceCheck = true;
  return native::readAt(handle, offset, dest, size, error);
}

Error ImageFile::checkUnchanged() {
  if (!readSinceCheck) {
    return {};
  }
  FileState now;
  const Error error = native::stateOf(handle, now);
  if (error) {
    return error;
  }
  if (now != opened) {
    return readFault(ReadFault::changed);
  }
  readSinceCheck = false;
  return {};
}

}  // namespace platform
