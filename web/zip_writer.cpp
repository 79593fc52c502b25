// The zip writer (zip_writer.h): APPNOTE's local file headers, central
// directory and its end record, with the CRC-32 that d88info's digests use.
#include "zip_writer.h"

#include <limits>

#include "digests.h"

namespace web {

namespace {

// The records' signatures, and what each entry says of itself.
constexpr std::uint32_t kLocalHeader = 0x04034B50;
constexpr std::uint32_t kCentralHeader = 0x02014B50;
constexpr std::uint32_t kEndOfCentral = 0x06054B50;
constexpr std::uint16_t kVersion = 20;          // 2.0: folders and stored entries
constexpr std::uint16_t kUtf8Names = 1u << 11;  // general purpose flag 11
constexpr std::uint16_t kStored = 0;
constexpr std::size_t kMaxEntries = 0xFFFF;

void put16(std::vector<std::uint8_t>& out, std::uint16_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8u));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  put16(out, static_cast<std::uint16_t>(value));
  put16(out, static_cast<std::uint16_t>(value >> 16u));
}

bool isAscii(std::string_view name) {
  for (const char c : name) {
    if (static_cast<unsigned char>(c) >= 0x80) {
      return false;
    }
  }
  return true;
}

// What the local and the central header both say of an entry, from its
// version needed on.
void putCommon(std::vector<std::uint8_t>& out, std::string_view name, std::uint32_t crc, std::uint32_t size,
               DosTime when) {
  put16(out, kVersion);
  put16(out, isAscii(name) ? 0 : kUtf8Names);
  put16(out, kStored);
  put16(out, when.time);
  put16(out, when.date);
  put32(out, crc);
  put32(out, size);  // compressed
  put32(out, size);
  put16(out, static_cast<std::uint16_t>(name.size()));
  put16(out, 0);  // no extra field
}

}  // namespace

bool ZipWriter::add(std::string_view name, std::span<const std::uint8_t> bytes, DosTime when) {
  constexpr std::size_t kMax32 = std::numeric_limits<std::uint32_t>::max();
  const std::size_t header = 30 + name.size();
  if (entries.size() >= kMaxEntries || name.size() > 0xFFFF || bytes.size() > kMax32 ||
      local.size() + header + bytes.size() > kMax32 / 2) {
    return false;
  }
  const Entry entry{
      static_cast<std::uint32_t>(local.size()), d88cut::crc32(bytes), static_cast<std::uint32_t>(bytes.size()),
      static_cast<std::uint16_t>(name.size()),  names.size(),         when};
  put32(local, kLocalHeader);
  putCommon(local, name, entry.crc, entry.size, when);
  local.insert(local.end(), name.begin(), name.end());
  local.insert(local.end(), bytes.begin(), bytes.end());
  names.insert(names.end(), name.begin(), name.end());
  entries.push_back(entry);
  return true;
}

std::vector<std::uint8_t> ZipWriter::finish() const {
  std::vector<std::uint8_t> out = local;
  const auto centralAt = static_cast<std::uint32_t>(out.size());
  for (const Entry& entry : entries) {
    const std::string_view name(names.data() + entry.nameAt, entry.nameLength);
    put32(out, kCentralHeader);
    put16(out, kVersion);  // made by: MS-DOS attributes, version 2.0
    putCommon(out, name, entry.crc, entry.size, entry.when);
    put16(out, 0);  // no comment
    put16(out, 0);  // disk 0
    put16(out, 0);  // internal attributes: binary
    put32(out, 0);  // external attributes: a plain file
    put32(out, entry.offset);
    out.insert(out.end(), name.begin(), name.end());
  }
  const auto centralSize = static_cast<std::uint32_t>(out.size() - centralAt);
  put32(out, kEndOfCentral);
  put16(out, 0);  // this disk
  put16(out, 0);  // the disk the directory starts on
  put16(out, static_cast<std::uint16_t>(entries.size()));
  put16(out, static_cast<std::uint16_t>(entries.size()));
  put32(out, centralSize);
  put32(out, centralAt);
  put16(out, 0);  // no comment
  return out;
}

}  // namespace web
