// The other half of the check that no walk reads outside its disk: a copy
// of the image in which only the current disk's bytes are left as they were.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "d88_format.h"
#include "image_model.h"

namespace d88fuzz {

// The image with every byte outside the model's current disk changed, but
// the headers of the other disks kept, so that it holds the same disks.
inline void changeOutsideDisk(std::span<const std::uint8_t> image, const ImageModel& model,
                              std::vector<std::uint8_t>& copy) {
  copy.assign(image.begin(), image.end());
  std::vector<bool> kept(image.size(), false);
  auto keep = [&kept](std::int64_t from, std::int64_t to) {
    to = std::min(to, static_cast<std::int64_t>(kept.size()));
    std::fill(kept.begin() + from, kept.begin() + std::max(from, to), true);
  };
  keep(model.currentDiskOffset(), model.currentDiskEnd());
  for (int i = 0; i < model.diskCount(); ++i) {
    keep(model.diskOffset(i), model.diskOffset(i) + static_cast<std::int64_t>(d88::kDiskHeaderSize));
  }
  for (std::size_t i = 0; i < copy.size(); ++i) {
    if (!kept[i]) {
      copy[i] = static_cast<std::uint8_t>(~copy[i]);
    }
  }
}

}  // namespace d88fuzz
