// Scratch directories and byte comparisons for the tests; running a
// program is in test_support_posix.cpp and test_support_windows.cpp.
#include "test_support.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <sstream>
#include <stdexcept>

namespace testing_support {

ScratchDir::ScratchDir() : ScratchDir(std::filesystem::temp_directory_path()) {}

// The new name is tried up to 100 times, with `root` left empty until one succeeds.
// create_directory returns false for a directory that already exists, so two tests never share
// one; other failures, such as a missing `base`, throw at once instead of being retried.
ScratchDir::ScratchDir(const std::filesystem::path& base) {
  std::random_device random;
  for (int attempt = 0; attempt < 100 && root.empty(); ++attempt) {
    const std::filesystem::path candidate = base / ("d88cut-test-" + std::to_string(random()));
    if (std::filesystem::create_directory(candidate)) {
      root = candidate;
    }
  }
  if (root.empty()) {
    throw std::runtime_error("cannot create a scratch directory");
  }
}

ScratchDir::~ScratchDir() {
  // Taking an error_code keeps filesystem errors from being thrown out of the destructor, so a
  // failed cleanup goes unreported.
  std::error_code ignored;
  // A test may have taken away write permission; give it back first.
  std::filesystem::permissions(root, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(root, ignored);
}

std::map<std::string, fixture::Bytes> directoryContents(const std::filesystem::path& dir) {
  std::map<std::string, fixture::Bytes> contents;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    // is_regular_file follows links, so a link to a file would pass without the second test.
    if (entry.is_regular_file() && !entry.is_symlink()) {
      contents[name] = fixture::readFile(entry.path());
    } else {
      // A file name cannot contain a slash, so this key never collides with a file's.
      contents[name + "/"] = {};
    }
  }
  return contents;
}

namespace {

std::string hexLine(const fixture::Bytes& bytes, std::size_t from) {
  std::ostringstream line;
  char cell[4];
  // A row starting at or past the end gives an empty string, as when the shorter side stops
  // exactly on a row boundary.
  for (std::size_t i = from; i < std::min(bytes.size(), from + 16); ++i) {
    std::snprintf(cell, sizeof cell, "%02x ", bytes[i]);
    line << cell;
  }
  return line.str();
}

}  // namespace

::testing::AssertionResult sameBytes(const fixture::Bytes& expected, const fixture::Bytes& actual) {
  // Given both ends, mismatch stops at the end of the shorter side, so when one is a prefix of the
  // other the difference is at the shorter one's length.
  const auto [e, a] = std::mismatch(expected.begin(), expected.end(), actual.begin(), actual.end());
  if (e == expected.end() && a == actual.end()) {
    return ::testing::AssertionSuccess();
  }
  const auto at = static_cast<std::size_t>(e - expected.begin());
  // Rounds down to a multiple of 16: a difference at offset 37 shows the row from 32, where it is
  // the sixth byte.
  const std::size_t row = at & ~std::size_t{15};
  return ::testing::AssertionFailure() << "sizes " << expected.size() << " (expected) and " << actual.size()
                                       << " (actual), first difference at offset " << at << "\n  expected " << row
                                       << ": " << hexLine(expected, row) << "\n  actual   " << row << ": "
                                       << hexLine(actual, row);
}

::testing::AssertionResult sameFiles(const std::map<std::string, fixture::Bytes>& expected,
                                     const std::map<std::string, fixture::Bytes>& actual) {
  // Maps iterate in key order, so equal sets of names give equal lists.
  auto names = [](const std::map<std::string, fixture::Bytes>& files) {
    std::string list;
    for (const auto& [name, bytes] : files) {
      list += " " + name;
    }
    return list;
  };
  if (names(expected) != names(actual)) {
    return ::testing::AssertionFailure() << "expected files:" << names(expected)
                                         << "\n  actual files:  " << names(actual);
  }
  for (const auto& [name, bytes] : expected) {
    if (auto same = sameBytes(bytes, actual.at(name)); !same) {
      return same << " in " << name;
    }
  }
  return ::testing::AssertionSuccess();
}

// The conversions of a printf format, each as its length and conversion
// characters ("d", "lld", "s"): what the arguments must be, in order.
std::vector<std::string> printfConversions(const char* format) {
  std::vector<std::string> found;
  for (const char* p = std::strchr(format, '%'); p != nullptr; p = std::strchr(p, '%')) {
    ++p;
    // Both characters of "%%" are passed, or the second would be taken for the start of a
    // conversion.
    if (*p == '%') {
      ++p;
      continue;
    }
    // Flags, width and precision are dropped: "%-5.2lld" yields "lld". The format must not end
    // before the conversion character, which the + 1 below counts unchecked.
    p += std::strspn(p, "-+ #0123456789.*");
    const std::size_t size = std::strspn(p, "hljztL") + 1;
    found.emplace_back(p, size);
    p += size;
  }
  return found;
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  // The search resumes after the inserted text, so a `to` that contains `from` ("a" to "aa") is
  // not replaced again. `from` must not be empty, since it would match at every position.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

}  // namespace testing_support
