// How paths are taken apart and put together, the same on every system
// once its separators and drives are known.
#include "paths.h"

#include <cstdio>

#include "paths_native.h"

namespace platform {

std::size_t folderPartLength(std::string_view path) {
  for (std::size_t i = path.size(); i > 0; --i) {
    if (native::isSeparator(path[i - 1])) {
      return i;
    }
  }
  return native::driveLength(path);
}

const char* separatorAfter(std::string_view folder) {
  // A bare drive, "C:", is the drive's current directory, in which "C:" +
  // "MA100" is a file.
  const bool bareDrive = !folder.empty() && native::driveLength(folder) == folder.size();
  return folder.empty() || native::isSeparator(folder.back()) || bareDrive ? "" : native::separator();
}

const char* currentDirectory(std::span<char> text) {
  if (!native::currentDirectory(text)) {
    std::snprintf(text.data(), text.size(), ".");
  }
  return text.data();
}

}  // namespace platform
