// Windows error codes on POSIX systems: none arises here, so no words.
#include "system_error_native.h"

namespace platform {

bool describeWindowsError(int /*code*/, std::span<char> /*text*/) { return false; }

}  // namespace platform
