// Which format an image is of, by its first bytes, and the room in which
// one of another format than D88 is decoded into a D88 disk.
#include "image_formats.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

namespace d88 {

namespace {

constexpr std::string_view kImdSignature = "IMD ";
constexpr std::string_view kTd0Plain = "TD";
constexpr std::string_view kTd0Compressed = "td";
constexpr std::size_t kTd0HeaderSize = 12;
constexpr std::size_t kTd0CrcOffset = 10;
constexpr std::string_view kHfeSignature = "HXCPICFE";
constexpr std::string_view kHfe3Signature = "HXCHFEV3";
constexpr std::string_view kHxcMfmSignature{"HXCMFM\0", 7};
constexpr std::string_view kScpSignature = "SCP";

bool startsWith(std::span<const std::uint8_t> bytes, std::string_view text) {
  return bytes.size() >= text.size() && std::memcmp(bytes.data(), text.data(), text.size()) == 0;
}

bool endsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// Room for the image's bytes, for a compressed Teledisk image made plain
// and for the D88 disk: in static storage, touched only by an image of
// another format. Larger images than this are no floppy disk's; what lies
// past the room counts as cut off.
constexpr std::size_t kRoom = std::size_t{4} << 20;
std::array<std::uint8_t, kRoom> imageRoom;
std::array<std::uint8_t, kRoom> plainRoom;
std::array<std::uint8_t, kRoom> diskRoom;
// The cells of one track of a bitstream image: more than a revolution of
// a 2HD disk's.
constexpr std::size_t kCellRoom = std::size_t{96} << 10;
std::array<std::uint8_t, kCellRoom> cellRoom;
std::array<std::uint8_t, kCellRoom> weakRoom;
std::uint64_t conversions = 0;

}  // namespace

const char* formatName(ImageFormat format) {
  switch (format) {
    case ImageFormat::raw2d:
      return "2d";
    case ImageFormat::imd:
      return "imd";
    case ImageFormat::td0:
      return "td0";
    case ImageFormat::hfe:
    case ImageFormat::hfe3:
      return "hfe";
    case ImageFormat::mfm:
      return "mfm";
    case ImageFormat::scp:
      return "scp";
    case ImageFormat::d88:
      break;
  }
  return "d88";
}

ImageFormat formatOf(const char* path, std::span<const std::uint8_t> first, std::int64_t fileSize) {
  // A D88 disk whose name starts as another format's header does is still
  // D88 when its size field gives the file's size, which the text or the
  // fields of those headers never do. (Asked only of such a file, so that a
  // fuzzer is not steered by it towards D88 images of their file's size.)
  auto sizedAsD88 = [&] {
    return first.size() >= kDiskSizeOffset + 4 && readLe32(first.data() + kDiskSizeOffset) == fileSize;
  };
  if (startsWith(first, kImdSignature)) {
    return sizedAsD88() ? ImageFormat::d88 : ImageFormat::imd;
  }
  if ((startsWith(first, kTd0Plain) || startsWith(first, kTd0Compressed)) && first.size() >= kTd0HeaderSize &&
      td0Crc(first.first(kTd0CrcOffset)) == readLe16(first.data() + kTd0CrcOffset)) {
    return sizedAsD88() ? ImageFormat::d88 : ImageFormat::td0;
  }
  if (startsWith(first, kHfeSignature)) {
    return sizedAsD88() ? ImageFormat::d88 : ImageFormat::hfe;
  }
  if (startsWith(first, kHfe3Signature)) {
    return sizedAsD88() ? ImageFormat::d88 : ImageFormat::hfe3;
  }
  if (startsWith(first, kHxcMfmSignature)) {
    return sizedAsD88() ? ImageFormat::d88 : ImageFormat::mfm;
  }
  if (startsWith(first, kScpSignature)) {
    return sizedAsD88() ? ImageFormat::d88 : ImageFormat::scp;
  }
  const std::string_view name = path != nullptr ? path : "";
  if (fileSize == kRaw2dSize && (endsWith(name, ".2d") || endsWith(name, ".2D"))) {
    return sizedAsD88() ? ImageFormat::d88 : ImageFormat::raw2d;
  }
  return ImageFormat::d88;
}

ConvertedImage convertImage(ImageFormat format, platform::ImageFile& file) {
  ConvertedImage converted;
  converted.generation = ++conversions;
  if (format == ImageFormat::scp) {
    // Read track by track: larger than the room, as SCP images are.
    const ScpDecoded decoded = decodeScp(file, {imageRoom, cellRoom, diskRoom});
    converted.disk = {diskRoom.data(), decoded.bytes};
    converted.revolutions = decoded.revolutions;
    converted.readError = decoded.readError;
    return converted;
  }
  const auto wanted = static_cast<std::size_t>(std::clamp<std::int64_t>(file.size(), 0, std::int64_t{kRoom}));
  const std::size_t got = file.readAt(0, imageRoom.data(), wanted, converted.readError);
  if (got < wanted && !converted.readError) {
    // Shorter than when it was opened: cut since.
    converted.readError = platform::readFault(platform::ReadFault::changed);
  }
  std::span<const std::uint8_t> image(imageRoom.data(), got);
  DiskBuilder disk(diskRoom);
  std::uint8_t media = 0;
  switch (format) {
    case ImageFormat::raw2d:
      media = decodeRaw2d(image, disk);
      break;
    case ImageFormat::imd:
      media = decodeImd(image, disk);
      break;
    case ImageFormat::td0:
      if (startsWith(image, kTd0Compressed)) {
        image = {plainRoom.data(), expandTd0(image, plainRoom)};
      }
      media = decodeTd0(image, disk);
      break;
    case ImageFormat::hfe:
    case ImageFormat::hfe3:
      // The room of a plain Teledisk image, free here, for cells a clock places.
      media = decodeHfe(image, {cellRoom, weakRoom, {plainRoom.data(), kCellRoom}}, disk);
      break;
    case ImageFormat::mfm:
      media = decodeHxcMfm(image, cellRoom, disk);
      break;
    case ImageFormat::d88:
    case ImageFormat::scp:
      return converted;
  }
  converted.disk = {diskRoom.data(), disk.finish(media)};
  return converted;
}

bool isCurrent(const ConvertedImage& converted) { return converted.generation == conversions; }

}  // namespace d88
