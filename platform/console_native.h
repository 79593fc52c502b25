// What console.cpp asks of each system's console file: how a stream shows
// text, and the writing to a console that bypasses stdio; and what it gives
// them.
#pragma once

#include <cstddef>
#include <span>

#include "console.h"

namespace console {

// The longest start of `utf8`, at most `room` bytes, that splits no UTF-8
// character: what a conversion in pieces takes next; 0 when no character
// boundary lies within the room.
std::size_t wholeCharacters(std::span<const char> utf8, std::size_t room);

}  // namespace console

namespace console::native {

// Whether `stream` reads UTF-8 (see console.h): on POSIX systems, whether
// the locale's character set is UTF-8; on Windows, whether it is a console.
bool readsUtf8(Stream stream);

// Whether `stream` is a console that takes text through writeConsole, not
// through stdio (on Windows, where stdio would pass it through a code page).
bool isConsole(Stream stream);

// Whether a person may be reading `stream` as it is written: a terminal or
// a console.
bool isInteractive(Stream stream);

// Writes `utf8` to the console of `stream`. Returns the failure, if any.
platform::Error writeConsole(Stream stream, const char* utf8);

// What console.h's ConsoleFacts says of this program's console.
ConsoleFacts facts();

// Waits for Enter: a console's Enter key, or the end of a line of
// standard input; or for the input's end.
void readLine();

}  // namespace console::native
