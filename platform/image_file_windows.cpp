// ImageFile on Windows: the narrow fopen would pass the name through the
// ANSI code page, which turns a Japanese name on a Western system (and
// anything outside the BMP on every system) into '?', so the name goes from
// UTF-8 to UTF-16 and through _wfopen; _fseeki64 reaches past 2 GiB, where
// fseek's long stops. The file's kind and state come from its handle.
#include <io.h>
#include <windows.h>

#include <array>
#include <cerrno>
#include <cstdio>

#include "image_file.h"

namespace platform {

namespace {

std::FILE* fileOf(std::intptr_t handle) { return reinterpret_cast<std::FILE*>(handle); }

HANDLE systemHandleOf(std::FILE* file) { return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file))); }

std::int64_t joined(DWORD high, DWORD low) { return static_cast<std::int64_t>((std::uint64_t{high} << 32) | low); }

Error lastError() {
  const DWORD error = GetLastError();
  return windowsError(error != 0 ? error : ERROR_READ_FAULT);
}

Error stateOf(HANDLE file, FileState& state) {
  BY_HANDLE_FILE_INFORMATION information{};
  FILE_BASIC_INFO times{};
  if (GetFileInformationByHandle(file, &information) == 0 ||
      GetFileInformationByHandleEx(file, FileBasicInfo, &times, sizeof times) == 0) {
    return lastError();
  }
  state = {information.dwVolumeSerialNumber,
           static_cast<std::uint64_t>(joined(information.nFileIndexHigh, information.nFileIndexLow)),
           joined(information.nFileSizeHigh, information.nFileSizeLow), times.LastWriteTime.QuadPart,
           times.ChangeTime.QuadPart};
  return {};
}

// Why a file of this type cannot be an image; none for a file on a disk.
Error refusal(HANDLE file) {
  switch (GetFileType(file)) {
    case FILE_TYPE_DISK:
      return {};
    case FILE_TYPE_PIPE:
      // Every read seeks, so a pipe cannot serve: refused here, it does not
      // look like an empty image.
      return readFault(ReadFault::notSeekable);
    default:
      // NUL, CON, a serial port: their size is no image's.
      return readFault(ReadFault::notRegular);
  }
}

}  // namespace

Error ImageFile::open(const char* utf8Path) {
  close();
  // The longest path Windows accepts, in UTF-16 units, with its NUL.
  std::array<wchar_t, 32768> wide{};
  if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8Path, -1, wide.data(), static_cast<int>(wide.size())) ==
      0) {
    return cRuntimeError(GetLastError() == ERROR_INSUFFICIENT_BUFFER ? ENAMETOOLONG : EINVAL);
  }
  errno = 0;
  std::FILE* file = _wfopen(wide.data(), L"rb");
  if (file == nullptr) {
    return cRuntimeError(errno != 0 ? errno : ENOENT);
  }
  // The reader keeps its own window of the file: a stream buffer would
  // only copy every byte twice.
  std::setvbuf(file, nullptr, _IONBF, 0);
  Error error = refusal(systemHandleOf(file));
  if (!error) {
    error = stateOf(systemHandleOf(file), opened);
  }
  if (error) {
    std::fclose(file);
    opened = {};
    return error;
  }
  handle = reinterpret_cast<std::intptr_t>(file);
  return {};
}

void ImageFile::close() {
  if (handle != kNoHandle) {
    std::fclose(fileOf(handle));
    handle = kNoHandle;
  }
  opened = {};
  readSinceCheck = false;
}

std::size_t ImageFile::readFrom(std::int64_t offset, std::uint8_t* dest, std::size_t size, Error& error) {
  std::FILE* file = fileOf(handle);
  errno = 0;
  if (_fseeki64(file, offset, SEEK_SET) != 0) {
    error = lastCRuntimeError();
    return 0;
  }
  const std::size_t got = std::fread(dest, 1, size, file);
  if (std::ferror(file) != 0) {
    error = lastCRuntimeError();
    std::clearerr(file);
  }
  return got;
}

Error ImageFile::readState(FileState& state) const { return stateOf(systemHandleOf(fileOf(handle)), state); }

}  // namespace platform
