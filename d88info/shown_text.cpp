// Disk names and paths as d88info shows them, and their width on a terminal.
#include "shown_text.h"

#include <cstdint>

#include "shift_jis.h"

namespace d88info {

namespace {

// Appends to a NUL-terminated text in a fixed array, up to the first piece
// that does not fit whole, so that no character or escape is ever split.
class TextBuilder {
 public:
  explicit TextBuilder(std::span<char> room) : text(room) { text[0] = '\0'; }
  void add(std::span<const char> bytes) {
    full = full || used + bytes.size() >= text.size();
    if (!full) {
      std::copy(bytes.begin(), bytes.end(), text.begin() + static_cast<std::ptrdiff_t>(used));
      used += bytes.size();
      text[used] = '\0';
    }
  }
  void addEscaped(std::uint8_t byte) {
    constexpr char kHex[] = "0123456789ABCDEF";
    const std::array<char, 4> escape = {'\\', 'x', kHex[byte >> 4], kHex[byte & 0xF]};
    add(escape);
  }

 private:
  std::span<char> text;
  std::size_t used = 0;
  bool full = false;
};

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

}  // namespace

std::array<char, kQuotedNameSize> quoteName(std::string_view name) {
  std::array<char, kQuotedNameSize> quoted{};
  TextBuilder text(quoted);
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(name.data()),
                                            std::min(name.size(), d88::kDiskNameLength));
  text.add(std::string_view("\""));
  std::size_t i = 0;
  while (i < bytes.size()) {
    const std::uint8_t byte = bytes[i];
    if (byte >= 0x20 && byte < 0x7F) {
      if (byte == '"' || byte == '\\') {
        text.add(std::string_view("\\"));
      }
      // Not name.substr: its throw would tie the program to the C++ runtime.
      text.add(std::span<const char>(name.data() + i, 1));
      ++i;
      continue;
    }
    const std::size_t length = platform::shiftJisCharacterSize(bytes.subspan(i));
    std::array<char, platform::kMaxUtf8CharSize> utf8{};
    const int utf8Length = length == 0 ? 0 : platform::shiftJisToUtf8(bytes.subspan(i, length), utf8);
    if (utf8Length > 0) {
      text.add(std::span<const char>(utf8.data(), static_cast<std::size_t>(utf8Length)));
      i += length;
      continue;
    }
    // A pair the code page lacks shows as both its bytes: its trail byte
    // may look like ASCII, but is none.
    for (const std::uint8_t undecoded : bytes.subspan(i, std::max<std::size_t>(length, 1))) {
      text.addEscaped(undecoded);
    }
    i += std::max<std::size_t>(length, 1);
  }
  text.add(std::string_view("\""));
  return quoted;
}

const char* showPath(const char* path, std::span<char> room) {
  const std::string_view text(path);
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  bool plain = true;
  for (std::size_t i = 0, size = 0; plain && i < bytes.size(); i += size) {
    size = printableUtf8Size(bytes.subspan(i));
    plain = size > 0;
  }
  if (plain) {
    return path;
  }
  TextBuilder shown(room);
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t size = printableUtf8Size(bytes.subspan(i));
    if (size == 0) {
      shown.addEscaped(bytes[i]);
      ++i;
      continue;
    }
    if (bytes[i] == '\\') {
      shown.add(std::string_view("\\"));
    }
    shown.add(std::span<const char>(text.data() + i, size));
    i += size;
  }
  return room.data();
}

int columnsOf(std::string_view text) {
  int columns = 0;
  for (const char c : text) {
    const auto byte = static_cast<std::uint8_t>(c);
    if ((byte & 0xC0) != 0x80) {  // a character's first byte
      columns += byte >= 0xE0 ? 2 : 1;
    }
  }
  return columns;
}

}  // namespace d88info
