// The console layer on POSIX systems: bytes go to stdio unchanged, except
// that a terminal whose locale is UTF-8 gets the UTF-8 form of a fixed
// message instead of its Shift_JIS bytes.
#include <langinfo.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "console.h"

namespace console {

namespace {

int firstError = 0;

void noteFailure() {
  if (firstError == 0) {
    firstError = errno != 0 ? errno : EIO;
  }
}

std::FILE* fileOf(Stream stream) { return stream == Stream::out ? stdout : stderr; }

// The user's locale decides how a terminal shows bytes. It is looked up
// once and the C locale restored at once, so nothing else in the program
// depends on the environment.
bool localeIsUtf8() {
  static const bool utf8 = [] {
    char saved[256] = "C";
    if (const char* current = std::setlocale(LC_CTYPE, nullptr)) {
      std::snprintf(saved, sizeof saved, "%s", current);
    }
    const bool isUtf8 = std::setlocale(LC_CTYPE, "") != nullptr && std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    std::setlocale(LC_CTYPE, saved);
    return isUtf8;
  }();
  return utf8;
}

bool showsUtf8(Stream stream) {
  static const bool out = isatty(STDOUT_FILENO) == 1 && localeIsUtf8();
  static const bool err = isatty(STDERR_FILENO) == 1 && localeIsUtf8();
  return stream == Stream::out ? out : err;
}

// Standard output is buffered and standard error is not: whatever stdout
// holds goes first, so that `>log 2>&1` keeps the order of events.
void beforeWriting(Stream stream) {
  errno = 0;
  if (stream == Stream::err && std::fflush(stdout) != 0) {
    noteFailure();
  }
  errno = 0;
}

}  // namespace

void write(Stream stream, const char* utf8) {
  beforeWriting(stream);
  if (std::fputs(utf8, fileOf(stream)) == EOF) {
    noteFailure();
  }
}

void write(Stream stream, Text text) { write(stream, showsUtf8(stream) ? text.utf8 : text.legacy); }

// printf-style, so that the compiler checks every format against its arguments.
int print(Stream stream, const char* format, ...) {  // NOLINT(cert-dcl50-cpp)
  beforeWriting(stream);
  std::va_list arguments;
  va_start(arguments, format);
  const int length = std::vfprintf(fileOf(stream), format, arguments);
  if (length < 0) {
    noteFailure();
  }
  va_end(arguments);
  return length;
}

int finish() {
  for (std::FILE* file : std::array<std::FILE*, 2>{stdout, stderr}) {
    errno = 0;
    if (std::fflush(file) != 0 || std::ferror(file) != 0) {
      noteFailure();
    }
  }
  return firstError;
}

}  // namespace console
