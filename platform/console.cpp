// The console layer's part that every system shares: writing through
// stdio, the order of the two streams and the record of each stream's
// first failure.
#include "console.h"

#include <array>
#include <cerrno>
#include <cstdarg>
#include <cstdio>

#include "console_native.h"

namespace console {

namespace {

std::array<platform::Error, 2> firstFailure{};

// Standard output's buffer, the program's own: stdio would allocate one and
// ask the system how large to make it. It holds all that d88cut prints for
// 64 disks, so a file or a pipe gets that in one write.
constexpr std::size_t kOutputBufferSize = std::size_t{64} * 1024;
std::array<char, kOutputBufferSize> outputBuffer;
bool outputBuffered = false;
bool outputPending = false;  // written to stdio's buffer, not yet flushed
bool outputTested = false;   // a flush of written bytes has shown what the stream takes

platform::Error& failureOf(Stream stream) { return firstFailure[stream == Stream::out ? 0 : 1]; }

void note(Stream stream, platform::Error error) {
  if (error && !failureOf(stream)) {
    failureOf(stream) = error;
  }
}

std::FILE* fileOf(Stream stream) { return stream == Stream::out ? stdout : stderr; }

void flush(Stream stream) {
  std::FILE* file = fileOf(stream);
  errno = 0;
  if (std::fflush(file) != 0 || std::ferror(file) != 0) {
    note(stream, platform::lastCRuntimeError());
  }
  if (stream == Stream::out) {
    outputTested = outputTested || outputPending;
    outputPending = false;
  }
}

// Standard output is buffered until the program ends or something goes to
// standard error, which is not buffered: whatever stdout holds goes first.
// A terminal still sees each line as it is printed.
void beforeWriting(Stream stream) {
  if (stream == Stream::err) {
    flush(Stream::out);
  } else {
    if (!outputBuffered) {
      outputBuffered = true;
      std::setvbuf(stdout, outputBuffer.data(), native::isInteractive(Stream::out) ? _IOLBF : _IOFBF,
                   outputBuffer.size());
    }
    outputPending = true;
  }
  errno = 0;
}

}  // namespace

void write(Stream stream, const char* utf8) {
  beforeWriting(stream);
  if (native::isConsole(stream)) {
    note(stream, native::writeConsole(stream, utf8));
  } else if (std::fputs(utf8, fileOf(stream)) == EOF) {
    note(stream, platform::lastCRuntimeError());
  }
}

void write(Stream stream, Text text) { write(stream, native::showsUtf8(stream) ? text.utf8 : text.legacy); }

// printf-style, so that the compiler checks every format against its arguments.
int print(Stream stream, const char* format, ...) {  // NOLINT(cert-dcl50-cpp)
  beforeWriting(stream);
  std::va_list arguments;
  va_start(arguments, format);
  int length = -1;
  if (native::isConsole(stream)) {
    std::array<char, kPrintLimit> text{};
    length = std::vsnprintf(text.data(), text.size(), format, arguments);
    note(stream, native::writeConsole(stream, text.data()));
  } else {
    length = std::vfprintf(fileOf(stream), format, arguments);
    if (length < 0) {
      note(stream, platform::lastCRuntimeError());
    }
  }
  va_end(arguments);
  return length;
}

platform::Error outputError() {
  if (!outputTested) {
    flush(Stream::out);
  }
  return failureOf(Stream::out);
}

ConsoleFacts consoleFacts() { return native::facts(); }

void waitForEnter() {
  flush(Stream::out);
  native::readLine();
}

platform::Error finish() {
  flush(Stream::out);
  flush(Stream::err);
  return failureOf(Stream::out) ? failureOf(Stream::out) : failureOf(Stream::err);
}

}  // namespace console
