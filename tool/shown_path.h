// How both programs show a name that comes from the command line or the
// system (an image, a folder, an argument), so that no byte of it can act
// on the terminal or the log it is shown in.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace d88cut {

// Appends to a NUL-terminated text in a fixed array, up to the first piece
// that does not fit whole, so that no character or escape is ever split.
class TextBuilder {
 public:
  explicit TextBuilder(std::span<char> room) : text(room) { text[0] = '\0'; }
  void add(std::span<const char> bytes);
  // The byte as \xNN.
  void addEscaped(std::uint8_t byte);
  // `path` as showPath shows it.
  void addShownPath(const char* path);

 private:
  std::span<char> text;
  std::size_t used = 0;
  bool full = false;
};

// Room for any path a system opens (4096 bytes) shown with every byte
// escaped, and its NUL.
inline constexpr std::size_t kShownPathSize = 4096 * 4 + 1;

// A path as the programs show it: as it is when it is all printable UTF-8;
// otherwise with each control byte (C0, DEL, the C1 controls) and each
// byte that is not part of a UTF-8 character as \xNN, and each backslash
// as \\, so that no escape can be taken for part of the name. Returns
// `path`, or `room` holding the shown form, cut to fit.
const char* showPath(const char* path, std::span<char> room);

// A path as showPath shows it, for one message. Its room is written only
// for a name that needs escaping, so most names cost no clearing of 16 KiB
// and none of the stack's pages it would touch.
class ShownPath {
 public:
  // `room` is written by showPath when it needs it.
  // cppcheck-suppress uninitMemberVar
  explicit ShownPath(const char* path) : shown(showPath(path, room)) {}
  ShownPath(const ShownPath&) = delete;
  ShownPath& operator=(const ShownPath&) = delete;
  [[nodiscard]] const char* text() const { return shown; }

 private:
  std::array<char, kShownPathSize> room;  // NOLINT(cppcoreguidelines-pro-type-member-init): see above
  const char* shown;
};

}  // namespace d88cut
