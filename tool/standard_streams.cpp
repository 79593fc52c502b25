// Flushing and checking the standard streams, through the console layer,
// which knows of every write that failed, to a file, a pipe or a console.
#include "standard_streams.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "console.h"
#include "messages.h"

namespace d88cut {

int outputError() {
  static int failure = 0;
  errno = 0;
  if (failure == 0 && (std::fflush(stdout) != 0 || std::ferror(stdout) != 0)) {
    failure = errno != 0 ? errno : EIO;
  }
  return failure;
}

int finishOutput(const char* program, int status) {
  const int outError = outputError();
  // Standard error's own failures too; when it failed, the message below
  // is written where it can no longer be read, and the status still says so.
  const int anyError = console::finish();
  if (outError != 0 || anyError != 0) {
    console::print(console::Stream::err, msg::kWriteError, program, std::strerror(outError != 0 ? outError : anyError));
    return 1;
  }
  return status;
}

}  // namespace d88cut
