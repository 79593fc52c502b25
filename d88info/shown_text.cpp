// Disk names and paths as d88info shows them, and their width on a terminal.
#include "shown_text.h"

#include <cstdint>

#include "shift_jis.h"
#include "shown_path.h"

namespace d88info {

using d88cut::TextBuilder;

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
