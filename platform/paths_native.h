// What paths.cpp asks of each system's paths file: its separators, its
// drives, and the current directory.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace platform::native {

// Whether `c` parts two folders of a path.
bool isSeparator(char c);

// The separator the system writes between a folder and a name.
const char* separator();

// The length of the drive `path` starts with: 2 for "C:..." on Windows; 0
// for none, and always on POSIX systems.
std::size_t driveLength(std::string_view path);

// Writes the current directory's absolute path in UTF-8 to `text`; false
// when the system cannot tell it or `text` cannot hold it.
bool currentDirectory(std::span<char> text);

}  // namespace platform::native
