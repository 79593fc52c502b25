// Writing an output file so that it is never left half-written and a good
// file of the same name is replaced only by a complete one.
#pragma once

#include <cstdint>
#include <span>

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
  // (see signals.h). Returns the failure of the step that failed; the
  // temporary file is then removed and an existing `name` is left as it was.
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
