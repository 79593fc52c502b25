// saveBuffer on Windows: rename does not replace an existing file there,
// and the C runtime ignores fopen's "x", so the temporary is made with
// CreateFileW(CREATE_NEW) and moved over the old file with MoveFileExW,
// which replaces it in one step or leaves it as it was. (ReplaceFileW is
// not used: some of its failures leave the old file gone.)
#define _CRT_RAND_S
#include <windows.h>

#include <array>
#include <cstdio>
#include <cstdlib>

#include "output_file.h"

namespace d88cut {

namespace {

using WidePath = std::array<wchar_t, 64>;

int lastError() {
  const DWORD error = GetLastError();
  return error != 0 ? static_cast<int>(error) : static_cast<int>(ERROR_WRITE_FAULT);
}

// 48 bits from the system's random generator (rand_s, RtlGenRandom); should
// it fail, the process, the clock and a counter still differ between tries.
unsigned long long randomPart() {
  static unsigned long long counter = 0;
  unsigned int high = 0;
  unsigned int low = 0;
  if (rand_s(&high) != 0 || rand_s(&low) != 0) {
    high = static_cast<unsigned int>(GetCurrentProcessId());
    low = static_cast<unsigned int>(GetTickCount64()) ^ static_cast<unsigned int>(++counter * 0x9E3779B9U);
  }
  return ((static_cast<unsigned long long>(high) << 32) | low) & 0xFFFFFFFFFFFFULL;
}

// Plan names are ASCII, so the wide name is the same characters.
void widen(const char* from, WidePath& to) {
  std::size_t i = 0;
  for (; from[i] != '\0' && i + 1 < to.size(); ++i) {
    to[i] = static_cast<wchar_t>(static_cast<unsigned char>(from[i]));
  }
  to[i] = L'\0';
}

HANDLE createTemporary(const char* name, WidePath& path, int& error) {
  constexpr int kAttempts = 100;
  error = ERROR_FILE_EXISTS;
  for (int attempt = 0; attempt < kAttempts && (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS);
       ++attempt) {
    std::array<char, 64> narrow{};
    std::snprintf(narrow.data(), narrow.size(), ".%s.d88cut-%012llx", name, randomPart());
    widen(narrow.data(), path);
    HANDLE file = CreateFileW(path.data(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      error = 0;
      return file;
    }
    error = lastError();
  }
  return INVALID_HANDLE_VALUE;
}

// Whether `target` may be replaced, asked the way Windows itself decides,
// since wine (above all as root) moves the new file over a read-only one
// and over one that another process holds open without sharing: a
// read-only file is refused with ERROR_ACCESS_DENIED, and one that cannot
// be opened for deletion (held without FILE_SHARE_DELETE, a directory)
// with the reason the open gives. Returns 0 or that error.
int replaceable(const wchar_t* target) {
  const DWORD attributes = GetFileAttributesW(target);
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    return ERROR_ACCESS_DENIED;
  }
  HANDLE file = CreateFileW(target, DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    CloseHandle(file);
    return 0;
  }
  const int error = lastError();
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? 0 : error;
}

}  // namespace

int saveBuffer(const char* name, std::span<const std::uint8_t> data) {
  WidePath path{};
  int error = 0;
  HANDLE file = createTemporary(name, path, error);
  if (file == INVALID_HANDLE_VALUE) {
    return error;
  }
  const std::uint8_t* next = data.data();
  std::size_t left = data.size();
  while (left > 0 && error == 0) {
    const DWORD piece = left > 0x40000000U ? 0x40000000U : static_cast<DWORD>(left);
    DWORD written = 0;
    if (WriteFile(file, next, piece, &written, nullptr) == 0 || written == 0) {
      error = lastError();
    }
    next += written;
    left -= written;
  }
  if (CloseHandle(file) == 0 && error == 0) {
    error = lastError();
  }
  WidePath target{};
  widen(name, target);
  if (error == 0) {
    error = replaceable(target.data());
  }
  if (error == 0 && MoveFileExW(path.data(), target.data(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == 0) {
    error = lastError();
  }
  if (error != 0) {
    DeleteFileW(path.data());
  }
  return error;
}

const char* describeSaveError(int error, std::span<char> text) {
  std::array<wchar_t, 512> wide{};
  const DWORD units =
      FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, static_cast<DWORD>(error), 0,
                     wide.data(), static_cast<DWORD>(wide.size()), nullptr);
  int bytes = 0;
  if (units > 0) {
    bytes = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(units), text.data(),
                                static_cast<int>(text.size()) - 1, nullptr, nullptr);
  }
  if (bytes <= 0) {
    std::snprintf(text.data(), text.size(), "system error %d", error);
    return text.data();
  }
  // The system's messages end in a line break, which the message has already.
  while (bytes > 0 &&
         (text[static_cast<std::size_t>(bytes) - 1] == '\n' || text[static_cast<std::size_t>(bytes) - 1] == '\r' ||
          text[static_cast<std::size_t>(bytes) - 1] == ' ')) {
    --bytes;
  }
  text[static_cast<std::size_t>(bytes)] = '\0';
  return text.data();
}

}  // namespace d88cut
