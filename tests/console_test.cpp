// The console layer's account of failed output: a write that the system
// refuses, even one that fails only when the buffer is flushed at exit,
// comes back from finish() as its errno.
#include "console.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "test_support.h"

namespace {

// Runs `body` in a child process whose standard output is `device`, and
// exits with the errno console::finish() returns (0 for none).
[[noreturn]] void finishWithOutputTo(const char* device, void (*body)()) {
  if (std::freopen(device, "w", stdout) == nullptr) {
    std::_Exit(255);
  }
  body();
  std::_Exit(console::finish().code);
}

TEST(ConsoleDeathTest, FinishReportsAWriteThatFailedOnlyWhenFlushed) {
  if (testing_support::onWindows()) {
    GTEST_SKIP() << "/dev/full, a device on which every write fails, is POSIX only";
  }
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Buffered by stdio, so the first failure is the flush at exit.
  EXPECT_EXIT(finishWithOutputTo("/dev/full", [] { console::write(console::Stream::out, "PART-1\n"); }),
              testing::ExitedWithCode(ENOSPC), "");
  EXPECT_EXIT(finishWithOutputTo("/dev/full",
                                 [] {
                                   console::print(console::Stream::out, "cutting ... %s\n", "DRIVER");
                                   console::write(console::Stream::err, "d88cut: warning\n");
                                 }),
              testing::ExitedWithCode(ENOSPC), "d88cut: warning");
  EXPECT_EXIT(finishWithOutputTo("/dev/null",
                                 [] {
                                   console::write(console::Stream::out, console::Text{"legacy\n", "utf8\n"});
                                   console::print(console::Stream::err, "%d\n", 1);
                                 }),
              testing::ExitedWithCode(0), "^1\n$");
}

}  // namespace
