// ImageFile on Windows: the narrow fopen would pass the name through the
// ANSI code page, which turns a Japanese name on a Western system (and
// anything outside the BMP on every system) into '?', so the name goes from
// UTF-8 to UTF-16 and through _wfopen; _fseeki64 reaches past 2 GiB, where
// fseek's long stops. The file's kind and state come from its handle.
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>

#include "image_file_native.h"
#include "paths.h"
#include "paths_windows.h"

namespace platform::native {

namespace {

std::FILE* fileOf(ReadHandle file) { return reinterpret_cast<std::FILE*>(file); }

HANDLE systemHandleOf(ReadHandle file) { return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(fileOf(file)))); }

std::int64_t joined(DWORD high, DWORD low) { return static_cast<std::int64_t>((std::uint64_t{high} << 32) | low); }

Error lastError() {
  const DWORD error = GetLastError();
  return windowsError(error != 0 ? error : ERROR_READ_FAULT);
}

FileKind kindOf(DWORD type) {
  switch (type) {
    case FILE_TYPE_DISK:
      return FileKind::regular;
    case FILE_TYPE_PIPE:
      return FileKind::pipe;
    default:
      // NUL, CON, a serial port.
      return FileKind::device;
  }
}

}  // namespace

Error openForReading(const char* utf8Path, ReadHandle& file) {
  WidePath wide{};
  if (!widePath(utf8Path, wide)) {
    return cRuntimeError(GetLastError() == ERROR_INSUFFICIENT_BUFFER ? ENAMETOOLONG : EINVAL);
  }
  errno = 0;
  std::FILE* opened = _wfopen(wide.data(), L"rb");
  if (opened == nullptr) {
    return cRuntimeError(errno != 0 ? errno : ENOENT);
  }
  // The reader keeps its own window of the file: a stream buffer would
  // only copy every byte twice.
  std::setvbuf(opened, nullptr, _IONBF, 0);
  file = reinterpret_cast<ReadHandle>(opened);
  return {};
}

// _wfopen does not wait: a pipe without a server, or a busy one, fails at once.
Error readyForReading(ReadHandle /*file*/) { return {}; }

// _wfopen refuses every folder, with EACCES.
bool isFolder(const char* utf8Path) { return namesFolder(utf8Path); }

// The kind first: a pipe or a device has no state to ask for.
Error inspect(ReadHandle file, FileKind& kind, FileState& state) {
  kind = kindOf(GetFileType(systemHandleOf(file)));
  return kind == FileKind::regular ? stateOf(file, state) : Error{};
}

Error stateOf(ReadHandle file, FileState& state) {
  BY_HANDLE_FILE_INFORMATION information{};
  FILE_BASIC_INFO times{};
  if (GetFileInformationByHandle(systemHandleOf(file), &information) == 0 ||
      GetFileInformationByHandleEx(systemHandleOf(file), FileBasicInfo, &times, sizeof times) == 0) {
    return lastError();
  }
  state = {information.dwVolumeSerialNumber,
           static_cast<std::uint64_t>(joined(information.nFileIndexHigh, information.nFileIndexLow)),
           joined(information.nFileSizeHigh, information.nFileSizeLow), times.LastWriteTime.QuadPart,
           times.ChangeTime.QuadPart};
  return {};
}

std::size_t readAt(ReadHandle file, std::int64_t offset, std::uint8_t* dest, std::size_t size, Error& error) {
  std::FILE* stream = fileOf(file);
  errno = 0;
  if (_fseeki64(stream, offset, SEEK_SET) != 0) {
    error = lastCRuntimeError();
    return 0;
  }
  const std::size_t got = std::fread(dest, 1, size, stream);
  if (std::ferror(stream) != 0) {
    error = lastCRuntimeError();
    std::clearerr(stream);
  }
  return got;
}

void closeReading(ReadHandle file) { std::fclose(fileOf(file)); }

}  // namespace platform::native
