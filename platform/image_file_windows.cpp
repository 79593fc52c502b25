// ImageFile on Windows: the narrow fopen would pass the name through the
// ANSI code page, which turns a Japanese name on a Western system (and
// anything outside the BMP on every system) into '?', so the name goes from
// UTF-8 to UTF-16 and through _wfopen; _fseeki64 reaches past 2 GiB, where
// fseek's long stops.
#include <windows.h>

#include <array>
#include <cerrno>
#include <cstdio>

#include "image_file.h"

namespace platform {

namespace {

std::FILE* fileOf(std::intptr_t handle) { return reinterpret_cast<std::FILE*>(handle); }

}  // namespace

Error ImageFile::open(const char* utf8Path) {
  close();
  // The longest path Windows accepts, in UTF-16 units, with its NUL.
  std::array<wchar_t, 32768> wide{};
  if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8Path, -1, wide.data(), static_cast<int>(wide.size())) ==
      0) {
    return cRuntimeError(GetLastError() == ERROR_INSUFFICIENT_BUFFER ? ENAMETOOLONG : EINVAL);
  }
  errno = 0;
  std::FILE* file = _wfopen(wide.data(), L"rb");
  if (file == nullptr) {
    return cRuntimeError(errno != 0 ? errno : ENOENT);
  }
  // The reader keeps its own window of the file: a stream buffer would
  // only copy every byte twice.
  std::setvbuf(file, nullptr, _IONBF, 0);
  errno = 0;
  const std::int64_t end = _fseeki64(file, 0, SEEK_END) == 0 ? _ftelli64(file) : -1;
  if (end < 0) {
    const Error error = errno == ESPIPE || errno == 0 ? readFault(ReadFault::notSeekable) : lastCRuntimeError();
    std::fclose(file);
    return error;
  }
  handle = reinterpret_cast<std::intptr_t>(file);
  bytes = end;
  return {};
}

void ImageFile::close() {
  if (handle != kNoHandle) {
    std::fclose(fileOf(handle));
    handle = kNoHandle;
  }
  bytes = 0;
}

std::size_t ImageFile::readAt(std::int64_t offset, std::uint8_t* dest, std::size_t size, Error& error) {
  std::FILE* file = fileOf(handle);
  errno = 0;
  if (_fseeki64(file, offset, SEEK_SET) != 0) {
    error = lastCRuntimeError();
    return 0;
  }
  const std::size_t got = std::fread(dest, 1, size, file);
  if (std::ferror(file) != 0) {
    error = lastCRuntimeError();
    std::clearerr(file);
  }
  return got;
}

}  // namespace platform
