// The JSON writer's grammar and escapes.
#include "json_writer.h"

#include <cinttypes>
#include <cstdio>

namespace d88info {

// For [1,2] the first value finds hasValues false and sets it, and the second finds it true and
// puts the comma. A value after its key only clears afterKey, since the key has dealt with the
// comma.
void JsonWriter::beforeValue() {
  if (afterKey) {
    afterKey = false;
    return;
  }
  if (depth > 0 && depth <= kDepth) {
    if (hasValues[depth - 1]) {
      put(',');
    }
    hasValues[depth - 1] = true;
  }
}

void JsonWriter::beginObject() {
  beforeValue();
  put('{');
  if (++depth <= kDepth) {
    hasValues[depth - 1] = false;
  }
}

void JsonWriter::endObject() {
  put('}');
  depth = depth > 0 ? depth - 1 : 0;
  if (depth == 0) {
    put('\n');
  }
}

void JsonWriter::beginArray() {
  beforeValue();
  put('[');
  if (++depth <= kDepth) {
    hasValues[depth - 1] = false;
  }
}

void JsonWriter::endArray() {
  put(']');
  depth = depth > 0 ? depth - 1 : 0;
}

void JsonWriter::key(std::string_view name) {
  beforeValue();
  quoted(name);
  put(':');
  afterKey = true;
}

void JsonWriter::string(std::string_view text) {
  beforeValue();
  quoted(text);
}

void JsonWriter::quoted(std::string_view text) {
  constexpr char kDigits[] = "0123456789abcdef";
  put('"');
  for (const char c : text) {
    // char may be signed; a UTF-8 byte such as 0xC3 would then be negative and pass for a control
    // byte.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      put('\\');
      put(c);
    } else if (byte < 0x20 || byte == 0x7F) {
      put("\\u00");
      put(kDigits[byte >> 4]);
      put(kDigits[byte & 0x0F]);
    } else {
      put(c);
    }
  }
  put('"');
}

void JsonWriter::number(std::int64_t value) {
  beforeValue();
  // The longest value, -9223372036854775808, takes 20 characters and the terminator.
  char digits[24];
  const int length = std::snprintf(digits, sizeof digits, "%" PRId64, value);
  put(std::string_view(digits, length > 0 ? static_cast<std::size_t>(length) : 0));
}

void JsonWriter::boolean(bool value) {
  beforeValue();
  put(value ? "true" : "false");
}

void JsonWriter::null() {
  beforeValue();
  put("null");
}

void JsonWriter::flush() {
  // put() flushes while one place is still free, so the terminator fits.
  buffer[used] = '\0';
  console::write(out, buffer.data());
  used = 0;
}

}  // namespace d88info
