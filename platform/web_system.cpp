// The page's files in memory and its console's text (web_system.h).
#include <algorithm>
#include <utility>

#include "web_system_state.h"

namespace platform::web {

namespace {

// Keys are in the form normalPath gives. The current directory has no entry here; find answers for
// "" itself. A node keeps its address while others come and go, so a pointer to it holds until it
// is erased.
std::map<std::string, Node> nodes;
// Not reset by clear, so an id is not handed out twice; the first is 1, which leaves 0 free to
// mean closed.
std::uint64_t lastId = 0;
std::vector<std::string> writtenOrder;
std::vector<std::uint64_t> openedFiles;
std::string printedOut;
std::string printedErr;
std::string printedBoth;
Language shownLanguage = Language::english;

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Recurses upwards until a path exists, then makes folders on the way back: for "a/b", first "a",
// then "a/b".
void makeFolders(const std::string& path) {
  if (path.empty() || find(path) != nullptr) {
    return;
  }
  makeFolders(folderOf(path));
  put(path, true);
}

}  // namespace

// Splits at '/' and drops empty and "." parts: "./a//b/" gives "a/b". A ".." stays as a name.
std::string normalPath(std::string_view path) {
  std::string normal;
  std::size_t at = 0;
  while (at < path.size()) {
    std::size_t end = path.find('/', at);
    end = end == std::string_view::npos ? path.size() : end;
    const std::string_view part = path.substr(at, end - at);
    if (!part.empty() && part != ".") {
      normal += normal.empty() ? "" : "/";
      normal += part;
    }
    at = end + 1;
  }
  return normal;
}

Node* find(const std::string& path) {
  if (path.empty()) {
    static Node current{true, {}, 0, 0, false};
    return &current;
  }
  const auto node = nodes.find(path);
  return node == nodes.end() ? nullptr : &node->second;
}

Node* findById(std::uint64_t id) {
  for (auto& [path, node] : nodes) {
    if (node.id == id) {
      return &node;
    }
  }
  return nullptr;
}

Node& put(const std::string& path, bool folder) {
  Node& node = nodes[path];
  // The fresh id cuts off a file still open on the old node: findById no longer finds that one.
  node = Node{folder, {}, ++lastId, 0, false};
  return node;
}

void unlink(const std::string& path) { nodes.erase(path); }

void rename(const std::string& from, const std::string& to) {
  // The node keeps its id, so findById still finds it under its new path.
  Node moved = std::move(nodes[from]);
  nodes.erase(from);
  moved.written = true;
  nodes[to] = std::move(moved);
  // A path moved to twice keeps its first place and is listed once.
  if (std::find(writtenOrder.begin(), writtenOrder.end(), to) == writtenOrder.end()) {
    writtenOrder.push_back(to);
  }
}

std::vector<Entry> entriesIn(const std::string& path) {
  std::vector<Entry> entries;
  for (const auto& [name, node] : nodes) {
    // Direct children only: for "a", "a/b" is taken, but "a/b/c" lies in "a/b".
    if (folderOf(name) == path) {
      entries.push_back({path.empty() ? name : name.substr(path.size() + 1), node.folder});
    }
  }
  return entries;
}

std::vector<std::uint64_t>& opened() { return openedFiles; }

void keepPrinted(console::Stream stream, const char* utf8) {
  (stream == console::Stream::out ? printedOut : printedErr) += utf8;
  printedBoth += stream == console::Stream::out ? '\x01' : '\x02';
  printedBoth += utf8;
}

Language pageLanguage() { return shownLanguage; }

void clear() {
  nodes.clear();
  openedFiles.clear();
  forgetRun();
}

void putFile(std::string_view path, Bytes bytes) {
  const std::string normal = normalPath(path);
  makeFolders(folderOf(normal));
  put(normal, false).bytes = std::move(bytes);
}

std::vector<Written> written() {
  std::vector<Written> files;
  for (const std::string& path : writtenOrder) {
    // A path stays in writtenOrder after its node is unlinked or replaced through put, which
    // resets the flag; such paths are skipped.
    if (const Node* node = find(path); node != nullptr && node->written) {
      files.push_back({path, &node->bytes});
    }
  }
  return files;
}

void forgetRun() {
  for (const std::string& path : writtenOrder) {
    unlink(path);
  }
  writtenOrder.clear();
  printedOut.clear();
  printedErr.clear();
  printedBoth.clear();
}

const std::string& printed(console::Stream stream) { return stream == console::Stream::out ? printedOut : printedErr; }

const std::string& printedInOrder() { return printedBoth; }

void setLanguage(Language language) { shownLanguage = language; }

}  // namespace platform::web
