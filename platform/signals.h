// What the signals that end a program do to a file being written: each
// removes the temporary first (on Windows: Ctrl+C, Ctrl+Break and the
// console closing), and a write past the file-size limit is an error like
// a full disk.
#pragma once

namespace platform {

// Called once, before the program does anything else. Every signal whose
// default action ends the program and that a user, a limit or another
// program sends (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2,
// SIGALRM, SIGXCPU, SIGVTALRM, SIGPROF, SIGPIPE; on Windows Ctrl+C,
// Ctrl+Break and the console closing) removes the temporary file being
// written, if there is one, and then ends the program as it would have (on
// Windows with STATUS_CONTROL_C_EXIT, as the system ends a console program
// so); one that was ignored when the program started (as nohup does, or
// Ctrl+C in a new process group) stays ignored. SIGXFSZ is ignored, so
// that a write past the file-size limit (ulimit -f) fails with EFBIG
// instead of ending the program. No system call of the program's later
// work is added.
void handleSignals();

// The temporary file `path` is being written, until endTemporary: a signal
// that ends the program removes it first. `path` stays valid until then.
void beginTemporary(const char* path);

// Whether a signal is ending the program, so that the temporary is to be
// removed rather than moved into place. Only ever true on Windows, where
// the signal comes on a thread of its own and waits for the temporary to
// be done with; a POSIX signal handler removes it and never returns.
bool ending();

// The temporary is done with: moved into place or removed. Does not return
// when a signal is ending the program.
void endTemporary();

}  // namespace platform
