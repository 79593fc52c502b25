// The console layer on POSIX systems: every stream is written through
// stdio, and a terminal whose locale is UTF-8 gets the UTF-8 form of a
// fixed message instead of its Shift_JIS bytes.
#include <langinfo.h>
#include <unistd.h>

#include <array>
#include <clocale>
#include <cstdio>
#include <cstring>

#include "console_native.h"

namespace console::native {

namespace {

// The user's locale decides how a terminal shows bytes. It is looked up
// once and the C locale restored at once, so nothing else in the program
// depends on the environment.
bool localeIsUtf8() {
  char saved[256] = "C";
  if (const char* current = std::setlocale(LC_CTYPE, nullptr)) {
    std::snprintf(saved, sizeof saved, "%s", current);
  }
  const bool isUtf8 = std::setlocale(LC_CTYPE, "") != nullptr && std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  std::setlocale(LC_CTYPE, saved);
  return isUtf8;
}

// What each stream is, looked up once: -1 until then, else 0 or 1.
std::array<int, 2> terminal = {-1, -1};
std::array<int, 2> utf8Terminal = {-1, -1};

int& of(std::array<int, 2>& known, Stream stream) { return known[stream == Stream::out ? 0 : 1]; }

}  // namespace

bool isInteractive(Stream stream) {
  int& is = of(terminal, stream);
  if (is < 0) {
    is = isatty(stream == Stream::out ? STDOUT_FILENO : STDERR_FILENO) == 1 ? 1 : 0;
  }
  return is == 1;
}

bool showsUtf8(Stream stream) {
  int& shows = of(utf8Terminal, stream);
  if (shows < 0) {
    shows = isInteractive(stream) && localeIsUtf8() ? 1 : 0;
  }
  return shows == 1;
}

bool isConsole(Stream /*stream*/) { return false; }

platform::Error writeConsole(Stream /*stream*/, const char* /*utf8*/) { return {}; }

ConsoleFacts facts() { return {}; }

void readLine() {
  for (int c = std::getchar(); c != EOF && c != '\n'; c = std::getchar()) {
  }
}

}  // namespace console::native
