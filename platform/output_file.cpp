// The order of the steps that write an output file safely, and the names of
// its temporaries, the same on every system.
#include "output_file.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <string_view>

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

namespace {

// `.NAME.d88cut-` and `random` in 12 hex digits, cut to fit `path`. Put
// together by hand: snprintf, run for every file, was a large part of a
// cut's own work (docs/performance.md).
void temporaryName(std::span<char> path, std::string_view name, std::uint64_t random) {
  constexpr std::string_view kTag = ".d88cut-";
  constexpr int kDigits = 12;
  std::array<char, 1 + 64 + kTag.size() + kDigits> text{};
  std::size_t used = 0;
  text[used++] = '.';
  used += name.copy(text.data() + used, std::min<std::size_t>(name.size(), 64));
  used += kTag.copy(text.data() + used, kTag.size());
  for (int digit = kDigits - 1; digit >= 0; --digit) {
    text[used++] = "0123456789abcdef"[(random >> (4 * digit)) & 0xF];
  }
  const std::size_t kept = std::min(used, path.size() - 1);
  std::copy_n(text.begin(), kept, path.begin());
  path[kept] = '\0';
}

}  // namespace

Error saveBuffer(const char* name, std::span<const std::uint8_t> data, OutputFiles& output) {
  // A new name is drawn while one is taken; a hundred taken in a row is no
  // chance but a folder that refuses new files.
  constexpr int kAttempts = 100;
  std::array<char, 64> path{};
  native::WriteHandle file = 0;
  Error error;
  beginTemporary(path.data());
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    temporaryName(path, name, output.names.next());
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
