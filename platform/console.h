// Everything the programs print goes through here, so that what differs
// between a terminal, a Windows console and a file or pipe has one home,
// and so does the account of a standard stream that could not be written.
#pragma once

#include "system_error.h"

namespace console {

enum class Stream { out, err };

// Which streams read UTF-8: on POSIX systems every stream when the
// locale's character set is UTF-8 (platform::localeIsUtf8), terminals,
// files and pipes alike, and none in any other locale; on Windows a
// console, which takes UTF-16, and never a file or a pipe.

// A fixed message in the two forms it is printed in: `legacy` (the bytes
// a stream that does not read UTF-8 gets, Shift_JIS for the set's own
// messages) and `utf8`.
struct Text {
  const char* legacy;
  const char* utf8;
};

// What a stream that does not read UTF-8 gets of the text of
// write(Stream, const char*) and print: the UTF-8 as it is (d88info's
// report), or that text in Shift_JIS, the encoding of the fixed messages'
// legacy bytes, so that all of d88cut's output reads in one code page (see
// platform::utf8ToShiftJis: a character Shift_JIS lacks becomes '?'). A
// stream that reads UTF-8 gets the UTF-8 either way. Set before anything
// is printed; UTF-8 until then.
enum class LegacyEncoding : unsigned char { utf8, shiftJis };
void setLegacyEncoding(LegacyEncoding encoding);

// Writes UTF-8 (or ASCII) text: file names, d88info's report. Standard
// output is buffered (line by line on a terminal) and written out before
// anything goes to standard error, so that `>log 2>&1` keeps the order of
// events, and at the end (finish).
void write(Stream stream, const char* utf8);

// Writes a fixed message: its `utf8` form to a stream that reads UTF-8,
// its `legacy` bytes exactly to any other.
void write(Stream stream, Text text);

// printf-style UTF-8 text. On a Windows console the result is cut at
// kPrintLimit bytes, and converted to Shift_JIS for a stream that does not
// read UTF-8 at kLogLineLimit; elsewhere it is written whole. Returns the
// length of the formatted text, as printf does (for lining up columns), or
// -1.
int print(Stream stream, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;

inline constexpr int kPrintLimit = 8192;

// Room for the longest line converted for a log: an image's path as long as
// a command line passes one (128 KiB on Linux; 32767 UTF-16 units on
// Windows), with the dumps a note names.
inline constexpr int kLogLineLimit = 192 * 1024;

// The first failure of a write to standard output so far (none: a default
// Error); once failed, it stays failed. Until standard output has been
// flushed with something in it, this flushes it, so that an output that
// takes nothing (a full disk, a closed pipe) is known before the work that
// the program announced there; after that it writes nothing, and a later
// failure shows at the next flush: before a message to standard error, or
// at the end.
[[nodiscard]] platform::Error outputError();

// What the console the program runs in tells of how it was started. A
// program started from Explorer on Windows gets a console window of its
// own, which closes as soon as it ends; one started from a shell shares
// the shell's. (POSIX systems have no such consoles: all is zero.)
struct ConsoleFacts {
  int processes = 0;    // attached to the console, this program among them; 0: none
  bool window = false;  // the console has a window (it has none when started hidden)
  bool input = false;   // standard input is the console
  bool output = false;  // standard output is the console
};

ConsoleFacts consoleFacts();

// Flushes standard output, then waits until the user presses Enter (or
// standard input ends).
void waitForEnter();

// Flushes both streams. Returns the first failure of a write to either
// since the program started.
[[nodiscard]] platform::Error finish();

}  // namespace console
