// Paths in the page: '/' between folders, no drives, and the current
// directory the root of the files it was given.
#include "paths.h"
#include "paths_native.h"
#include "web_system_state.h"

namespace platform {

bool pathExists(const char* utf8Path) { return web::find(web::normalPath(utf8Path)) != nullptr; }

bool isHelpSwitch(const char* /*argument*/) { return false; }

bool namesFolder(const char* utf8Path) {
  const web::Node* node = web::find(web::normalPath(utf8Path));
  return node != nullptr && node->folder;
}

namespace native {

bool isSeparator(char c) { return c == '/'; }

const char* separator() { return "/"; }

std::size_t driveLength(std::string_view /*path*/) { return 0; }

bool currentDirectory(std::span<char> text) {
  if (text.size() < 2) {
    return false;
  }
  text[0] = '/';
  text[1] = '\0';
  return true;
}

}  // namespace native

}  // namespace platform
