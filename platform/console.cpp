// The console layer's part that every system shares: writing through
// stdio, the one encoding of what does not read UTF-8, the order of the two
// streams and the record of each stream's first failure.
#include "console.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <span>

#include "console_native.h"
#include "shift_jis.h"

namespace console {

namespace {

// Standard output's buffer, the program's own: stdio would allocate one and
// ask the system how large to make it. It holds all that d88cut prints for
// 64 disks, so a file or a pipe gets that in one write.
constexpr std::size_t kOutputBufferSize = std::size_t{64} * 1024;
std::array<char, kOutputBufferSize> outputBuffer;
bool outputBuffered = false;
bool outputPending = false;  // written to stdio's buffer, not yet flushed
bool outputTested = false;   // a flush of written bytes has shown what the stream takes
std::array<platform::Error, 2> firstFailure{};

platform::Error& failureOf(Stream stream) { return firstFailure[stream == Stream::out ? 0 : 1]; }

void note(Stream stream, platform::Error error) {
  if (error && !failureOf(stream)) {
    failureOf(stream) = error;
  }
}

std::FILE* fileOf(Stream stream) { return stream == Stream::out ? stdout : stderr; }

void flush(Stream stream) {
  std::FILE* file = fileOf(stream);
  errno = 0;
  if (std::fflush(file) != 0 || std::ferror(file) != 0) {
    note(stream, platform::lastCRuntimeError());
  }
  if (stream == Stream::out) {
    outputTested = outputTested || outputPending;
    outputPending = false;
  }
}

// Standard output is buffered until the program ends or something goes to
// standard error, which is not buffered: whatever stdout holds goes first.
// A terminal still sees each line as it is printed.
void beforeWriting(Stream stream) {
  if (stream == Stream::err) {
    flush(Stream::out);
  } else {
    if (!outputBuffered) {
      outputBuffered = true;
      std::setvbuf(stdout, outputBuffer.data(), native::isInteractive(Stream::out) ? _IOLBF : _IOFBF,
                   outputBuffer.size());
    }
    outputPending = true;
  }
  errno = 0;
}

LegacyEncoding legacyEncoding = LegacyEncoding::utf8;

// A line on its way to Shift_JIS: formatted, then converted in place.
std::array<char, kLogLineLimit> logLine{};

bool isAscii(std::span<const char> text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Whether `stream` gets text in Shift_JIS.
bool takesShiftJis(Stream stream) { return legacyEncoding == LegacyEncoding::shiftJis && !native::readsUtf8(stream); }

// Whether `text` for `stream` is to be converted: ASCII reads the same in
// both encodings.
bool converts(Stream stream, std::span<const char> text) { return !isAscii(text) && takesShiftJis(stream); }

// Standard error stays unbuffered: some C libraries (Windows') give a
// stream its buffer at its first fwrite, and a line on standard error would
// then wait for the end of the run. Flushing an empty buffer costs nothing.
void put(Stream stream, std::span<const char> bytes) {
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), fileOf(stream)) != bytes.size()) {
    note(stream, platform::lastCRuntimeError());
  }
  if (stream == Stream::err) {
    flush(stream);
  }
}

// Writes `utf8` in Shift_JIS, through logLine in pieces that end on a
// whole UTF-8 character.
void putConverted(Stream stream, std::span<const char> utf8) {
  while (!utf8.empty()) {
    std::size_t piece = wholeCharacters(utf8, logLine.size());
    if (piece == 0) {  // no character ends in the room: bytes that start none, converted to '?' each
      piece = std::min(utf8.size(), logLine.size());
    }
    std::memcpy(logLine.data(), utf8.data(), piece);
    put(stream, std::span(logLine).first(platform::utf8ToShiftJis(std::span(logLine).first(piece), logLine)));
    utf8 = utf8.subspan(piece);
  }
}

}  // namespace

std::size_t wholeCharacters(std::span<const char> utf8, std::size_t room) {
  std::size_t piece = std::min(utf8.size(), room);
  while (piece < utf8.size() && piece > 0 && (static_cast<unsigned char>(utf8[piece]) & 0xC0) == 0x80) {
    --piece;
  }
  return piece;
}

void setLegacyEncoding(LegacyEncoding encoding) { legacyEncoding = encoding; }

void write(Stream stream, const char* utf8) {
  beforeWriting(stream);
  if (native::isConsole(stream)) {
    note(stream, native::writeConsole(stream, utf8));
  } else if (const std::span<const char> text(utf8, std::strlen(utf8)); converts(stream, text)) {
    putConverted(stream, text);
  } else if (std::fputs(utf8, fileOf(stream)) == EOF) {
    note(stream, platform::lastCRuntimeError());
  }
}

// The legacy bytes are in the legacy encoding already: written as they are.
void write(Stream stream, Text text) {
  if (native::readsUtf8(stream)) {
    write(stream, text.utf8);
    return;
  }
  beforeWriting(stream);
  if (std::fputs(text.legacy, fileOf(stream)) == EOF) {
    note(stream, platform::lastCRuntimeError());
  }
}

// printf-style, so that the compiler checks every format against its arguments.
int print(Stream stream, const char* format, ...) {  // NOLINT(cert-dcl50-cpp)
  beforeWriting(stream);
  std::va_list arguments;
  va_start(arguments, format);
  int length = -1;
  if (native::isConsole(stream)) {
    std::array<char, kPrintLimit> text{};
    length = std::vsnprintf(text.data(), text.size(), format, arguments);
    note(stream, native::writeConsole(stream, text.data()));
  } else if (takesShiftJis(stream)) {
    length = std::vsnprintf(logLine.data(), logLine.size(), format, arguments);
    if (length < 0) {
      note(stream, platform::lastCRuntimeError());
    } else {
      std::span<char> line = std::span(logLine).first(std::min(static_cast<std::size_t>(length), logLine.size() - 1));
      if (!isAscii(line)) {
        line = line.first(platform::utf8ToShiftJis(line, line));
      }
      put(stream, line);
    }
  } else {
    length = std::vfprintf(fileOf(stream), format, arguments);
    if (length < 0) {
      note(stream, platform::lastCRuntimeError());
    }
  }
  va_end(arguments);
  return length;
}

platform::Error outputError() {
  if (!outputTested) {
    flush(Stream::out);
  }
  return failureOf(Stream::out);
}

ConsoleFacts consoleFacts() { return native::facts(); }

void waitForEnter() {
  flush(Stream::out);
  native::readLine();
}

platform::Error finish() {
  flush(Stream::out);
  flush(Stream::err);
  return failureOf(Stream::out) ? failureOf(Stream::out) : failureOf(Stream::err);
}

}  // namespace console
