// Checks a sample's list of digests against a folder.
#include "sample_lists.h"

#include <algorithm>
#include <array>
#include <fstream>

#include "digests.h"
#include "test_support.h"

namespace sample_lists {

namespace {

// "HASH  NAME": 64 hex digits and two spaces before the name.
constexpr std::size_t kNameAt = 66;

struct Listed {
  std::string digest;
  std::string name;
};

// A line of 66 characters or fewer, such as a blank one, is skipped; a list that cannot be opened
// gives an empty vector.
std::vector<Listed> read(const std::filesystem::path& list) {
  std::vector<Listed> listed;
  std::ifstream in(list);
  for (std::string line; std::getline(in, line);) {
    if (line.size() > kNameAt) {
      // Characters 0 to 63 are the digest, 64 and 65 the separator, which is dropped; the name
      // runs from 66 to the line's end.
      listed.push_back({line.substr(0, kNameAt - 2), line.substr(kNameAt)});
    }
  }
  return listed;
}

}  // namespace

std::vector<std::string> names(const std::filesystem::path& list) {
  std::vector<std::string> found;
  for (const Listed& file : read(list)) {
    found.push_back(file.name);
  }
  // Sorted, so the list's own order does not matter; a name listed twice stays twice.
  std::sort(found.begin(), found.end());
  return found;
}

std::string mismatches(const std::filesystem::path& list, const std::filesystem::path& dir) {
  const std::string sha256sum = SHA256SUM_PATH;
  // cppcheck-suppress knownConditionTrueFalse
  if (!sha256sum.empty()) {
    testing_support::RunOptions options;
    // sha256sum looks up the listed names from its current directory, hence `dir`; a relative
    // `list` would be looked up from there too.
    options.workingDir = dir;
    // Without --strict, a malformed line would bring only a warning, not a failing status.
    const auto check = testing_support::run(sha256sum, "sha256sum", {"-c", "--strict", list.string()}, options);
    return check.exitCode == 0 ? "" : check.out + check.err;
  }
  const auto contents = testing_support::directoryContents(dir);
  std::string found;
  for (const Listed& file : read(list)) {
    const auto written = contents.find(file.name);
    if (written == contents.end()) {
      found += file.name + ": not written\n";
      continue;
    }
    d88cut::Sha256 hash;
    hash.add(written->second);
    std::array<char, d88cut::kSha256HexSize> hex{};
    // Compared as text, so the list's hex digits must be in the case toHex writes.
    if (file.digest != d88cut::toHex(hash.finish(), hex)) {
      found += file.name + ": other bytes\n";
    }
  }
  return found;
}

}  // namespace sample_lists
