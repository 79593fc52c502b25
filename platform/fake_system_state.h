// What the fake halves of the platform share of the fake system
// (fake_system.h): its files and the files open, its faults, its log.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "fake_system.h"

namespace platform::fake {

// A file of the fake file system, which outlives its name: a file open
// when it was removed or replaced is read on.
struct Node {
  Kind kind = Kind::regular;
  Bytes bytes;
  std::uint64_t id = 0;
  std::int64_t modified = 0;
  std::int64_t changed = 0;
  Error stateError;  // why its state can no longer be read
};

// A file open for reading or writing, under the path it was opened as.
struct Opened {
  std::uint64_t node = 0;
  std::string path;
  bool open = false;
};

// An entry of a folder: its name and the kind of what it names.
struct Entry {
  std::string name;
  Kind kind = Kind::regular;
};

// A byte range of a file that fails each read that touches it, or that
// changes the file, or makes its state unreadable, at the first.
struct ReadRule {
  enum class Effect : std::uint8_t { fails, changes, losesState };

  std::string path;
  std::int64_t from = 0;
  std::int64_t to = 0;
  Effect effect = Effect::fails;
  Error error;        // what a failing read or the lost state gives
  Bytes bytes;        // the file's bytes after a change
  bool done = false;  // the file changed, or lost its state
};

// `path` as the fake keeps it: '/' between folders, none at the end, no
// "./" in front, "" for the current directory.
std::string normalPath(std::string_view path);

// The file a normal path names; nullptr for none.
Node* find(const std::string& path);

// The file of an open handle; nullptr for none.
Node* nodeOf(const Opened& opened);

// Why nothing can be made under the normal `path`: its folder is missing
// (ENOENT) or no folder (ENOTDIR); none when it can.
Error folderRefusal(const std::string& path);

// Makes a new file under the normal `path`, in place of any there.
Node& put(const std::string& path, Kind kind, const Bytes& bytes);
void unlink(const std::string& path);
// The file under `from` is named `to` instead, in place of any there.
void rename(const std::string& from, const std::string& to);

// The next moment of the fake's clock, for a file's times.
std::int64_t tick();

// The files open for reading and for writing, each by its handle: its
// index.
std::vector<Opened>& readers();
std::vector<Opened>& writers();

std::vector<ReadRule>& readRules();

// What each folder opened for listing held when it was opened, its handle
// pointing to it: the entries not handed out yet, the next at the back.
std::deque<std::vector<Entry>>& listings();

// The entries of the folder under the normal path `folder`, in the byte
// order of their names.
std::vector<Entry> entriesIn(const std::string& folder);

// Logs the call (see Logged); returns the fault chosen for this turn of
// it, if any.
Error called(Call call, const std::string& path, const std::string& target = {}, std::int64_t offset = 0,
             std::size_t size = 0);

// Keeps what the console is given.
void keepPrinted(console::Stream stream, const char* utf8);

}  // namespace platform::fake
