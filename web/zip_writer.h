// A zip archive of the files a cut wrote, stored without compression: the
// files are a few kilobytes each, and every unzip reads stored entries.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace web {

// The MS-DOS date and time a zip entry carries (the zip format's own).
struct DosTime {
  std::uint16_t date = 0x21;  // 1980-01-01
  std::uint16_t time = 0;
};

class ZipWriter {
 public:
  // Adds the file `name` (UTF-8, '/' between folders) holding `bytes`.
  // False, and nothing added, when the archive would pass what a zip
  // without its 64-bit extension holds.
  bool add(std::string_view name, std::span<const std::uint8_t> bytes, DosTime when);

  // The archive: every entry added, then the central directory.
  [[nodiscard]] std::vector<std::uint8_t> finish() const;

 private:
  struct Entry {
    std::uint32_t offset = 0;  // of its local header
    std::uint32_t crc = 0;
    std::uint32_t size = 0;
    std::uint16_t nameLength = 0;
    std::size_t nameAt = 0;  // in `names`
    DosTime when;
  };
  std::vector<std::uint8_t> local;  // the local headers and the files' bytes
  std::vector<Entry> entries;
  std::vector<char> names;
};

}  // namespace web
