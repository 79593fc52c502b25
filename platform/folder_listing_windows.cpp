// Folders on Windows: FindFirstFileW and FindNextFileW over the folder's
// UTF-16 name, each entry's name given on as UTF-8, and its kind from its
// attributes; names in the order Explorer shows them, as CompareStringEx
// gives it for the user's locale.
#include <windows.h>

#include <array>
#include <cstring>

#include "folder_listing_native.h"
#include "paths.h"
#include "paths_windows.h"

namespace platform::native {

namespace {

// The one folder open: what FindFirstFileW found comes before the first
// FindNextFileW.
struct OpenFolder {
  HANDLE find = INVALID_HANDLE_VALUE;
  WIN32_FIND_DATAW found{};
  bool foundPending = false;  // `found` not handed out yet
  // A name of up to MAX_PATH UTF-16 units, each at most 3 bytes of UTF-8.
  std::array<char, 3 * MAX_PATH + 1> name{};
};

OpenFolder openFolderState;

EntryKind kindOf(DWORD attributes) {
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return EntryKind::folder;
  }
  // A link to a file is a file, as opening its name would find.
  return (attributes & FILE_ATTRIBUTE_DEVICE) != 0 ? EntryKind::other : EntryKind::regular;
}

}  // namespace

Error openFolder(const char* utf8Folder, FolderHandle& folder) {
  // The longest path Windows accepts, in UTF-16 units, with its NUL; the
  // folder, a separator and "*", in UTF-8 first.
  static std::array<char, 3 * 32768> pattern{};
  static WidePath wide{};
  const std::size_t length = std::strlen(utf8Folder);
  const char* separator = separatorAfter(utf8Folder);
  if (length + std::strlen(separator) + 2 > pattern.size()) {
    return windowsError(ERROR_FILENAME_EXCED_RANGE);
  }
  char* end = std::copy(utf8Folder, utf8Folder + length, pattern.data());
  end = std::copy(separator, separator + std::strlen(separator), end);
  end[0] = '*';
  end[1] = '\0';
  if (!widePath(pattern.data(), wide)) {
    return windowsError(GetLastError() == ERROR_INSUFFICIENT_BUFFER ? ERROR_FILENAME_EXCED_RANGE : ERROR_INVALID_NAME);
  }
  OpenFolder& state = openFolderState;
  state.find = FindFirstFileW(wide.data(), &state.found);
  state.foundPending = state.find != INVALID_HANDLE_VALUE;
  // A folder with nothing in it, not even "." and "..", as a drive's root
  // may be, matches no name.
  if (!state.foundPending && GetLastError() != ERROR_FILE_NOT_FOUND) {
    return windowsError(GetLastError());
  }
  folder = &state;
  return {};
}

bool nextEntry(FolderHandle folder, std::string_view& name, EntryKind& kind, Error& error) {
  OpenFolder& state = *static_cast<OpenFolder*>(folder);
  if (!state.foundPending) {
    if (state.find == INVALID_HANDLE_VALUE) {
      return false;
    }
    if (FindNextFileW(state.find, &state.found) == 0) {
      const DWORD code = GetLastError();
      error = code == ERROR_NO_MORE_FILES ? Error{} : windowsError(code);
      return false;
    }
  }
  state.foundPending = false;
  // A name that is no UTF-16 text (a lone surrogate) has no UTF-8 name
  // that opens it: it is listed as what cannot be taken.
  kind = kindOf(state.found.dwFileAttributes);
  int bytes = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, state.found.cFileName, -1, state.name.data(),
                                  static_cast<int>(state.name.size()), nullptr, nullptr);
  if (bytes == 0) {
    kind = EntryKind::other;
    bytes = WideCharToMultiByte(CP_UTF8, 0, state.found.cFileName, -1, state.name.data(),
                                static_cast<int>(state.name.size()), nullptr, nullptr);
  }
  name = std::string_view(state.name.data(), bytes > 0 ? static_cast<std::size_t>(bytes) - 1 : 0);
  return true;
}

void closeFolder(FolderHandle folder) {
  OpenFolder& state = *static_cast<OpenFolder*>(folder);
  if (state.find != INVALID_HANDLE_VALUE) {
    FindClose(state.find);
  }
  state = {};
}

bool comesBefore(const char* name, const char* other) {
  std::array<wchar_t, MAX_PATH + 1> a{};
  std::array<wchar_t, MAX_PATH + 1> b{};
  const bool wide = MultiByteToWideChar(CP_UTF8, 0, name, -1, a.data(), static_cast<int>(a.size())) > 0 &&
                    MultiByteToWideChar(CP_UTF8, 0, other, -1, b.data(), static_cast<int>(b.size())) > 0;
  const int order = wide ? CompareStringEx(LOCALE_NAME_USER_DEFAULT, NORM_IGNORECASE | SORT_DIGITSASNUMBERS, a.data(),
                                           -1, b.data(), -1, nullptr, nullptr, 0)
                         : 0;
  // Names the locale takes as equal ("a" and "A", on a file system that
  // tells them apart) are put in the order of their bytes.
  return order == CSTR_LESS_THAN ||
         ((order == CSTR_EQUAL || order == 0) && std::string_view(name) < std::string_view(other));
}

}  // namespace platform::native
