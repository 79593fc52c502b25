// The order of the steps that write an output file safely, and the names of
// its temporaries, the same on every system.
#include "output_file.h"

#include <array>
#include <cerrno>
#include <initializer_list>
#include <string_view>

#include "output_file_native.h"
#include "paths.h"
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

// The longest path either system takes, in UTF-8: Windows' 32767 UTF-16
// units at up to three bytes each.
constexpr std::size_t kPathRoom = std::size_t{3} * 32768;
// The temporary's path, then the target's after it: both in the same
// first page for the paths of most folders.
std::array<char, 2 * kPathRoom> paths{};
constexpr std::span<char> temporaryPath(paths.data(), kPathRoom);

// Puts `parts` one after another into `path`, ended by '\0'; false when
// they do not fit. Put together by hand: snprintf, run for every file,
// was a large part of a cut's own work (docs/performance.md).
bool join(std::span<char> path, std::initializer_list<std::string_view> parts) {
  std::size_t used = 0;
  for (const std::string_view part : parts) {
    if (part.size() >= path.size() - used) {
      return false;
    }
    used += part.copy(path.data() + used, part.size());
  }
  path[used] = '\0';
  return true;
}

// `random` in 12 hex digits, the random part of a temporary's name.
std::array<char, 12> hexDigits(std::uint64_t random) {
  std::array<char, 12> digits{};
  for (std::size_t digit = 0; digit < digits.size(); ++digit) {
    digits[digits.size() - 1 - digit] = "0123456789abcdef"[(random >> (4 * digit)) & 0xF];
  }
  return digits;
}

}  // namespace

void SourceFiles::add(std::span<const char* const> paths) {
  if (listCount < lists.size() && !paths.empty()) {
    lists[listCount++] = paths;
  }
}

bool SourceFiles::holds(const FileId& id) {
  std::size_t index = 0;
  for (const std::span<const char* const> list : std::span(lists).first(listCount)) {
    for (const char* path : list) {
      Known file;
      if (index < knownCount) {
        file = known[index];
      } else {
        file.exists = !native::identify(path, file.id);
        if (index < known.size()) {
          known[index] = file;
          knownCount = index + 1;
        }
      }
      if (file.exists && file.id == id) {
        return true;
      }
      ++index;
    }
  }
  return false;
}

Error OutputFolder::save(const char* name, std::span<const std::uint8_t> data, OutputFiles& output) {
  if (!prepared) {
    prepared = true;
    folderFailure = make ? native::makeFolder(folder) : Error{};
  }
  if (folderFailure) {
    return folderFailure;
  }
  const char* separator = separatorAfter(folder);
  // A new name is drawn while one is taken; a hundred taken in a row is no
  // chance but a folder that refuses new files.
  constexpr int kAttempts = 100;
  native::WriteHandle file = 0;
  Error error;
  temporaryPath[0] = '\0';  // the last file's temporary is gone: a signal now has none to remove
  beginTemporary(temporaryPath.data());
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    const std::array<char, 12> random = hexDigits(output.names.next());
    if (!join(temporaryPath, {folder, separator, ".", name, ".d88cut-", {random.data(), random.size()}})) {
      error = native::pathTooLong();
      break;
    }
    error = native::createNew(temporaryPath.data(), file);
    if (!native::alreadyExists(error)) {
      break;
    }
  }
  if (error) {
    endTemporary();
    // The temporary's name is new: what refuses it refuses every file.
    if (native::isFolderFailure(error)) {
      folderFailure = error;
    }
    return error;
  }
  // The temporary's name is the longer, so the target's fits in the room
  // behind it.
  const std::span<char> targetPath = std::span(paths).subspan(std::string_view(temporaryPath.data()).size() + 1);
  join(targetPath, {folder, separator, name});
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
    error = native::replace(temporaryPath.data(), targetPath.data(), output.sync, output.sources);
  }
  if (error) {
    native::remove(temporaryPath.data());
  } else {
    output.moved = true;
  }
  endTemporary();
  return error;
}

Error OutputFolder::sync(OutputFiles& output) const {
  if (!output.sync || !output.moved) {
    return {};
  }
  output.moved = false;
  return native::flushFolder(*folder == '\0' ? "." : folder);
}

}  // namespace platform
