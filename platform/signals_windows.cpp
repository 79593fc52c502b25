// Console events on Windows: Ctrl+C, Ctrl+Break and the console closing
// come to a handler on a thread of its own, which waits while a temporary
// is being written; the writer sees the event, removes the temporary
// instead of moving it into place, and lets the handler end the program
// with STATUS_CONTROL_C_EXIT, the status of a program the console stopped.
#include <windows.h>

#include "signals.h"

namespace platform {

namespace {

// Held by the writer from the temporary's creation until it is moved into
// place or removed; taken by the handler for good.
SRWLOCK temporaryLock = SRWLOCK_INIT;
volatile LONG endingNow = 0;

BOOL WINAPI onConsoleEvent(DWORD /*event*/) {
  InterlockedExchange(&endingNow, 1);
  AcquireSRWLockExclusive(&temporaryLock);
  // Not left to the system's handler, which ends a program with status 0
  // under wine. TerminateProcess, not ExitProcess: the other thread may
  // hold a lock of the C runtime, whose exit would wait for it, and a
  // program a signal ends flushes nothing on POSIX systems either.
  TerminateProcess(GetCurrentProcess(), STATUS_CONTROL_C_EXIT);
  return TRUE;
}

}  // namespace

void handleSignals() { SetConsoleCtrlHandler(onConsoleEvent, TRUE); }

void beginTemporary(const char* /*path*/) { AcquireSRWLockExclusive(&temporaryLock); }

bool ending() { return InterlockedCompareExchange(&endingNow, 0, 0) != 0; }

void endTemporary() {
  ReleaseSRWLockExclusive(&temporaryLock);
  if (ending()) {
    // The handler's thread ends the program; nothing more is written.
    Sleep(INFINITE);
  }
}

}  // namespace platform
