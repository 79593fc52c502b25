// Which files of a folder are its images, and the run's record of the
// folders it found.
#include "image_folders.h"

#include <string_view>

#include "d88_check.h"
#include "plan_tables.h"

namespace d88cut {

namespace {

// Whether `name` is one of the files the plans write: a folder the files
// were cut into holds them, and one of them, whose bytes may happen to look
// like a disk header, is none of its images.
bool isAFileOfTheSet(std::string_view name) {
  for (const DiskPart part : kPlannedParts) {
    for (const PlannedFile& file : planOf(part)) {
      if (name == file.name.data()) {
        return true;
      }
    }
  }
  return false;
}

// Whether the file `path` of a folder is one of its images: anything but a
// file that is plainly no D88 image.
bool isImage(const char* path, d88::D88Reader& reader) {
  if (!reader.open(path) || reader.headerFailure().disk == 0) {
    return true;
  }
  const d88::D88Verdict::Kind look = d88::checkLooksLikeD88(reader).kind;
  return look != d88::D88Verdict::Kind::tooShort && look != d88::D88Verdict::Kind::implausibleSize;
}

}  // namespace

const FolderImages& ImageFolders::find(const char* folder, d88::D88Reader& reader) {
  for (std::size_t i = 0; i < folderCount; ++i) {
    if (std::string_view(folders[i].folder) == folder) {
      return folders[i].images;
    }
  }
  static constexpr FolderImages kNoRoom = [] {
    FolderImages none;
    none.outcome = FolderImages::Outcome::tooMany;
    return none;
  }();
  if (folderCount == folders.size()) {
    return kNoRoom;
  }
  Found& found = folders[folderCount++];
  found = {folder, {}};
  FolderImages& result = found.images;
  std::span<const platform::FolderEntry> entries;
  switch (listing.list(folder, entries, result.error)) {
    case platform::FolderListing::Outcome::failed:
      result.outcome = FolderImages::Outcome::cannotList;
      return result;
    case platform::FolderListing::Outcome::full:
      result.outcome = FolderImages::Outcome::tooMany;
      return result;
    case platform::FolderListing::Outcome::listed:
      break;
  }
  // Every image is an entry listed, so the paths always have room.
  const std::size_t first = imageCount;
  for (const platform::FolderEntry& entry : entries) {
    if (entry.kind == platform::EntryKind::regular && imageCount < imagePaths.size() && !isAFileOfTheSet(entry.name) &&
        isImage(entry.path, reader)) {
      imagePaths[imageCount++] = entry.path;
    } else {
      ++result.passedOver;
    }
  }
  reader.open(nullptr);
  result.images = std::span<const char* const>(imagePaths).subspan(first, imageCount - first);
  return result;
}

void ImageFolders::clear() {
  listing.clear();
  imageCount = 0;
  folderCount = 0;
}

}  // namespace d88cut
