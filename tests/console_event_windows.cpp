// Sends a console event to a program mid-run, for the tests on Windows and
// under wine: starts PROGRAM ARGS... on this program's console, waits until
// a file matching PATTERN exists, sends EVENT, and exits with the program's
// status (or with kNoMatch when it ended before any file matched).
//   console_event EVENT PATTERN PROGRAM ARGS...
// EVENT: c, Ctrl+C to every program of the console, as the key sends it;
// ignored-c, the same to a program started with Ctrl+C ignored; break,
// Ctrl+Break; close, the console closing. Wine sends no Ctrl+Break and no
// console of a test has a window to close: these come as Windows itself
// brings every console event to a program, on a thread of the program's
// started at kernel32's CtrlRoutine with the event.
#include <windows.h>

#include <cwchar>
#include <string>

#include "windows_quoting.h"

namespace {

constexpr int kNoMatch = 125;

// This program outlives the events it sends to its whole console.
BOOL WINAPI outlive(DWORD /*event*/) { return TRUE; }

bool matches(const wchar_t* pattern) {
  WIN32_FIND_DATAW found{};
  HANDLE find = FindFirstFileW(pattern, &found);
  if (find == INVALID_HANDLE_VALUE) {
    return false;
  }
  FindClose(find);
  return true;
}

bool send(const std::wstring& event, HANDLE program) {
  if (event == L"c" || event == L"ignored-c") {
    return GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0) != 0;
  }
  const DWORD code = event == L"break" ? CTRL_BREAK_EVENT : CTRL_CLOSE_EVENT;
  if (code == CTRL_BREAK_EVENT && GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, 0) != 0) {
    return true;
  }
  auto* const routine = reinterpret_cast<LPTHREAD_START_ROUTINE>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "CtrlRoutine")));
  HANDLE thread = routine != nullptr
                      ? CreateRemoteThread(program, nullptr, 0, routine,
                                           reinterpret_cast<void*>(static_cast<ULONG_PTR>(code)), 0, nullptr)
                      : nullptr;
  if (thread == nullptr) {
    return false;
  }
  CloseHandle(thread);
  return true;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 4) {
    std::fputws(L"usage: console_event c|ignored-c|break|close PATTERN PROGRAM ARGS...\n", stderr);
    return 2;
  }
  const std::wstring event = argv[1];
  std::wstring commandLine = testing_support::quotedArgument(argv[3]);
  for (int i = 4; i < argc; ++i) {
    commandLine += L" " + testing_support::quotedArgument(argv[i]);
  }
  // Ctrl+C ignored is handed on to the program started (and only Ctrl+C:
  // the ignoring is of that event alone).
  SetConsoleCtrlHandler(nullptr, event == L"ignored-c" ? TRUE : FALSE);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION program{};
  if (CreateProcessW(argv[3], commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &program) ==
      0) {
    std::fwprintf(stderr, L"console_event: cannot start %ls (%lu)\n", argv[3], GetLastError());
    return 2;
  }
  SetConsoleCtrlHandler(nullptr, FALSE);
  SetConsoleCtrlHandler(outlive, TRUE);
  int status = kNoMatch;
  while (WaitForSingleObject(program.hProcess, 0) == WAIT_TIMEOUT) {
    if (matches(argv[2])) {
      if (!send(event, program.hProcess)) {
        std::fwprintf(stderr, L"console_event: cannot send %ls (%lu)\n", event.c_str(), GetLastError());
        TerminateProcess(program.hProcess, 2);
      }
      WaitForSingleObject(program.hProcess, INFINITE);
      DWORD code = 0;
      GetExitCodeProcess(program.hProcess, &code);
      status = static_cast<int>(code);
      break;
    }
  }
  if (status == kNoMatch) {
    std::fputws(L"console_event: the program ended before any file matched\n", stderr);
  }
  CloseHandle(program.hThread);
  CloseHandle(program.hProcess);
  return status;
}
