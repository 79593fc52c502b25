// The listing of a real folder: each entry's path, name and kind, links
// followed, "." and ".." left out, and a folder that is none refused.
#include "folder_listing.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "d88_image_builder.h"
#include "test_support.h"

namespace {

// Large: in static storage, as the programs keep theirs.
platform::FolderListing listing;

struct Listed {
  std::string path;
  std::string name;
  platform::EntryKind kind;

  friend bool operator==(const Listed&, const Listed&) = default;
  friend std::ostream& operator<<(std::ostream& out, const Listed& entry) {
    return out << entry.path << " (" << entry.name << ", " << static_cast<int>(entry.kind) << ")";
  }
};

std::vector<Listed> list(const std::string& folder, platform::FolderListing::Outcome expected, platform::Error& error) {
  std::span<const platform::FolderEntry> entries;
  EXPECT_EQ(listing.list(folder.c_str(), entries, error), expected);
  std::vector<Listed> listed;
  for (const platform::FolderEntry& entry : entries) {
    listed.push_back({entry.path, entry.name, entry.kind});
  }
  return listed;
}

TEST(FolderListingTest, EachEntryIsListedWithWhatItNames) {
  listing.clear();
  testing_support::ScratchDir scratch;
  const std::filesystem::path folder = scratch / "f";
  std::filesystem::create_directories(folder / "sub");
  fixture::writeFile(folder / "file", {1, 2, 3});
  using Kind = platform::EntryKind;
  std::vector<Listed> expected = {{"file", "file", Kind::regular}, {"sub", "sub", Kind::folder}};
  if (!testing_support::onWindows()) {
    // A link counts as what it leads to; one that leads nowhere, and a
    // pipe, are neither a file nor a folder.
    std::filesystem::create_symlink("file", folder / "link to file");
    std::filesystem::create_directory_symlink("sub", folder / "link to sub");
    std::filesystem::create_symlink("missing", folder / "broken link");
    ASSERT_EQ(testing_support::run("/usr/bin/mkfifo", "mkfifo", {testing_support::utf8(folder / "pipe")}).exitCode, 0);
    expected = {{"broken link", "broken link", Kind::other},
                {"file", "file", Kind::regular},
                {"link to file", "link to file", Kind::regular},
                {"link to sub", "link to sub", Kind::folder},
                {"pipe", "pipe", Kind::other},
                {"sub", "sub", Kind::folder}};
  }
  const std::string path = testing_support::utf8(folder);
  const std::string separator = testing_support::onWindows() ? "\\" : "/";
  for (Listed& entry : expected) {
    entry.path = path + separator + entry.name;
  }
  platform::Error error;
  EXPECT_EQ(list(path, platform::FolderListing::Outcome::listed, error), expected);
  EXPECT_FALSE(error);
  // A separator given is not doubled.
  for (Listed& entry : expected) {
    entry.path = path + "/" + entry.name;
  }
  EXPECT_EQ(list(path + "/", platform::FolderListing::Outcome::listed, error), expected);

  // A file or nothing: the system's reason, in its own codes.
  const auto domain = testing_support::onWindows() ? platform::ErrorDomain::windows : platform::ErrorDomain::cRuntime;
  const std::pair<const char*, int> refused[] = {{"file", ENOTDIR}, {"missing", ENOENT}};
  for (const auto& [name, code] : refused) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(list(testing_support::utf8(folder / name), platform::FolderListing::Outcome::failed, error).empty());
    EXPECT_EQ(error.domain, domain);
    EXPECT_TRUE(testing_support::onWindows() || error.code == code) << error.code;
  }
}

}  // namespace
