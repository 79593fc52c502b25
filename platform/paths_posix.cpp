// Paths on POSIX systems: bytes, with '/' between folders.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "paths.h"

namespace platform {

bool pathExists(const char* utf8Path) {
  struct stat status {};
  return ::stat(utf8Path, &status) == 0;
}

std::size_t folderPartLength(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? 0 : slash + 1;
}

const char* separatorAfter(std::string_view folder) { return folder.empty() || folder.back() == '/' ? "" : "/"; }

const char* currentDirectory(std::span<char> text) {
  if (::getcwd(text.data(), text.size()) == nullptr) {
    std::snprintf(text.data(), text.size(), ".");
  }
  return text.data();
}

}  // namespace platform
