// The fake system's state and the tests' hold on it: the files by name,
// the faults and their turns, the log and the console's text.
#include "fake_system.h"

#include <algorithm>
#include <array>
#include <cerrno>

#include "fake_system_state.h"

namespace platform::fake {

namespace {

// Checked by called() against the turn counter of its call; where several match one turn, the one
// added first gives the error.
struct Fault {
  Call call;
  Error error;
  int nth;
  bool once;
};

// Counted from the last enumerator: a Call added after readFolder needs this line changed too, or
// its turn would index past the end of `turns`.
constexpr std::size_t kCalls = static_cast<std::size_t>(Call::readFolder) + 1;

// Names lead to ids and ids to nodes, so a path can be given a new file while a handle still holds
// the old node's id. A deque keeps references to its listings valid as more are pushed at the
// back.
struct State {
  std::map<std::string, std::uint64_t> names;
  std::map<std::uint64_t, Node> nodes;
  std::uint64_t lastId = 0;
  std::int64_t clock = 0;
  std::vector<Opened> readers;
  std::vector<Opened> writers;
  std::deque<std::vector<Entry>> listings;
  std::vector<ReadRule> readRules;
  std::vector<Fault> faults;
  std::array<int, kCalls> turns{};
  std::vector<Logged> log;
  std::array<std::string, 2> printed;
};

// Built at the first call, so code that runs during static initialisation can use it too.
State& state() {
  static State instance;
  return instance;
}

std::size_t slotOf(console::Stream stream) { return stream == console::Stream::out ? 0 : 1; }

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

// For example, ".\a\b\" becomes "./a/b/", then "a/b/", then "a/b". A "./" or ".." further inside
// the path is left as it is.
std::string normalPath(std::string_view path) {
  std::string normal(path);
  std::replace(normal.begin(), normal.end(), '\\', '/');
  while (normal.rfind("./", 0) == 0) {
    normal.erase(0, 2);
  }
  while (!normal.empty() && normal.back() == '/') {
    normal.pop_back();
  }
  return normal == "." ? std::string() : normal;
}

Node* find(const std::string& path) {
  if (path.empty()) {
    // The current directory has no entry in `names`, so this one node stands for it; being outside
    // State, it outlives reset().
    static Node here = [] {
      Node folder;
      folder.kind = Kind::folder;
      return folder;
    }();
    return &here;
  }
  const auto named = state().names.find(path);
  return named == state().names.end() ? nullptr : &state().nodes.at(named->second);
}

// Goes by id and not by path, which is what lets a handle outlast an unlink or a replacement.
Node* nodeOf(const Opened& opened) {
  const auto node = state().nodes.find(opened.node);
  return opened.open && node != state().nodes.end() ? &node->second : nullptr;
}

// Looks at the direct parent alone: "a/b/c" needs "a/b", while "a" has the parent "", which find()
// always knows.
Error folderRefusal(const std::string& path) {
  const Node* folder = find(folderOf(path));
  if (folder == nullptr) {
    return cRuntimeError(ENOENT);
  }
  return folder->kind == Kind::folder ? Error{} : cRuntimeError(ENOTDIR);
}

Node& put(const std::string& path, Kind kind, const Bytes& bytes) {
  State& s = state();
  // With a fresh id, a node that had this path before stays in `nodes` untouched.
  const std::uint64_t id = ++s.lastId;
  const std::int64_t now = tick();
  s.names[path] = id;
  Node& node = s.nodes[id];
  node.kind = kind;
  node.bytes = bytes;
  node.id = id;
  node.modified = now;
  node.changed = now;
  return node;
}

void unlink(const std::string& path) { state().names.erase(path); }

void rename(const std::string& from, const std::string& to) {
  State& s = state();
  const std::uint64_t id = s.names.at(from);
  // Erased before the new name is set: in the other order, renaming a file to its own name would
  // lose it. The at() above throws when `from` names nothing.
  s.names.erase(from);
  s.names[to] = id;
  s.nodes.at(id).changed = tick();
}

std::int64_t tick() { return ++state().clock; }

std::vector<Opened>& readers() { return state().readers; }
std::vector<Opened>& writers() { return state().writers; }
std::vector<ReadRule>& readRules() { return state().readRules; }
std::deque<std::vector<Entry>>& listings() { return state().listings; }

std::vector<Entry> entriesIn(const std::string& folder) {
  std::vector<Entry> entries;
  for (const auto& [path, id] : state().names) {
    // Direct children only: for "a", the path "a/b" is listed as "b", but "a/b/c" has the folder
    // "a/b" and is passed over.
    if (folderOf(path) == folder) {
      entries.push_back({folder.empty() ? path : path.substr(folder.size() + 1), state().nodes.at(id).kind});
    }
  }
  return entries;
}

Error called(Call call, const std::string& path, const std::string& target, std::int64_t offset, std::size_t size) {
  State& s = state();
  // The turn is counted and logged before faults are looked up, so a failing call shows in the log
  // too. With nth 2, turn 1 passes and turn 2 fails; turn 3 fails only if `once` is false.
  const int turn = ++s.turns[static_cast<std::size_t>(call)];
  Logged& entry = s.log.emplace_back();
  entry.call = call;
  entry.path = path;
  entry.target = target;
  entry.offset = offset;
  entry.size = size;
  for (const Fault& fault : s.faults) {
    if (fault.call == call && (turn == fault.nth || (!fault.once && turn > fault.nth))) {
      return fault.error;
    }
  }
  return {};
}

void keepPrinted(console::Stream stream, const char* utf8) { state().printed[slotOf(stream)] += utf8; }

// Turn counters and ids start over as well; Node pointers taken from `nodes` before this are no
// longer valid.
void reset() { state() = State{}; }

void putFile(const std::string& path, const Bytes& bytes) { put(normalPath(path), Kind::regular, bytes); }

void putFolder(const std::string& path) { put(normalPath(path), Kind::folder, {}); }

void putSpecial(const std::string& path, Kind kind) { put(normalPath(path), kind, {}); }

std::map<std::string, Bytes> filesIn(const std::string& folder) {
  const std::string normal = normalPath(folder);
  std::map<std::string, Bytes> files;
  for (const auto& [path, id] : state().names) {
    if (folderOf(path) != normal) {
      continue;
    }
    const Node& node = state().nodes.at(id);
    const std::string name = normal.empty() ? path : path.substr(normal.size() + 1);
    if (node.kind == Kind::regular) {
      files[name] = node.bytes;
    } else {
      files[name + "/"] = {};
    }
  }
  return files;
}

void failReads(const std::string& path, std::int64_t from, std::int64_t to, Error error) {
  // The values follow the order of ReadRule's members, so reordering those means changing the
  // three functions here.
  state().readRules.push_back({normalPath(path), from, to, ReadRule::Effect::fails, error, {}, false});
}

void changeAtRead(const std::string& path, std::int64_t from, std::int64_t to, const Bytes& bytes) {
  state().readRules.push_back({normalPath(path), from, to, ReadRule::Effect::changes, {}, bytes, false});
}

void loseStateAtRead(const std::string& path, std::int64_t from, std::int64_t to, Error error) {
  state().readRules.push_back({normalPath(path), from, to, ReadRule::Effect::losesState, error, {}, false});
}

// Turns count from the last reset, not from this call: after three opens, a fault for open with
// nth 1 and `once` true no longer fires, and the next open to fail needs nth 4.
void fail(Call call, Error error, int nth, bool once) { state().faults.push_back({call, error, nth, once}); }

const std::vector<Logged>& log() { return state().log; }

const std::string& printed(console::Stream stream) { return state().printed[slotOf(stream)]; }

}  // namespace platform::fake
