// What the halves of the page's platform share: its files in memory, the
// files open for reading and writing, and the console's text. Seen by the
// *_web.cpp files only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "web_system.h"

namespace platform::web {

struct Node {
  bool folder = false;
  Bytes bytes;
  std::uint64_t id = 0;
  std::int64_t version = 0;  // grows with each write, for the file's state
  bool written = false;      // moved into place by a run
};

// Every path as the store keys it: no "./" in front, no '/' at either end,
// "" for the current directory.
std::string normalPath(std::string_view path);

// The node of `path`; nullptr when there is none.
Node* find(const std::string& path);
Node* findById(std::uint64_t id);

// A new node under `path` (its folder must exist, as a system's would).
Node& put(const std::string& path, bool folder);
void unlink(const std::string& path);
// Moves `from` over `to`; the moved file counts as written by the run.
void rename(const std::string& from, const std::string& to);

// The entries of the folder `path`: names and whether each is a folder.
struct Entry {
  std::string name;
  bool folder = false;
};
std::vector<Entry> entriesIn(const std::string& path);

// What a file open for reading or writing is: its node, 0 once closed.
std::vector<std::uint64_t>& opened();

void keepPrinted(console::Stream stream, const char* utf8);
Language pageLanguage();

}  // namespace platform::web
