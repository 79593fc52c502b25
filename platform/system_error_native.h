// What system_error.cpp asks of each system's own file.
#pragma once

#include <span>

namespace platform {

// Writes a Windows system error code in the system's words, in UTF-8, to
// `text`; false when the system has no words for it.
bool describeWindowsError(int code, std::span<char> text);

}  // namespace platform
