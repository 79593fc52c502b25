// The console of the page: it shows UTF-8, and what it is given is kept
// for the page to show (web_system.h).
#include "console_native.h"
#include "web_system_state.h"

namespace console::native {

bool readsUtf8(Stream /*stream*/) { return true; }

bool isConsole(Stream /*stream*/) { return true; }

bool isInteractive(Stream /*stream*/) { return false; }

platform::Error writeConsole(Stream stream, const char* utf8) {
  platform::web::keepPrinted(stream, utf8);
  return {};
}

ConsoleFacts facts() { return {}; }

void readLine() {}

}  // namespace console::native
