// The console layer on POSIX systems: every stream is written through
// stdio, and reads UTF-8 when the locale's character set is UTF-8.
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>

#include "console_native.h"
#include "language.h"

namespace console::native {

namespace {

// What each stream is, looked up once: -1 until then, else 0 or 1.
std::array<int, 2> terminal = {-1, -1};
int localeUtf8 = -1;

int& of(std::array<int, 2>& known, Stream stream) { return known[stream == Stream::out ? 0 : 1]; }

}  // namespace

bool isInteractive(Stream stream) {
  int& is = of(terminal, stream);
  if (is < 0) {
    is = isatty(stream == Stream::out ? STDOUT_FILENO : STDERR_FILENO) == 1 ? 1 : 0;
  }
  return is == 1;
}

// By the locale's variables, as the C library would read them for
// LC_CTYPE, without setting a locale: nothing else in the program depends
// on the environment, and none need be loaded.
bool readsUtf8(Stream /*stream*/) {
  if (localeUtf8 < 0) {
    localeUtf8 = platform::localeIsUtf8(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG")) ? 1 : 0;
  }
  return localeUtf8 == 1;
}

bool isConsole(Stream /*stream*/) { return false; }

platform::Error writeConsole(Stream /*stream*/, const char* /*utf8*/) { return {}; }

ConsoleFacts facts() { return {}; }

void readLine() {
  for (int c = std::getchar(); c != EOF && c != '\n'; c = std::getchar()) {
  }
}

}  // namespace console::native
