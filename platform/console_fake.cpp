// The console on the fake system (fake_system.h), for the tests: one that
// reads UTF-8, as a UTF-8 terminal or a Windows console does, and keeps
// what it is given instead of showing it.
#include "console_native.h"
#include "fake_system_state.h"

namespace console::native {

bool readsUtf8(Stream /*stream*/) { return true; }

bool isConsole(Stream /*stream*/) { return true; }

bool isInteractive(Stream /*stream*/) { return true; }

platform::Error writeConsole(Stream stream, const char* utf8) {
  platform::fake::keepPrinted(stream, utf8);
  return {};
}

ConsoleFacts facts() { return {}; }

void readLine() {}

}  // namespace console::native
