// Each signal that ends a program, sent while a temporary is being
// written, removes it and then ends the program as the signal does; one
// ignored from the start stays ignored. Each case in a child process of its
// own, at a moment chosen exactly (POSIX only).
#include "signals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "d88_image_builder.h"
#include "test_support.h"

namespace {

// Forks a child that handles the signals as the programs do, begins the
// temporary `path`, and raises `signal`; returns how the child ended.
int endedBy(int signal, const std::filesystem::path& path, bool ignoredAtStart) {
  const std::string name = path.string();
  const pid_t child = fork();
  if (child == 0) {
    if (ignoredAtStart) {
      ::signal(signal, SIG_IGN);
    }
    platform::handleSignals();
    platform::beginTemporary(name.c_str());
    ::raise(signal);
    // Reached when the signal is ignored.
    // cppcheck-suppress unreachableCode
    platform::endTemporary();
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFSIGNALED(status) ? WTERMSIG(status) : -WEXITSTATUS(status);
}

TEST(SignalsTest, EverySignalThatEndsTheProgramRemovesTheTemporaryFirst) {
  testing_support::ScratchDir scratch;
  for (const int signal :
       {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU, SIGVTALRM, SIGPROF, SIGPIPE}) {
    SCOPED_TRACE(strsignal(signal));
    const std::filesystem::path temporary = scratch / ".MA100.d88cut-000000000001";
    fixture::writeFile(temporary, {1, 2, 3});
    EXPECT_EQ(endedBy(signal, temporary, false), signal);
    EXPECT_FALSE(std::filesystem::exists(temporary));

    fixture::writeFile(temporary, {1, 2, 3});
    EXPECT_EQ(endedBy(signal, temporary, true), 0) << "a signal ignored at the start stays ignored";
    EXPECT_TRUE(std::filesystem::exists(temporary));
    std::filesystem::remove(temporary);
  }
}

// A file past the size limit is a write error, not the end of the program.
TEST(SignalsTest, AWritePastTheSizeLimitDoesNotEndTheProgram) {
  testing_support::ScratchDir scratch;
  EXPECT_EQ(endedBy(SIGXFSZ, scratch / "none", false), 0);
}

}  // namespace
