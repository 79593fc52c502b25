// Wildcards on POSIX systems: the shell has expanded them, and a `*` or a
// `?` left in an argument is a character of its name.
#include "wildcards.h"

namespace platform {

bool expandWildcards(std::span<char*> images, std::span<char*>& expanded) {
  expanded = images;
  return true;
}

}  // namespace platform
