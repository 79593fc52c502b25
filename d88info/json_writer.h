// d88info's own small JSON writer (RFC 8259): values into a fixed buffer,
// written to standard output as it fills, with the commas and the escapes
// the grammar wants, so that the report of any image is a valid document.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console.h"

namespace d88info {

class JsonWriter {
 public:
  constexpr explicit JsonWriter(console::Stream out) : out(out) {}
  JsonWriter(const JsonWriter&) = delete;
  JsonWriter& operator=(const JsonWriter&) = delete;

  void beginObject();
  // Ends the object open; the document's outermost one with a line end.
  void endObject();
  void beginArray();
  void endArray();
  // The name of the next member of the object open.
  void key(std::string_view name);
  // UTF-8 text as a string: " and \ escaped, every control byte (C0 and
  // DEL) as \u00XX, any other byte as it is.
  void string(std::string_view text);
  void number(std::int64_t value);
  void boolean(bool value);
  void null();
  // Writes out what the buffer holds.
  void flush();

  // A member: its name, then its value.
  void member(std::string_view name, std::string_view text) {
    key(name);
    string(text);
  }
  void member(std::string_view name, std::int64_t value) {
    key(name);
    number(value);
  }
  void memberBool(std::string_view name, bool value) {
    key(name);
    boolean(value);
  }

 private:
  // Before a value: the comma after the value before it in the same
  // array, unless it follows its key.
  void beforeValue();
  void quoted(std::string_view text);
  void put(char c) {
    if (used + 1 >= buffer.size()) {
      flush();
    }
    buffer[used++] = c;
  }
  void put(std::string_view text) {
    for (const char c : text) {
      put(c);
    }
  }

  static constexpr std::size_t kDepth = 32;  // far deeper than the report nests
  console::Stream out;
  std::array<char, 65536> buffer{};
  std::size_t used = 0;
  std::array<bool, kDepth> hasValues{};  // of each object or array open
  std::size_t depth = 0;
  bool afterKey = false;
};

}  // namespace d88info
