// Paths on POSIX systems: bytes, with '/' between folders.
#include <sys/stat.h>
#include <unistd.h>

#include "paths.h"
#include "paths_native.h"

namespace platform {

// stat follows links, so a link whose target is gone counts as absent, like any path stat fails
// on.
bool pathExists(const char* utf8Path) {
  struct stat status {};
  return ::stat(utf8Path, &status) == 0;
}

bool isHelpSwitch(const char* /*argument*/) { return false; }

bool namesFolder(const char* utf8Path) {
  struct stat status {};
  return ::stat(utf8Path, &status) == 0 && S_ISDIR(status.st_mode);
}

namespace native {

bool isSeparator(char c) { return c == '/'; }

const char* separator() { return "/"; }

// With 0, separatorAfter takes no folder for a bare drive: "C:" gets a "/" after it.
std::size_t driveLength(std::string_view /*path*/) { return 0; }

// getcwd needs room for the NUL too: "/tmp" fails in 4 bytes and fits in 5.
bool currentDirectory(std::span<char> text) { return ::getcwd(text.data(), text.size()) != nullptr; }

}  // namespace native

}  // namespace platform
