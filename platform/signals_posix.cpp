// Signals on POSIX systems: the handler removes the temporary being
// written with unlink, which is safe in a signal handler, and then raises
// the signal again under its default action.
#include <signal.h>
#include <unistd.h>

#include <atomic>

#include "signals.h"

namespace platform {

namespace {

// Read by the handler, which may interrupt any step of a write.
const char* volatile temporary = nullptr;

// Every signal a user, a limit or another program sends whose default
// action ends the program: the terminal's keys and its hanging up, kill's
// default and the user's own, the timers, the CPU limit, a pipe whose
// reader is gone. (SIGXFSZ is ignored instead: see handleSignals.)
constexpr int kEndingSignals[] = {SIGINT,  SIGTERM, SIGHUP,    SIGQUIT, SIGUSR1, SIGUSR2,
                                  SIGALRM, SIGXCPU, SIGVTALRM, SIGPROF, SIGPIPE};

extern "C" void onEndingSignal(int signal) {
  if (const char* path = temporary) {
    unlink(path);
  }
  // The signal is blocked until this handler returns; it is then taken
  // again under its default action and ends the program with its status.
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

}  // namespace

void handleSignals() {
  ::signal(SIGXFSZ, SIG_IGN);
  struct sigaction action {};
  action.sa_handler = onEndingSignal;
  sigemptyset(&action.sa_mask);
  for (const int signal : kEndingSignals) {
    sigaddset(&action.sa_mask, signal);
  }
  for (const int signal : kEndingSignals) {
    struct sigaction previous {};
    if (sigaction(signal, &action, &previous) == 0 && previous.sa_handler == SIG_IGN) {
      sigaction(signal, &previous, nullptr);
    }
  }
}

void beginTemporary(const char* path) {
  temporary = path;
  std::atomic_signal_fence(std::memory_order_seq_cst);
}

bool ending() { return false; }

void endTemporary() {
  std::atomic_signal_fence(std::memory_order_seq_cst);
  temporary = nullptr;
}

}  // namespace platform
