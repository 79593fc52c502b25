// The images that a folder named as an image stands for, in both programs:
// its regular files that look like D88 images, in the order the system
// shows their names; none of its subfolders'.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "d88_reader.h"
#include "folder_listing.h"
#include "system_error.h"

namespace d88cut {

struct FolderImages {
  enum class Outcome : std::uint8_t {
    found,       // `images` holds them, perhaps none
    cannotList,  // the system could not list the folder: see `error`
    tooMany,     // the folders of the run hold more than they can be listed with
  };
  Outcome outcome = Outcome::found;
  platform::Error error;
  // Their paths, each the folder's path as it was named and a name.
  std::span<const char* const> images;
  // The entries that are none: folders, files that are plainly no D88
  // image, anything else.
  int passedOver = 0;
};

// The folders of a run and the images of each, kept for as long as the
// run, which names an image's path until its end. Large: a program keeps
// one in static storage, where the room it does not use costs nothing.
class ImageFolders {
 public:
  // The entries and the paths the folders of one run hold at most, in all;
  // as many folders.
  static constexpr std::size_t kMaxEntries = platform::FolderListing::kMaxEntries;
  static constexpr std::size_t kPathRoom = platform::FolderListing::kPathRoom;

  // The images of the folder `folder` names (a string that lives as long as
  // the run). The first time it is named, lists it and opens each of its
  // files with `reader` to look at it, leaving `reader` closed; when it is
  // named again, gives what was found then. A file that is too short for a
  // disk header, or whose first size field fits neither the file nor any
  // disk (d88::D88Verdict), is plainly no D88 image and is passed over, as
  // is a file named as one the plans write (DRIVER, MA100, ...);
  // any other is taken, a damaged image as any, and so is a file that
  // cannot be opened or read, for the program to say why.
  const FolderImages& find(const char* folder, d88::D88Reader& reader);

  // Forgets every folder found, whose images' paths are then no longer valid.
  void clear();

 private:
  struct Found {
    const char* folder = nullptr;
    FolderImages images;
  };

  platform::FolderListing listing;
  // All of it zeros until used (see FolderListing).
  std::array<const char*, kMaxEntries> imagePaths{};
  std::size_t imageCount = 0;
  std::array<Found, kMaxEntries> folders{};
  std::size_t folderCount = 0;
};

}  // namespace d88cut
