// The lists of SHA-256 digests that come with the sample images, one
// "HASH  NAME" line a file as sha256sum writes them, checked against the
// files a cut wrote.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace sample_lists {

// The names `list` holds, sorted.
std::vector<std::string> names(const std::filesystem::path& list);

// Each file of `list` that `dir` lacks or holds with other bytes, a line
// each; empty when all match. Checked by sha256sum where the tests have it,
// and by the programs' own SHA-256 (held to sha256sum and to the FIPS
// examples by the digests' tests) where they do not, as on Windows.
std::string mismatches(const std::filesystem::path& list, const std::filesystem::path& dir);

}  // namespace sample_lists
