// Writing an output file so that it is never left half-written and a good
// file of the same name is replaced only by a complete one.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "folder_listing.h"
#include "system_error.h"

namespace platform {

// The random parts of a run's temporary file names: a sequence drawn from
// one seed, so that a run asks the system for randomness once. A test
// gives its own seed to know the names.
class TemporaryNames {
 public:
  explicit TemporaryNames(std::uint64_t seed) : state(seed) {}
  // The next random part, 48 bits.
  std::uint64_t next();

 private:
  std::uint64_t state;
};

// A seed from the system's random source; should it have none to give,
// the process and the clock still differ from run to run.
std::uint64_t systemRandomSeed();

// What tells one file from another: on POSIX systems its device and its
// number there, on Windows its volume's serial number and its file index.
struct FileId {
  std::uint64_t volume = 0;
  std::uint64_t file = 0;
  friend bool operator==(const FileId&, const FileId&) = default;
};

// The files a run reads, which none of the files it writes may replace: an
// output's name may be one of them (a copy of an image named after a file
// it holds), reach one through a link or, on Windows, name one in another
// case. Each is identified the first time a save finds a file already in
// its output's place, and only then: a run that writes new names asks the
// system nothing more. Large: a program keeps it in static storage.
class SourceFiles {
 public:
  // The files named by `paths`, whose strings live as long as the run, are
  // read by it; a path that names no file is none.
  void add(std::span<const char* const> paths);

  // Whether the file `id` is one of them.
  [[nodiscard]] bool holds(const FileId& id);

  // Forgets every file added.
  void clear() {
    listCount = 0;
    knownCount = 0;
  }

 private:
  // The run's arguments, and as many folders of images as a run lists.
  static constexpr std::size_t kMaxLists = FolderListing::kMaxEntries + 1;
  // The files identified once; any after them, every time they are asked.
  static constexpr std::size_t kKept = 4096;

  struct Known {
    FileId id;
    bool exists = false;
  };

  std::array<std::span<const char* const>, kMaxLists> lists{};
  std::size_t listCount = 0;
  std::array<Known, kKept> known{};
  std::size_t knownCount = 0;
};

// How a run writes its output files: the random parts of the temporaries'
// names, and whether each file is flushed to the device before it replaces
// the old one (and the folder once they are in place), so that the new
// files outlast a power loss. Without `sync`, as cp and tar do, the
// system writes them back when it will; a file that replaced another may
// then be lost, or on some file systems be empty, after a power loss.
struct OutputFiles {
  TemporaryNames names;
  bool sync = false;
  bool moved = false;  // a file was moved into place since the folder was last flushed
  // Files no output replaces; none when null.
  SourceFiles* sources = nullptr;
};

// The folder a run writes its files in: the current directory, or one the
// user names, made at the first file when it is missing (its parent must
// exist). A failure that keeps every file out of it (it cannot be made, it
// is no folder, it may not be written in, its file system is read-only) is
// the folder's, not a file's: found at the first file, it is kept, and
// every later save returns it at once, so that a run says it once.
class OutputFolder {
 public:
  OutputFolder() = default;
  OutputFolder(const char* utf8Path, bool makeWhenMissing) : folder(utf8Path), make(makeWhenMissing) {}

  // The folder as given, UTF-8; "" for the current directory.
  [[nodiscard]] const char* path() const { return folder; }

  // What keeps every file out of the folder; none while none is known.
  [[nodiscard]] Error failure() const { return folderFailure; }

  // Writes `data` as the file `name` in the folder: into a new temporary
  // file there first, `.NAME.d88cut-` and a random part from `output`,
  // created exclusively (so that neither a file nor a link left behind by
  // a killed run is ever reused or followed, and however many there are,
  // they cannot block the write), then, with output.sync flushed to the
  // device, moved over `name` once every byte is written and the file is
  // closed. A signal that ends the program meanwhile removes the temporary
  // (see signals.h). A file in `name`'s place that output.sources holds is
  // left as it is: the save fails with ReadFault::readByTheRun. Returns the
  // failure of the step that failed; the temporary file is then removed and
  // an existing `name` is left as it was.
  Error save(const char* name, std::span<const std::uint8_t> data, OutputFiles& output);

  // With output.sync, once a file was moved into place since the last call:
  // flushes the folder to the device, so that the new names in it outlast a
  // power loss. Returns the failure, if any.
  Error sync(OutputFiles& output) const;

 private:
  const char* folder = "";
  bool make = false;
  bool prepared = false;
  Error folderFailure;
};

}  // namespace platform
