// The entries of folders as the system lists them: each one's path, name
// and kind, kept in fixed room, in the order the system shows names in.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "system_error.h"

namespace platform {

// What an entry of a folder names, a link followed to what it leads to.
enum class EntryKind : std::uint8_t {
  regular,  // a file
  folder,
  other,  // a pipe, a device, a socket, a link that leads nowhere
};

struct FolderEntry {
  // The folder's path as it was given, a separator where it needs one
  // (separatorAfter), and the name: a path that opens the entry.
  const char* path;
  const char* name;  // the end of `path`
  EntryKind kind;
};

// The entries of every folder a program lists, kept for as long as it
// runs, so that a path it hands out stays valid: in fixed room for
// kMaxEntries entries and kPathRoom bytes of their paths, in all. Large:
// a program keeps one in static storage, where the room it does not use
// costs nothing.
class FolderListing {
 public:
  static constexpr std::size_t kMaxEntries = 4096;
  static constexpr std::size_t kPathRoom = std::size_t{4} << 20;

  enum class Outcome : std::uint8_t {
    listed,
    failed,  // the system could not list the folder: see the error
    full,    // the folder holds more than the room left takes
  };

  // Lists the entries of `utf8Folder` (UTF-8 on every system), "." and
  // ".." aside, after those listed before, and hands them out in
  // `entries`, sorted by name as the system shows names: in the byte
  // order of their UTF-8 on POSIX systems; on Windows as Explorer does,
  // whatever the case of a letter, and a run of digits by its value
  // ("disk9" before "disk10"). A folder that fails or does not fit keeps
  // nothing and hands out none.
  Outcome list(const char* utf8Folder, std::span<const FolderEntry>& entries, Error& error);

  // Forgets every entry listed, whose paths are then no longer valid.
  void clear() {
    entryCount = 0;
    pathBytes = 0;
  }

 private:
  // Takes one entry of the folder being listed, its path put together
  // from the folder, the separator and its name; false when it does not fit.
  bool add(std::string_view folder, std::string_view separator, std::string_view name, EntryKind kind);

  // All of it zeros until used: a listing in static storage is then
  // initialised when the program is built, not when it starts.
  std::array<FolderEntry, kMaxEntries> room{};
  std::array<char, kPathRoom> paths{};
  std::size_t entryCount = 0;
  std::size_t pathBytes = 0;
};

}  // namespace platform
