// Standard output and standard error as results: a write that failed (a
// full disk, a closed pipe) is reported, never passed off as success.
#pragma once

namespace d88cut {

// Flushes standard output; the errno of the first write to it that
// failed, or 0. Once failed, it stays failed.
int outputError();

// The exit status once both streams are flushed: `status`, or 1 after
// "PROGRAM: write error: REASON" on standard error when either failed.
int finishOutput(const char* program, int status);

}  // namespace d88cut
