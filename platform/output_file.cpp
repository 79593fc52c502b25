// The order of the steps that write an output file safely, and the names of
// its temporaries, the same on every system.
#include "output_file.h"

#include <array>
#include <cerrno>
#include <cstdio>

#include "output_file_native.h"
#include "signals.h"

namespace platform {

std::uint64_t TemporaryNames::next() {
  // SplitMix64: every seed gives a sequence whose values do not repeat
  // within any run's length.
  std::uint64_t z = (state += 0x9E3779B97F4A7C15U);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9U;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBU;
  return (z ^ (z >> 31)) & 0xFFFFFFFFFFFFU;
}

Error saveBuffer(const char* name, std::span<const std::uint8_t> data, OutputFiles& output) {
  // A new name is drawn while one is taken; a hundred taken in a row is no
  // chance but a folder that refuses new files.
  constexpr int kAttempts = 100;
  std::array<char, 64> path{};
  native::WriteHandle file = 0;
  Error error;
  beginTemporary(path.data());
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    std::snprintf(path.data(), path.size(), ".%s.d88cut-%012llx", name,
                  static_cast<unsigned long long>(output.names.next()));
    error = native::createNew(path.data(), file);
    if (!native::alreadyExists(error)) {
      break;
    }
  }
  if (error) {
    endTemporary();
    return error;
  }
  error = native::writeAll(file, data);
  if (!error && output.sync) {
    error = native::flush(file);
  }
  const Error closed = native::close(file);
  error = error ? error : closed;
  if (!error && ending()) {
    error = cRuntimeError(EINTR);
  }
  if (!error) {
    error = native::replace(path.data(), name, output.sync);
  }
  if (error) {
    native::remove(path.data());
  } else {
    output.moved = true;
  }
  endTemporary();
  return error;
}

Error syncFolder(const char* path, OutputFiles& output) {
  if (!output.sync || !output.moved) {
    return {};
  }
  output.moved = false;
  return native::flushFolder(path);
}

}  // namespace platform
