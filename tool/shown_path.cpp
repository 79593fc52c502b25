// Names as both programs show them.
#include "shown_path.h"

#include <algorithm>
#include <string_view>

namespace d88cut {

namespace {

// The bytes of the UTF-8 sequence of one printable character at the start
// of `bytes`; 0 for a control character, a byte no character starts with,
// and a sequence that is cut short, overlong, a surrogate or past U+10FFFF.
std::size_t printableUtf8Size(std::span<const std::uint8_t> bytes) {
  const std::uint8_t lead = bytes[0];
  if (lead < 0x80) {
    return lead >= 0x20 && lead != 0x7F ? 1 : 0;
  }
  struct Form {
    std::uint8_t mask;
    std::uint8_t value;
    std::size_t size;
    std::uint32_t least;
  };
  constexpr Form kForms[] = {{0xE0, 0xC0, 2, 0x80}, {0xF0, 0xE0, 3, 0x800}, {0xF8, 0xF0, 4, 0x10000}};
  for (const Form& form : kForms) {
    if ((lead & form.mask) != form.value) {
      continue;
    }
    if (bytes.size() < form.size) {
      return 0;
    }
    std::uint32_t code = lead & static_cast<std::uint8_t>(~form.mask);
    for (const std::uint8_t trail : bytes.subspan(1, form.size - 1)) {
      if ((trail & 0xC0) != 0x80) {
        return 0;
      }
      code = (code << 6) | (trail & 0x3FU);
    }
    const bool control = code < 0xA0;  // the C1 controls, U+0080-U+009F
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    return code < form.least || code > 0x10FFFF || control || surrogate ? 0 : form.size;
  }
  return 0;
}

// Whether `bytes` are all printable UTF-8, shown as they are.
bool plain(std::span<const std::uint8_t> bytes) {
  for (std::size_t i = 0, size = 0; i < bytes.size(); i += size) {
    size = printableUtf8Size(bytes.subspan(i));
    if (size == 0) {
      return false;
    }
  }
  return true;
}

std::span<const std::uint8_t> bytesOf(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

void TextBuilder::add(std::span<const char> bytes) {
  full = full || used + bytes.size() >= text.size();
  if (!full) {
    std::copy(bytes.begin(), bytes.end(), text.begin() + static_cast<std::ptrdiff_t>(used));
    used += bytes.size();
    text[used] = '\0';
  }
}

void TextBuilder::addEscaped(std::uint8_t byte) {
  constexpr char kHex[] = "0123456789ABCDEF";
  const std::array<char, 4> escape = {'\\', 'x', kHex[byte >> 4], kHex[byte & 0xF]};
  add(escape);
}

void TextBuilder::addShownPath(const char* path) {
  const std::string_view name(path);
  const std::span<const std::uint8_t> bytes = bytesOf(name);
  const bool escaping = !plain(bytes);
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t size = printableUtf8Size(bytes.subspan(i));
    if (size == 0) {
      addEscaped(bytes[i]);
      ++i;
      continue;
    }
    if (escaping && bytes[i] == '\\') {
      add(std::string_view("\\"));
    }
    add(std::span<const char>(name.data() + i, size));
    i += size;
  }
}

const char* showPath(const char* path, std::span<char> room) {
  if (plain(bytesOf(path))) {
    return path;
  }
  TextBuilder shown(room);
  shown.addShownPath(path);
  return room.data();
}

}  // namespace d88cut
