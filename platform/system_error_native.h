// What system_error.cpp asks of each system's own file.
#pragma once

#include <span>

namespace platform {

// A Windows system error code in the system's words, in UTF-8.
const char* describeWindowsError(int code, std::span<char> text);

}  // namespace platform
