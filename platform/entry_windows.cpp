// wmain on Windows: the narrow argv holds the arguments in the ANSI code
// page, with '?' for whatever it cannot show (a Japanese name on a Western
// system, anything outside the BMP), so the programs take the UTF-16
// command line and get it as UTF-8. The console's events that end a
// program are handled first.
#include <windows.h>

#include <array>
#include <cstddef>

#include "program_entry.h"
#include "signals.h"

namespace {

// A command line holds at most 32767 UTF-16 units; each becomes at most
// three UTF-8 bytes (a surrogate pair, two units, becomes four).
std::array<char, std::size_t{3} * 32768> argumentBytes{};
std::array<char*, 32768> arguments{};

}  // namespace

int wmain(int argc, wchar_t** argv) {
  platform::handleSignals();
  std::size_t used = 0;
  int count = 0;
  for (; count < argc && static_cast<std::size_t>(count) + 1 < arguments.size(); ++count) {
    const int room = static_cast<int>(argumentBytes.size() - used);
    const int bytes =
        WideCharToMultiByte(CP_UTF8, 0, argv[count], -1, argumentBytes.data() + used, room, nullptr, nullptr);
    if (bytes <= 0) {
      break;
    }
    arguments[static_cast<std::size_t>(count)] = argumentBytes.data() + used;
    used += static_cast<std::size_t>(bytes);
  }
  arguments[static_cast<std::size_t>(count)] = nullptr;
  return runProgram(count, arguments.data());
}
