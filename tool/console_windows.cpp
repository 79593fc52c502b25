// The console layer on Windows: a console gets the text as UTF-16 through
// WriteConsoleW, readable whatever its code page; a file or a pipe gets the
// bytes through stdio in text mode, with \r\n line ends.
#include <windows.h>

#include <array>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "console.h"

namespace console {

namespace {

int firstError = 0;

void noteFailure(int error) {
  if (firstError == 0) {
    firstError = error != 0 ? error : EIO;
  }
}

std::FILE* fileOf(Stream stream) { return stream == Stream::out ? stdout : stderr; }

HANDLE consoleOf(Stream stream) {
  static const auto find = [](DWORD which) {
    HANDLE handle = GetStdHandle(which);
    DWORD mode = 0;
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0 ? handle : nullptr;
  };
  static HANDLE const out = find(STD_OUTPUT_HANDLE);
  static HANDLE const err = find(STD_ERROR_HANDLE);
  return stream == Stream::out ? out : err;
}

// Converts and writes in pieces that end on a whole UTF-8 sequence, so a
// character is never split between two conversions.
void writeConsole(HANDLE console, const char* utf8) {
  constexpr std::size_t kPiece = 2048;
  std::array<wchar_t, kPiece> wide{};
  std::size_t left = std::strlen(utf8);
  while (left > 0) {
    std::size_t piece = left < kPiece ? left : kPiece;
    while (piece < left && piece > 0 && (static_cast<unsigned char>(utf8[piece]) & 0xC0) == 0x80) {
      --piece;
    }
    const int units =
        MultiByteToWideChar(CP_UTF8, 0, utf8, static_cast<int>(piece), wide.data(), static_cast<int>(wide.size()));
    DWORD written = 0;
    if (units <= 0 || WriteConsoleW(console, wide.data(), static_cast<DWORD>(units), &written, nullptr) == 0) {
      noteFailure(EIO);
      return;
    }
    utf8 += piece;
    left -= piece;
  }
}

// Standard output is buffered and standard error is not: whatever stdout
// holds goes first, so that `>log 2>&1` keeps the order of events.
void beforeWriting(Stream stream) {
  errno = 0;
  if (stream == Stream::err && std::fflush(stdout) != 0) {
    noteFailure(errno);
  }
  errno = 0;
}

}  // namespace

void write(Stream stream, const char* utf8) {
  beforeWriting(stream);
  if (HANDLE console = consoleOf(stream)) {
    writeConsole(console, utf8);
  } else if (std::fputs(utf8, fileOf(stream)) == EOF) {
    noteFailure(errno);
  }
}

void write(Stream stream, Text text) {
  if (consoleOf(stream) != nullptr) {
    write(stream, text.utf8);
  } else {
    write(stream, text.legacy);
  }
}

// printf-style, so that the compiler checks every format against its arguments.
int print(Stream stream, const char* format, ...) {  // NOLINT(cert-dcl50-cpp)
  std::va_list arguments;
  va_start(arguments, format);
  int length = -1;
  if (HANDLE console = consoleOf(stream)) {
    static std::array<char, kPrintLimit> text{};
    length = std::vsnprintf(text.data(), text.size(), format, arguments);
    beforeWriting(stream);
    writeConsole(console, text.data());
  } else {
    beforeWriting(stream);
    length = std::vfprintf(fileOf(stream), format, arguments);
    if (length < 0) {
      noteFailure(errno);
    }
  }
  va_end(arguments);
  return length;
}

int finish() {
  for (std::FILE* file : std::array<std::FILE*, 2>{stdout, stderr}) {
    errno = 0;
    if (std::fflush(file) != 0 || std::ferror(file) != 0) {
      noteFailure(errno);
    }
  }
  return firstError;
}

}  // namespace console
