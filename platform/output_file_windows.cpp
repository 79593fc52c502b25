// Writing output files on Windows: rename does not replace an existing file
// there, and the C runtime ignores fopen's "x", so the temporary is made
// with CreateFileW(CREATE_NEW) and moved over the old file with MoveFileExW,
// which replaces it in one step or leaves it as it was. (ReplaceFileW is not
// used: some of its failures leave the old file gone.) For a durable file,
// FlushFileBuffers writes its bytes to the device, and MOVEFILE_WRITE_THROUGH
// returns once the move is there too: Windows has no flush of a folder.
#define _CRT_RAND_S
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <cwchar>

#include "output_file.h"
#include "output_file_native.h"
#include "paths_windows.h"

namespace platform {

namespace {

Error lastError() {
  const DWORD error = GetLastError();
  return windowsError(error != 0 ? error : ERROR_WRITE_FAULT);
}

bool isSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// Windows makes a folder named with trailing spaces or dots ("outs ")
// without them ("outs"), yet looks for a file in it ("outs \MA100") under
// the name as given, which names nothing: each component of a path a file
// is written by loses them too, so that the folder made is the one written
// in. A component of dots and spaces alone (".", "..") stays, and so does
// every component of a path Windows takes as it is ("\\?\").
bool widenAsMade(const char* utf8, WidePath& wide) {
  if (!widen(utf8, wide)) {
    return false;
  }
  if (std::wcsncmp(wide.data(), L"\\\\?\\", 4) == 0) {
    return true;
  }
  wchar_t* out = wide.data();
  const wchar_t* in = wide.data();
  while (*in != L'\0') {
    const wchar_t* start = in;
    while (*in != L'\0' && !isSeparator(*in)) {
      ++in;
    }
    const wchar_t* end = in;
    while (end != start && (end[-1] == L' ' || end[-1] == L'.')) {
      --end;
    }
    // Never past what is read: `out` is at or before `start`.
    out = std::copy(start, end != start ? end : in, out);
    if (*in != L'\0') {
      *out++ = *in++;
    }
  }
  *out = L'\0';
  return lengthen(wide);
}

HANDLE handleOf(native::WriteHandle file) { return reinterpret_cast<HANDLE>(file); }

bool idOf(HANDLE file, FileId& id) {
  BY_HANDLE_FILE_INFORMATION information{};
  if (GetFileInformationByHandle(file, &information) == 0) {
    return false;
  }
  id = {information.dwVolumeSerialNumber,
        static_cast<std::uint64_t>(information.nFileIndexHigh) << 32 | information.nFileIndexLow};
  return true;
}

// Opened for no access, which any file allows, even one held open without
// sharing, and with backup semantics, which a folder needs.
Error identifyWide(const wchar_t* path, FileId& id) {
  HANDLE file = CreateFileW(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                            FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return lastError();
  }
  const bool identified = idOf(file, id);
  const Error error = identified ? Error{} : lastError();
  CloseHandle(file);
  return error;
}

bool heldBy(const wchar_t* target, SourceFiles* sources) {
  FileId there;
  return sources != nullptr && !identifyWide(target, there) && sources->holds(there);
}

// Whether `target` may be replaced, asked the way Windows itself decides,
// since wine (above all as root) moves the new file over a read-only one
// and over one that another process holds open without sharing: a
// read-only file is refused with ERROR_ACCESS_DENIED, and one that cannot
// be opened for deletion (held without FILE_SHARE_DELETE, a directory)
// with the reason the open gives. A file that `sources` holds is refused
// with ReadFault::readByTheRun, first: the image being read is one that
// cannot be opened for deletion.
Error replaceable(const wchar_t* target, SourceFiles* sources) {
  HANDLE file = CreateFileW(target, DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    FileId there;
    const bool identified = idOf(file, there);
    CloseHandle(file);
    if (identified && sources != nullptr && sources->holds(there)) {
      return readFault(ReadFault::readByTheRun);
    }
  } else if (const Error error = lastError();
             error != windowsError(ERROR_FILE_NOT_FOUND) && error != windowsError(ERROR_PATH_NOT_FOUND)) {
    return heldBy(target, sources) ? readFault(ReadFault::readByTheRun) : error;
  }
  const DWORD attributes = GetFileAttributesW(target);
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    return windowsError(ERROR_ACCESS_DENIED);
  }
  return {};
}

}  // namespace

std::uint64_t systemRandomSeed() {
  unsigned int high = 0;
  unsigned int low = 0;
  if (rand_s(&high) != 0 || rand_s(&low) != 0) {
    high = static_cast<unsigned int>(GetCurrentProcessId());
    low = static_cast<unsigned int>(GetTickCount64());
  }
  return (static_cast<std::uint64_t>(high) << 32) | low;
}

namespace native {

Error createNew(const char* path, WriteHandle& file) {
  static WidePath wide{};
  if (!widenAsMade(path, wide)) {
    return windowsError(ERROR_INVALID_NAME);
  }
  HANDLE created = CreateFileW(wide.data(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (created == INVALID_HANDLE_VALUE) {
    return lastError();
  }
  file = reinterpret_cast<WriteHandle>(created);
  return {};
}

bool alreadyExists(Error error) {
  return error == windowsError(ERROR_FILE_EXISTS) || error == windowsError(ERROR_ALREADY_EXISTS);
}

Error writeAll(WriteHandle file, std::span<const std::uint8_t> data) {
  const std::uint8_t* next = data.data();
  std::size_t left = data.size();
  while (left > 0) {
    const DWORD piece = left > 0x40000000U ? 0x40000000U : static_cast<DWORD>(left);
    DWORD written = 0;
    if (WriteFile(handleOf(file), next, piece, &written, nullptr) == 0 || written == 0) {
      return lastError();
    }
    next += written;
    left -= written;
  }
  return {};
}

Error flush(WriteHandle file) { return FlushFileBuffers(handleOf(file)) == 0 ? lastError() : Error{}; }

Error close(WriteHandle file) { return CloseHandle(handleOf(file)) == 0 ? lastError() : Error{}; }

Error replace(const char* from, const char* to, bool sync, SourceFiles* sources) {
  static WidePath wideFrom{};
  static WidePath wideTo{};
  if (!widenAsMade(from, wideFrom) || !widenAsMade(to, wideTo)) {
    return windowsError(ERROR_INVALID_NAME);
  }
  if (const Error refused = replaceable(wideTo.data(), sources)) {
    return refused;
  }
  const DWORD flags = MOVEFILE_REPLACE_EXISTING | (sync ? MOVEFILE_WRITE_THROUGH : 0);
  return MoveFileExW(wideFrom.data(), wideTo.data(), flags) == 0 ? lastError() : Error{};
}

Error identify(const char* path, FileId& id) {
  static WidePath wide{};
  if (!widePath(path, wide)) {
    return windowsError(ERROR_INVALID_NAME);
  }
  return identifyWide(wide.data(), id);
}

// Each durable move was written through when it was made.
Error flushFolder(const char* /*path*/) { return {}; }

void remove(const char* path) {
  static WidePath wide{};
  if (widenAsMade(path, wide)) {
    DeleteFileW(wide.data());
  }
}

Error makeFolder(const char* path) {
  static WidePath wide{};
  if (!widenAsMade(path, wide)) {
    return windowsError(ERROR_INVALID_NAME);
  }
  if (CreateDirectoryW(wide.data(), nullptr) != 0) {
    return {};
  }
  const Error error = lastError();
  if (error != windowsError(ERROR_ALREADY_EXISTS)) {
    return error;
  }
  // A file in the way would show only as a path not found at the first file.
  const DWORD attributes = GetFileAttributesW(wide.data());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0
             ? windowsError(ERROR_DIRECTORY)
             : Error{};
}

bool isFolderFailure(Error error) {
  for (const DWORD code :
       {ERROR_PATH_NOT_FOUND, ERROR_ACCESS_DENIED, ERROR_WRITE_PROTECT, ERROR_NOT_READY, ERROR_INVALID_DRIVE,
        ERROR_BAD_NETPATH, ERROR_BAD_NET_NAME, ERROR_INVALID_NAME, ERROR_DIRECTORY, ERROR_FILENAME_EXCED_RANGE}) {
    if (error == windowsError(code)) {
      return true;
    }
  }
  return false;
}

Error pathTooLong() { return windowsError(ERROR_FILENAME_EXCED_RANGE); }

}  // namespace native

}  // namespace platform
