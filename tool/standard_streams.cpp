// Flushing and checking the standard streams.
#include "standard_streams.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "messages.h"

namespace d88cut {

int outputError() {
  static int failure = 0;
  errno = 0;
  if (failure == 0 && (std::fflush(stdout) != 0 || std::ferror(stdout) != 0)) {
    // errno can still be 0 here when only ferror tells of an earlier failed write; EIO then keeps
    // the result from reading as success.
    failure = errno != 0 ? errno : EIO;
  }
  return failure;
}

int finishOutput(const char* program, int status) {
  if (const int error = outputError(); error != 0) {
    std::fprintf(stderr, msg::kWriteError, program, std::strerror(error));
    return 1;
  }
  // Standard error itself failed, so only the exit status can tell of it.
  if (std::fflush(stderr) != 0 || std::ferror(stderr) != 0) {
    return 1;
  }
  return status;
}

}  // namespace d88cut
