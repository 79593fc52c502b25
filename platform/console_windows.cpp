// The console layer on Windows: a console gets the text as UTF-16 through
// WriteConsoleW, readable whatever its code page; a file or a pipe gets the
// bytes through stdio in text mode, with \r\n line ends.
#include <windows.h>

#include <array>
#include <cstring>

#include "console_native.h"

namespace console::native {

namespace {

// Per stream: the console it writes to, or nullptr for a file or a pipe;
// looked up once.
bool looked[2] = {false, false};
HANDLE consoles[2] = {nullptr, nullptr};

HANDLE consoleOf(Stream stream) {
  const int i = stream == Stream::out ? 0 : 1;
  if (!looked[i]) {
    HANDLE handle = GetStdHandle(stream == Stream::out ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    DWORD mode = 0;
    consoles[i] =
        handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0 ? handle : nullptr;
    looked[i] = true;
  }
  return consoles[i];
}

}  // namespace

bool readsUtf8(Stream stream) { return consoleOf(stream) != nullptr; }

bool isConsole(Stream stream) { return consoleOf(stream) != nullptr; }

bool isInteractive(Stream stream) { return consoleOf(stream) != nullptr; }

// Converts and writes in pieces that end on a whole UTF-8 sequence, so a
// character is never split between two conversions.
platform::Error writeConsole(Stream stream, const char* utf8) {
  constexpr std::size_t kPiece = 2048;
  std::array<wchar_t, kPiece> wide{};
  std::size_t left = std::strlen(utf8);
  while (left > 0) {
    const std::size_t piece = wholeCharacters({utf8, left}, kPiece);
    const int units =
        MultiByteToWideChar(CP_UTF8, 0, utf8, static_cast<int>(piece), wide.data(), static_cast<int>(wide.size()));
    DWORD written = 0;
    if (units <= 0 ||
        WriteConsoleW(consoleOf(stream), wide.data(), static_cast<DWORD>(units), &written, nullptr) == 0) {
      return platform::windowsError(GetLastError());
    }
    utf8 += piece;
    left -= piece;
  }
  return {};
}

ConsoleFacts facts() {
  ConsoleFacts facts;
  // The count of all attached processes, whatever room the list has.
  DWORD list[2] = {0, 0};
  facts.processes = static_cast<int>(GetConsoleProcessList(list, 2));
  facts.window = GetConsoleWindow() != nullptr;
  DWORD mode = 0;
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  facts.input = input != nullptr && input != INVALID_HANDLE_VALUE && GetConsoleMode(input, &mode) != 0;
  facts.output = consoleOf(Stream::out) != nullptr;
  return facts;
}

void readLine() {
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  // The key itself, not a line of text: nothing typed before it is echoed,
  // and Enter counts with any modifier (a terminal under wine sends a line
  // feed, which arrives as Ctrl+Enter).
  INPUT_RECORD record{};
  DWORD got = 0;
  while (ReadConsoleInputW(input, &record, 1, &got) != 0 && got == 1) {
    if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown != 0 &&
        record.Event.KeyEvent.wVirtualKeyCode == VK_RETURN) {
      return;
    }
  }
}

}  // namespace console::native
