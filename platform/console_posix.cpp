// The console layer on POSIX systems: every stream is written through
// stdio, and a terminal whose locale is UTF-8 gets the UTF-8 form of a
// fixed message instead of its Shift_JIS bytes.
#include <langinfo.h>
#include <unistd.h>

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

enum class Known : unsigned char { unknown, yes, no };
Known terminals[2] = {Known::unknown, Known::unknown};
Known shows[2] = {Known::unknown, Known::unknown};

int indexOf(Stream stream) { return stream == Stream::out ? 0 : 1; }

}  // namespace

bool isTerminal(Stream stream) {
  Known& known = terminals[indexOf(stream)];
  if (known == Known::unknown) {
    known = isatty(stream == Stream::out ? STDOUT_FILENO : STDERR_FILENO) == 1 ? Known::yes : Known::no;
  }
  return known == Known::yes;
}

bool showsUtf8(Stream stream) {
  Known& known = shows[indexOf(stream)];
  if (known == Known::unknown) {
    known = isTerminal(stream) && localeIsUtf8() ? Known::yes : Known::no;
  }
  return known == Known::yes;
}

bool isConsole(Stream /*stream*/) { return false; }

platform::Error writeConsole(Stream /*stream*/, const char* /*utf8*/) { return {}; }

ConsoleFacts facts() { return {}; }

void readLine() {
  for (int c = std::getchar(); c != EOF && c != '\n'; c = std::getchar()) {
  }
}

}  // namespace console::native
