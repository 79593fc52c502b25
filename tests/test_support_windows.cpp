// Running a program on Windows: CreateProcessW with a UTF-16 command line
// quoted as the C runtime splits it, and the output in temporary files.
#include <windows.h>

#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "test_support.h"
#include "windows_quoting.h"

namespace testing_support {

namespace {

std::wstring widen(const std::string& utf8) {
  if (utf8.empty()) {
    return {};
  }
  const int units = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(units), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), units);
  return wide;
}

std::string narrow(const wchar_t* wide, int units) {
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide, units, nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide, units, text.data(), bytes, nullptr, nullptr);
  return text;
}

HANDLE inheritable(const wchar_t* path, DWORD access, DWORD disposition, DWORD flags) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE handle = CreateFileW(path, access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherit,
                              disposition, flags, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    throw std::runtime_error("cannot open a file for a program's output");
  }
  return handle;
}

// A file for a program's output that is gone once the last handle closes.
HANDLE captureFile() {
  wchar_t directory[MAX_PATH + 1];
  wchar_t path[MAX_PATH + 1];
  if (GetTempPathW(MAX_PATH + 1, directory) == 0 || GetTempFileNameW(directory, L"d88", 0, path) == 0) {
    throw std::runtime_error("cannot name a capture file");
  }
  return inheritable(path, GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS,
                     FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE);
}

std::string readAll(HANDLE file) {
  std::string text;
  SetFilePointer(file, 0, nullptr, FILE_BEGIN);
  char chunk[4096];
  DWORD got = 0;
  while (ReadFile(file, chunk, sizeof chunk, &got, nullptr) != 0 && got > 0) {
    text.append(chunk, got);
  }
  return text;
}

// The text with \n line ends, when every line end in it is \r\n.
std::string withNewlines(const std::string& written) {
  std::string text;
  for (std::size_t i = 0; i < written.size(); ++i) {
    if (written[i] == '\r' && i + 1 < written.size() && written[i + 1] == '\n') {
      continue;
    }
    if (written[i] == '\r' || (written[i] == '\n' && (i == 0 || written[i - 1] != '\r'))) {
      return written;
    }
    text += written[i];
  }
  return text;
}

// The test's environment block with `settings` (NAME=value) put over it,
// less the locale's variables, as on POSIX systems (Windows programs do not
// read them, but wine's own start of a program may).
std::wstring environmentWith(const std::vector<std::string>& settings) {
  std::wstring block;
  wchar_t* strings = GetEnvironmentStringsW();
  for (const wchar_t* entry = strings; *entry != L'\0'; entry += wcslen(entry) + 1) {
    const std::wstring text = entry;
    const std::wstring name = text.substr(0, text.find(L'=', 1) + 1);
    bool overridden = name == L"LC_ALL=" || name == L"LC_CTYPE=" || name == L"LC_MESSAGES=" || name == L"LANG=" ||
                      name == L"LANGUAGE=";
    for (const std::string& setting : settings) {
      overridden = overridden || widen(setting).compare(0, name.size(), name) == 0;
    }
    if (!overridden) {
      block += text + L'\0';
    }
  }
  FreeEnvironmentStringsW(strings);
  for (const std::string& setting : settings) {
    block += widen(setting) + L'\0';
  }
  return block + L'\0';
}

// Wine signals a process's end before it lets go of the process's working
// directory, which cannot be removed until then: wait for that too.
void waitUntilReleased(const std::wstring& directory) {
  for (int attempt = 0; attempt < 2000; ++attempt) {
    HANDLE handle = CreateFileW(directory.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
      CloseHandle(handle);
      return;
    }
    if (GetLastError() != ERROR_SHARING_VIOLATION) {
      return;
    }
    Sleep(1);
  }
}

// The exit status of a started program, once it has ended; -1 when it had
// to be ended after `timeout` milliseconds.
int waitForExit(PROCESS_INFORMATION& process, DWORD timeout, const std::wstring& directory) {
  int exitCode = -1;
  if (WaitForSingleObject(process.hProcess, timeout) != WAIT_OBJECT_0) {
    TerminateProcess(process.hProcess, 1);
    WaitForSingleObject(process.hProcess, INFINITE);
  } else if (DWORD code = 0; GetExitCodeProcess(process.hProcess, &code) != 0) {
    exitCode = static_cast<int>(code);
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  waitUntilReleased(directory);
  return exitCode;
}

// A program in a console of its own without a window, whose standard
// streams are that console's.
RunResult runHidden(const std::wstring& application, std::wstring& commandLine, std::wstring& environment,
                    const std::wstring& directory) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  RunResult result;
  if (CreateProcessW(application.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                     CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW, environment.data(), directory.c_str(), &startup,
                     &process) != 0) {
    result.exitCode = waitForExit(process, 60000, directory);
  }
  return result;
}

}  // namespace

RunResult run(const std::string& program, const std::string& argv0, const std::vector<std::string>& args,
              const RunOptions& options) {
  if (options.fileSizeLimit || options.terminal || options.pipes || options.interruption) {
    throw std::runtime_error("resource limits, pseudo-terminals, pipes and signals are POSIX only");
  }
  std::wstring commandLine = quotedArgument(widen(argv0));
  for (const std::string& arg : args) {
    commandLine += L" " + quotedArgument(widen(arg));
  }
  std::wstring environment = environmentWith(options.environment);
  const std::wstring application = std::filesystem::absolute(std::filesystem::path(widen(program))).wstring();
  const std::wstring directory = std::filesystem::absolute(options.workingDir).wstring();
  if (options.hiddenConsole) {
    return runHidden(application, commandLine, environment, directory);
  }

  HANDLE input = inheritable(L"NUL", GENERIC_READ, OPEN_EXISTING, 0);
  HANDLE out = options.outputFile ? inheritable(options.outputFile->wstring().c_str(), GENERIC_WRITE, CREATE_ALWAYS,
                                                FILE_ATTRIBUTE_NORMAL)
                                  : captureFile();
  HANDLE err = options.mergeErrors ? out : captureFile();
  // Only these handles are inherited: the C runtime opens files
  // inheritable, and a file another test thread has open at that moment
  // would otherwise stay open in this program, where it cannot be removed.
  HANDLE inherited[] = {input, out, err};
  SIZE_T listSize = 0;
  InitializeProcThreadAttributeList(nullptr, 1, 0, &listSize);
  std::vector<unsigned char> list(listSize);
  auto* attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(list.data());
  if (InitializeProcThreadAttributeList(attributes, 1, 0, &listSize) == 0 ||
      UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited,
                                (err != out ? 3 : 2) * sizeof(HANDLE), nullptr, nullptr) == 0) {
    throw std::runtime_error("cannot list the handles a program inherits");
  }
  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof startup;
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdInput = input;
  startup.StartupInfo.hStdOutput = out;
  startup.StartupInfo.hStdError = err;
  startup.lpAttributeList = attributes;
  PROCESS_INFORMATION process{};
  RunResult result;
  // Wine, busy with many starts at once, now and then fails one with
  // ERROR_INTERNAL_ERROR; the next try starts it.
  BOOL started = FALSE;
  for (int attempt = 0; attempt < 5 && started == 0; ++attempt) {
    started = CreateProcessW(application.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                             CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW | EXTENDED_STARTUPINFO_PRESENT,
                             environment.data(), directory.c_str(), &startup.StartupInfo, &process);
    if (started == 0 && GetLastError() != ERROR_INTERNAL_ERROR) {
      break;
    }
  }
  DeleteProcThreadAttributeList(attributes);
  if (started != 0) {
    result.exitCode = waitForExit(process, INFINITE, directory);
  }
  result.out = options.outputFile ? "" : readAll(out);
  result.err = err != out ? readAll(err) : "";
  if (!options.keepLineEnds) {
    result.out = withNewlines(result.out);
    result.err = withNewlines(result.err);
  }
  CloseHandle(input);
  CloseHandle(out);
  if (err != out) {
    CloseHandle(err);
  }
  return result;
}

bool onWindows() { return true; }

std::optional<std::string> shiftJisToUtf8(const std::string& shiftJis) {
  if (shiftJis.empty()) {
    return std::string();
  }
  const int size = static_cast<int>(shiftJis.size());
  const int units = MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, shiftJis.data(), size, nullptr, 0);
  if (units <= 0) {
    return std::nullopt;
  }
  std::vector<wchar_t> wide(static_cast<std::size_t>(units));
  MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, shiftJis.data(), size, wide.data(), units);
  return narrow(wide.data(), units);
}

bool uiLanguageIsJapanese() { return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE; }

// The C runtime keeps a copy of the environment of its own, which getenv
// reads: _putenv sets both.
void setEnvironment(const std::string& name, const std::string& value) { _putenv((name + "=" + value).c_str()); }

std::string systemErrorText(int code) {
  wchar_t text[512];
  DWORD units = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                               static_cast<DWORD>(code), 0, text, 512, nullptr);
  while (units > 0 && (text[units - 1] == L'\n' || text[units - 1] == L'\r' || text[units - 1] == L' ')) {
    --units;
  }
  return narrow(text, static_cast<int>(units));
}

ExclusiveHold::ExclusiveHold(const std::filesystem::path& file) {
  HANDLE h =
      CreateFileW(file.wstring().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  handle = h != INVALID_HANDLE_VALUE ? h : nullptr;
}

ExclusiveHold::~ExclusiveHold() {
  if (handle != nullptr) {
    CloseHandle(handle);
  }
}

}  // namespace testing_support
