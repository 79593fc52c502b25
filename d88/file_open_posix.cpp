// openForReading on POSIX systems: file names are bytes, passed as they are.
#include "file_open.h"

namespace d88 {

std::FILE* openForReading(const char* utf8Path) { return std::fopen(utf8Path, "rb"); }

}  // namespace d88
