// The formats of sector image the reader takes, told apart by their
// content (raw 2D images alone, which have no header, by name and size),
// and each decoded into the D88 disk the reader then serves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "disk_builder.h"
#include "image_file.h"
#include "system_error.h"

namespace d88 {

enum class ImageFormat : std::uint8_t {
  d88,    // D88: disks back to back, read as they are stored
  raw2d,  // the sectors of a 2D disk and nothing else, 327,680 bytes
  imd,    // ImageDisk
  td0,    // Teledisk, plain ("TD") or with advanced compression ("td")
  hfe,    // HFE: a floppy emulator's cells of each track
  hfe3,   // HFE version 3: the same, with opcodes among the cells
  mfm,    // HxC MFM: the cells of each track and side
  scp,    // SCP: the flux of each track, several revolutions of it
};

// The bytes of a raw 2D image: 80 tracks of 16 sectors of 256 bytes.
inline constexpr std::int64_t kRaw2dSize = std::int64_t{80} * 16 * 256;

// The format's short name, as d88info shows it: "d88", "2d", "imd", "td0",
// "hfe" (of both versions), "mfm", "scp".
const char* formatName(ImageFormat format);

// The format of the file `path` of `fileSize` bytes whose first bytes are
// `first` (as many as it holds, up to a D88 disk header's size). A file
// that is of no other format is taken as D88, whose verdict then tells.
ImageFormat formatOf(const char* path, std::span<const std::uint8_t> first, std::int64_t fileSize);

// An image of another format than D88, decoded: the D88 disk it gives
// (an SCP image one for each revolution, back to back), in room that the
// next conversion, by any reader, takes over.
struct ConvertedImage {
  std::span<const std::uint8_t> disk;
  int revolutions = 0;        // of an SCP image: the disks, one a revolution
  platform::Error readError;  // why the image's bytes from disk.size() on could not be read
  std::uint64_t generation = 0;
};

// Reads the whole of the open `file`, of `format` (not D88), and decodes it.
ConvertedImage convertImage(ImageFormat format, platform::ImageFile& file);

// Whether `converted` still holds its disk: no conversion came after it.
bool isCurrent(const ConvertedImage& converted);

// Each decoder reads the image's bytes (`image`, untrusted, possibly cut
// off anywhere) into `disk`, calling disk.damaged() where they are cut off
// or hold what no image of the format holds, and reading nothing after.
// Returns the D88 media type of the disk.
std::uint8_t decodeRaw2d(std::span<const std::uint8_t> image, DiskBuilder& disk);
std::uint8_t decodeImd(std::span<const std::uint8_t> image, DiskBuilder& disk);
std::uint8_t decodeTd0(std::span<const std::uint8_t> image, DiskBuilder& disk);
// The bitstream images gather each track's cells in `cells` first; an HFE
// image marks its weak cells in `weak` (as large), and has cells at a rate
// of their own placed by a clock in `clocked`.
struct BitstreamRooms {
  std::span<std::uint8_t> cells;
  std::span<std::uint8_t> weak;
  std::span<std::uint8_t> clocked;
};
std::uint8_t decodeHfe(std::span<const std::uint8_t> image, const BitstreamRooms& rooms, DiskBuilder& disk);
std::uint8_t decodeHxcMfm(std::span<const std::uint8_t> image, std::span<std::uint8_t> cells, DiskBuilder& disk);

// The revolutions of an SCP image read: those after them are left out,
// so that the disks fit the room.
inline constexpr int kMaxRevolutions = 5;

// An SCP image is read from the file track by track: its flux through
// `flux` (a track's revolutions at a time), the cells of a revolution
// through `cells`, its disks into `disks`, each revolution's in a slice of
// it, then moved together.
struct ScpRooms {
  std::span<std::uint8_t> flux;
  std::span<std::uint8_t> cells;
  std::span<std::uint8_t> disks;
};
struct ScpDecoded {
  std::size_t bytes = 0;  // of the disks, back to back
  int revolutions = 0;
  platform::Error readError;  // why the image could not be read to its end
};
ScpDecoded decodeScp(platform::ImageFile& file, const ScpRooms& rooms);

// The bytes of a Teledisk image with advanced compression, made plain:
// its header as stored, then what the rest expands to (the LZSS and
// adaptive Huffman coding of the LZHUF program), as far as `out` has room.
// Returns the bytes written.
std::size_t expandTd0(std::span<const std::uint8_t> image, std::span<std::uint8_t> out);

// The CRC-16 a Teledisk image checks its headers with (polynomial 0xA097,
// starting at 0, highest bit first), over `bytes` after `crc`.
std::uint16_t td0Crc(std::span<const std::uint8_t> bytes, std::uint16_t crc = 0);

}  // namespace d88
