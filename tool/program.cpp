// The programs' reader, buffer, pool and folders, and the check of their
// standard streams.
#include "program.h"

#include "console.h"

namespace d88cut {

d88::D88Reader reader;
std::array<std::uint8_t, kTransferBufferSize> transferBuffer{};
DumpPool dumpPool;
// Made when the program is built: no page of it is touched before a folder is listed.
constinit ImageFolders imageFolders;

int finishOutput(const char* program, int status, const char* format) {
  // Standard error's own failures count too; when it failed, the message
  // below is written where it can no longer be read, and the status still
  // says so.
  if (const platform::Error failure = console::finish()) {
    std::array<char, platform::kErrorTextSize> reason{};
    console::print(console::Stream::err, format, program, platform::describe(failure, reason));
    return 1;
  }
  return status;
}

}  // namespace d88cut
