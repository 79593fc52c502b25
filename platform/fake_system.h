// The system the fake halves of the platform (*_fake.cpp) run on, which a
// test program links instead of the real ones: an in-memory file system
// whose reads and write steps fail, and whose files change, as a test
// chooses; a log of the calls made of it; a console that keeps its text.
// The same on every system, in one process, with nothing left behind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "console.h"
#include "system_error.h"

namespace platform::fake {

using Bytes = std::vector<std::uint8_t>;

// The calls the halves make of the system: of image_file_native.h, of
// output_file_native.h, then of folder_listing_native.h.
enum class Call : std::uint8_t {
  open,
  inspect,
  state,
  read,
  closeImage,
  create,
  write,
  flush,
  close,
  replace,
  flushFolder,
  remove,
  makeFolder,
  openFolder,
  readFolder,  // one entry read, or the end found
};

// One call, as the log keeps it: the path it names (for a file being
// written, the path it was created under; "" for the current directory),
// the target of a replace, and the bytes a read or a write asked for.
struct Logged {
  Call call = Call::open;
  std::string path;
  std::string target;
  std::int64_t offset = 0;
  std::size_t size = 0;
};

// What a path names: a regular file, a folder, or something else, which
// opens and is then found to be no regular file (and is listed as no file).
enum class Kind : std::uint8_t { regular, folder, pipe, device };

// No file but the current directory, no fault, an empty log and console.
// Paths take '/' and '\' alike; "" and "." are the current directory,
// always a folder. What the halves make needs its folder; what a test puts
// there does not.
void reset();

// A new regular file of `bytes` under `path`, in place of whatever was
// there (a file open before keeps reading the old one).
void putFile(const std::string& path, const Bytes& bytes);
void putFolder(const std::string& path);
void putSpecial(const std::string& path, Kind kind);

// What `folder` holds: each regular file by name with its bytes, anything
// else as "name/" with none (as testing_support::directoryContents lists).
std::map<std::string, Bytes> filesIn(const std::string& folder);

// Every read of `path` that touches bytes [from, to) fails with `error`.
void failReads(const std::string& path, std::int64_t from, std::int64_t to, Error error);

// The first read of `path` that touches bytes [from, to) finds it
// rewritten in place with `bytes` (fewer: cut short; more: grown), as a
// program that writes the file while it is read leaves it: the same file,
// its size and times changed. That read and every later one get the new
// bytes.
void changeAtRead(const std::string& path, std::int64_t from, std::int64_t to, const Bytes& bytes);

// From the first read of `path` that touches bytes [from, to) on, its
// state cannot be read: each look at it fails with `error`, as on a share
// whose server went away.
void loseStateAtRead(const std::string& path, std::int64_t from, std::int64_t to, Error error);

// The `nth` call of `call` (counted from 1 over every path) fails with
// `error`, and with `once` false every later one too: nothing is done
// (a close still closes). A read fails whatever it touches.
void fail(Call call, Error error, int nth = 1, bool once = true);

// Every call made since reset, in order.
const std::vector<Logged>& log();

// What the console was given for `stream` since reset, UTF-8: the fake
// console is one that shows UTF-8, as a terminal or a Windows console is.
const std::string& printed(console::Stream stream);

// What systemRandomSeed gives.
inline constexpr std::uint64_t kRandomSeed = 0x5EED;

}  // namespace platform::fake
