// Opening an image by its name: the one step of reading a file that
// differs between systems, since Windows takes non-ASCII names only wide.
#pragma once

#include <cstdio>

namespace d88 {

// Opens the file named `utf8Path` (UTF-8) for reading in binary mode.
// Returns nullptr with errno set when it cannot be opened.
std::FILE* openForReading(const char* utf8Path);

}  // namespace d88
