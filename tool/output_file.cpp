// saveBuffer: temporary file, write, flush, close, rename.
#include "output_file.h"

#include <cerrno>
#include <cstdio>

namespace d88cut {

namespace {

// The errno of a call that just failed; EIO when the library set none.
int lastError() { return errno != 0 ? errno : EIO; }

using TemporaryPath = char[64];

// Creates a temporary file beside `name` that did not exist before ("x":
// exclusive, so an existing file or link is never followed). Takes the next
// number while one is taken, say by a file left behind by a killed run.
std::FILE* createTemporary(const char* name, TemporaryPath& path, int& error) {
  constexpr int kAttempts = 100;
  error = EEXIST;
  for (int attempt = 0; attempt < kAttempts && error == EEXIST; ++attempt) {
    std::snprintf(path, sizeof path, ".%s.d88cut-%d", name, attempt);
    errno = 0;
    if (std::FILE* file = std::fopen(path, "wbx")) {
      error = 0;
      return file;
    }
    error = lastError();
  }
  return nullptr;
}

}  // namespace

int saveBuffer(const char* name, std::span<const std::uint8_t> data) {
  TemporaryPath path;
  int error = 0;
  std::FILE* file = createTemporary(name, path, error);
  if (file == nullptr) {
    return error;
  }
  // The data is written whole with one fwrite: a stream buffer would only
  // cost an fstat to size it and split the write in two where the length
  // is not a multiple of it.
  std::setvbuf(file, nullptr, _IONBF, 0);
  errno = 0;
  if (std::fwrite(data.data(), 1, data.size(), file) != data.size() || std::fflush(file) != 0) {
    error = lastError();
  }
  errno = 0;
  if (std::fclose(file) != 0 && error == 0) {
    error = lastError();
  }
  errno = 0;
  if (error == 0 && std::rename(path, name) != 0) {
    error = lastError();
  }
  if (error != 0) {
    std::remove(path);
  }
  return error;
}

}  // namespace d88cut
