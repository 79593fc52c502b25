// saveBuffer on POSIX systems: an exclusive temporary (fopen "wbx", which
// is O_CREAT | O_EXCL and never follows a link), write, flush, close, then
// rename, which replaces the old file in one step.
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "output_file.h"

namespace d88cut {

namespace {

// The errno of a call that just failed; EIO when the library set none.
int lastError() { return errno != 0 ? errno : EIO; }

using TemporaryPath = char[64];

// 48 bits that another run, or a leftover of one, is not expected to share.
// Should the system have no entropy to give, the process, the clock and a
// counter still differ from one attempt to the next.
std::uint64_t randomPart() {
  static std::uint64_t counter = 0;
  std::uint64_t value = 0;
  if (getentropy(&value, sizeof value) != 0) {
    timespec now{};
    std::timespec_get(&now, TIME_UTC);
    value = static_cast<std::uint64_t>(getpid()) << 40 ^ static_cast<std::uint64_t>(now.tv_nsec) ^
            static_cast<std::uint64_t>(now.tv_sec) << 20 ^ ++counter * 0x9E3779B97F4A7C15U;
  }
  return value & 0xFFFFFFFFFFFFU;
}

// Creates a temporary file beside `name` that did not exist before, and
// draws a new name while one is taken.
std::FILE* createTemporary(const char* name, TemporaryPath& path, int& error) {
  constexpr int kAttempts = 100;
  error = EEXIST;
  for (int attempt = 0; attempt < kAttempts && error == EEXIST; ++attempt) {
    std::snprintf(path, sizeof path, ".%s.d88cut-%012llx", name, static_cast<unsigned long long>(randomPart()));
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

const char* describeSaveError(int error, std::span<char> text) {
  std::snprintf(text.data(), text.size(), "%s", std::strerror(error));
  return text.data();
}

}  // namespace d88cut
