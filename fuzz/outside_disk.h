// The other half of the check that no walk reads outside its disk: a file
// holding the image with every byte outside one disk changed, but the
// headers of every disk kept, so that it holds the same disks.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "d88_format.h"
#include "image_model.h"
#include "memory_file.h"

namespace d88fuzz {

// Every byte of the image is inverted once, in a copy kept for the input;
// showing a disk then writes only that disk's bytes, and puts back those
// of the disk shown before, so that the cost of a check does not grow with
// the image for every disk it is made on. One serves input after input.
class OutsideDisk {
 public:
  // Takes the next input, which must outlive its use here; false when the
  // file could not be written.
  bool take(std::span<const std::uint8_t> input, const ImageModel& model) {
    image = input;
    // Resized, not made anew: an input's worth of memory is not set up
    // again for each input.
    changed.resize(image.size());
    // Word by word: the fuzzer counts every comparison of a loop, and this
    // one runs over every byte of every input.
    constexpr std::size_t kWord = sizeof(std::uint64_t);
    std::size_t i = 0;
    for (; i + kWord <= image.size(); i += kWord) {
      std::uint64_t word = 0;
      std::memcpy(&word, image.data() + i, kWord);
      word = ~word;
      std::memcpy(changed.data() + i, &word, kWord);
    }
    for (; i < image.size(); ++i) {
      changed[i] = static_cast<std::uint8_t>(~image[i]);
    }
    for (int disk = 0; disk < model.diskCount(); ++disk) {
      const auto from = static_cast<std::ptrdiff_t>(model.diskOffset(disk));
      std::copy_n(image.begin() + from, d88::kDiskHeaderSize, changed.begin() + from);
    }
    shownFrom = 0;
    shownTo = 0;
    written = file.hold(changed.data(), changed.size());
    return written;
  }

  // Makes the file hold the image with only the bytes in [from, to) left as
  // they are (besides the headers); false when that failed.
  bool show(std::int64_t from, std::int64_t to) {
    to = std::clamp<std::int64_t>(to, from, static_cast<std::int64_t>(image.size()));
    written = written && put(changed, shownFrom, shownTo) && put(image, from, to);
    shownFrom = from;
    shownTo = to;
    return written;
  }

  [[nodiscard]] const char* path() const { return file.path(); }

 private:
  bool put(std::span<const std::uint8_t> bytes, std::int64_t from, std::int64_t to) {
    return file.write(static_cast<std::size_t>(from), bytes.data() + from, static_cast<std::size_t>(to - from));
  }

  std::span<const std::uint8_t> image;
  std::vector<std::uint8_t> changed;
  MemoryFile file;
  bool written = false;
  std::int64_t shownFrom = 0;
  std::int64_t shownTo = 0;
};

}  // namespace d88fuzz
