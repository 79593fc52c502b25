// Windows error codes on POSIX systems: none arises here, so only the number.
#include <cstdio>

#include "system_error_native.h"

namespace platform {

const char* describeWindowsError(int code, std::span<char> text) {
  std::snprintf(text.data(), text.size(), "system error %d", code);
  return text.data();
}

}  // namespace platform
