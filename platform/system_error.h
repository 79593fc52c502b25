// Why an operation on a file or a stream failed: one value for every failure
// the programs report, which knows where its code comes from, and the one
// function that puts any of them into words.
#pragma once

#include <cstdint>
#include <span>

namespace platform {

enum class ErrorDomain : std::uint8_t {
  none,
  cRuntime,   // an errno value of the C library
  windows,    // a Windows system error code, as GetLastError gives it
  readFault,  // a fault of an input file the programs find themselves: see ReadFault
};

enum class ReadFault : int {
  notSeekable = 1,  // a pipe or a socket: an image is read at any position
  notRegular,       // a device (a terminal, /dev/zero): its size and its bytes say nothing of an image
  changed,          // the file is no longer as it was when it was opened
  readByTheRun,     // an output would replace a file the run reads, and does not
};

struct Error {
  ErrorDomain domain = ErrorDomain::none;
  int code = 0;

  explicit operator bool() const { return domain != ErrorDomain::none; }
  friend bool operator==(const Error&, const Error&) = default;
};

inline Error cRuntimeError(int errnoValue) { return {ErrorDomain::cRuntime, errnoValue}; }
inline Error windowsError(unsigned long code) { return {ErrorDomain::windows, static_cast<int>(code)}; }
inline Error readFault(ReadFault fault) { return {ErrorDomain::readFault, static_cast<int>(fault)}; }

// The errno of a C library call that just failed; EIO when it set none.
Error lastCRuntimeError();

// The error in words, in UTF-8: the system's own for a system's code, cut
// to fit `text`. Returns text.data().
const char* describe(Error error, std::span<char> text);

// Room for any description.
inline constexpr std::size_t kErrorTextSize = 512;

}  // namespace platform
