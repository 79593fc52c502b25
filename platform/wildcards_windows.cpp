// Wildcards on Windows: FindFirstFileW and FindNextFileW over the pattern,
// each match's path the pattern's folder part and the name found, in UTF-8,
// kept in static room; the matches of a pattern sorted by their bytes.
#include <windows.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "paths.h"
#include "wildcards.h"

namespace platform {

namespace {

// All zeros until used: in static storage, initialised when the program is
// built, not when it starts.
std::array<char*, kMaxWildcardPaths> paths{};
std::array<char, kWildcardPathRoom> pathText{};
// The longest path Windows accepts, in UTF-16 units, with its NUL.
std::array<wchar_t, 32768> widePattern{};
// A name of up to MAX_PATH UTF-16 units, each at most 3 bytes of UTF-8.
std::array<char, 3 * MAX_PATH + 1> name{};

bool hasWildcards(std::string_view text) { return text.find_first_of("*?") != std::string_view::npos; }

bool isDotOrDotDot(const wchar_t* found) {
  return found[0] == L'.' && (found[1] == L'\0' || (found[1] == L'.' && found[2] == L'\0'));
}

bool sameLetter(wchar_t a, wchar_t b) { return a == b || CompareStringOrdinal(&a, 1, &b, 1, TRUE) == CSTR_EQUAL; }

bool isHighSurrogate(wchar_t c) { return c >= 0xD800 && c < 0xDC00; }

// Whether `name` itself matches `pattern` as a POSIX shell matches it, `*`
// any run of characters and `?` one, but a letter in either case, as
// Windows names are. FindFirstFileW also matches a name by its short 8.3
// form ("disk.d88x" is DISK~1.D88 to `*.d88`) and by the old rules of DOS
// (`*.*` matches a name without a dot): its matches are checked again.
bool matches(const wchar_t* pattern, const wchar_t* name) {
  const wchar_t* afterStar = nullptr;  // the pattern after its last `*` met
  const wchar_t* starTook = nullptr;   // the end of what that `*` takes
  while (*name != L'\0') {
    if (*pattern == L'*') {
      afterStar = ++pattern;
      starTook = name;
    } else if (*pattern == L'?' || (*pattern != L'\0' && sameLetter(*pattern, *name))) {
      name += *pattern == L'?' && isHighSurrogate(name[0]) && name[1] != L'\0' ? 2 : 1;
      ++pattern;
    } else if (afterStar != nullptr) {
      pattern = afterStar;
      name = ++starTook;
    } else {
      return false;
    }
  }
  while (*pattern == L'*') {
    ++pattern;
  }
  return *pattern == L'\0';
}

// The paths the room holds, and the bytes of their text.
struct Taken {
  std::size_t count = 0;
  std::size_t bytes = 0;
};

// Takes the paths `pattern` matches after those taken; false when they do
// not fit.
bool takeMatches(const char* pattern, std::string_view folder, Taken& taken) {
  if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, pattern, -1, widePattern.data(),
                          static_cast<int>(widePattern.size())) == 0) {
    return true;  // no path matches what is no UTF-16 text
  }
  // The last component, which holds the wildcards.
  const wchar_t* last =
      widePattern.data() + MultiByteToWideChar(CP_UTF8, 0, folder.data(), static_cast<int>(folder.size()), nullptr, 0);
  WIN32_FIND_DATAW found{};
  HANDLE find = FindFirstFileW(widePattern.data(), &found);
  if (find == INVALID_HANDLE_VALUE) {
    return true;
  }
  bool fits = true;
  do {
    if (isDotOrDotDot(found.cFileName) || !matches(last, found.cFileName)) {
      continue;
    }
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, found.cFileName, -1, name.data(), static_cast<int>(name.size()),
                                          nullptr, nullptr);
    if (bytes <= 0) {
      continue;
    }
    const std::size_t size = folder.size() + static_cast<std::size_t>(bytes);  // with the NUL
    fits = taken.count < paths.size() && size <= pathText.size() - taken.bytes;
    if (fits) {
      char* path = pathText.data() + taken.bytes;
      std::copy(name.data(), name.data() + bytes, std::copy(folder.begin(), folder.end(), path));
      paths[taken.count++] = path;
      taken.bytes += size;
    }
  } while (fits && FindNextFileW(find, &found) != 0);
  FindClose(find);
  return fits;
}

}  // namespace

bool expandWildcards(std::span<char*> images, std::span<char*>& expanded) {
  Taken taken;
  for (char* image : images) {
    const std::string_view argument(image);
    const std::string_view folder = argument.substr(0, folderPartLength(argument));
    const std::size_t first = taken.count;
    if (hasWildcards(argument.substr(folder.size())) && !hasWildcards(folder)) {
      if (!takeMatches(image, folder, taken)) {
        return false;
      }
      std::sort(paths.begin() + static_cast<std::ptrdiff_t>(first),
                paths.begin() + static_cast<std::ptrdiff_t>(taken.count),
                [](const char* a, const char* b) { return std::strcmp(a, b) < 0; });
    }
    if (taken.count == first) {
      if (taken.count == paths.size()) {
        return false;
      }
      paths[taken.count++] = image;
    }
  }
  expanded = std::span(paths).first(taken.count);
  return true;
}

}  // namespace platform
