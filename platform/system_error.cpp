// What every system words the same way: errno values through the C library,
// the programs' own faults, and a Windows code the system has no words for.
#include "system_error.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "system_error_native.h"

namespace platform {

namespace {

const char* readFaultWords(ReadFault fault) {
  switch (fault) {
    case ReadFault::notSeekable:
      return "not a seekable file";
    case ReadFault::notRegular:
      return "not a regular file";
    case ReadFault::changed:
      return "the file changed while it was read";
    case ReadFault::readByTheRun:
      return "a file this run reads";
  }
  return "read fault";
}

}  // namespace

Error lastCRuntimeError() { return cRuntimeError(errno != 0 ? errno : EIO); }

const char* describe(Error error, std::span<char> text) {
  const char* words = "no error";
  switch (error.domain) {
    case ErrorDomain::none:
      break;
    case ErrorDomain::cRuntime:
      words = std::strerror(error.code);
      break;
    case ErrorDomain::windows:
      if (describeWindowsError(error.code, text)) {
        return text.data();
      }
      std::snprintf(text.data(), text.size(), "system error %d", error.code);
      return text.data();
    case ErrorDomain::readFault:
      words = readFaultWords(static_cast<ReadFault>(error.code));
      break;
  }
  std::snprintf(text.data(), text.size(), "%s", words);
  return text.data();
}

}  // namespace platform
