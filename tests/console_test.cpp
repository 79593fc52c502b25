// The console layer's account of failed output: a write that the system
// refuses, even one that fails only when the buffer is flushed at exit,
// comes back from finish() as its errno.
#include "console.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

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

// Standard output is written when something goes to standard error and
// at the end, and outputError writes it only until it has once written
// something: a cut of many disks prints in one write, not one a disk. The
// child exits with 0 when its file grew only at those points.
TEST(ConsoleDeathTest, StandardOutputIsWrittenBeforeErrorsAndAtTheEnd) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const testing_support::ScratchDir scratch;
  const std::filesystem::path log = scratch / "log";
  // Lines of 7 and 14 characters; Windows ends each with \r\n in a file.
  const std::uintmax_t lineEnd = testing_support::onWindows() ? 2 : 1;
  const std::uintmax_t part = 6 + lineEnd;
  const std::uintmax_t cutting = 13 + lineEnd;
  auto size = [&log] { return std::filesystem::file_size(log); };
  EXPECT_EXIT(
      {
        if (std::freopen(log.string().c_str(), "w", stdout) == nullptr) {
          std::_Exit(255);
        }
        console::write(console::Stream::out, "PART-1\n");
        const bool first = !console::outputError() && size() == part;
        console::write(console::Stream::out, "cutting ... A\n");
        const bool later = !console::outputError() && size() == part;
        console::write(console::Stream::out, "cutting ... B\n");
        console::write(console::Stream::err, "warning\n");
        const bool beforeError = size() == part + 2 * cutting;
        console::write(console::Stream::out, "cutting ... C\n");
        const bool held = size() == part + 2 * cutting;
        const bool finished = !console::finish() && size() == part + 3 * cutting;
        std::_Exit(first && later && beforeError && held && finished ? 0 : 1);
      },
      testing::ExitedWithCode(0), "warning");
}

// What one program prints to a file, written by a child process.
void printSome() {
  // テスト①.d88, ré; テ
  console::print(console::Stream::out, "cannot open %s: %s\n", "\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88\xE2\x91\xA0.d88",
                 "r\xC3\xA9");
  console::write(console::Stream::out, "\xE3\x83\x86\n");
  console::write(console::Stream::out, console::Text{"\x83\x65 legacy\n", "utf8\n"});
}

// In the C locale, d88cut's log gets what print and write give in
// Shift_JIS, and the fixed messages' bytes as they are; d88info's (the
// layer's default) its UTF-8 as it is. In a UTF-8 locale d88cut's log gets
// UTF-8, the fixed messages' UTF-8 form among it, on POSIX systems; on
// Windows a file never reads UTF-8.
TEST(ConsoleDeathTest, ALogGetsTheEncodingOfItsProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::filesystem::path log = std::filesystem::path(testing::TempDir()) / "console_log_encoding.txt";
  struct Case {
    void (*body)();
    std::string expected;
  };
  const std::string shiftJis = "cannot open \x83\x65\x83\x58\x83\x67?.d88: r?\n\x83\x65\n\x83\x65 legacy\n";
  const Case cases[] = {
      {[] {
         testing_support::setEnvironment("LC_ALL", "C");
         console::setLegacyEncoding(console::LegacyEncoding::shiftJis);
         printSome();
       },
       shiftJis},
      {[] {
         testing_support::setEnvironment("LC_ALL", "C");
         printSome();
       },
       "cannot open \xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88\xE2\x91\xA0.d88: r\xC3\xA9\n\xE3\x83\x86\n\x83\x65 legacy\n"},
      {[] {
         testing_support::setEnvironment("LC_ALL", "C.UTF-8");
         console::setLegacyEncoding(console::LegacyEncoding::shiftJis);
         printSome();
       },
       testing_support::onWindows()
           ? shiftJis
           : "cannot open \xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88\xE2\x91\xA0.d88: r\xC3\xA9\n\xE3\x83\x86\nutf8\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    std::filesystem::remove(log);
    EXPECT_EXIT(finishWithOutputTo(log.string().c_str(), c.body), testing::ExitedWithCode(0), "");
    std::ifstream in(log, std::ios::binary);
    std::string got{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (testing_support::onWindows()) {  // a text stream there ends its lines with \r\n
      std::erase(got, '\r');
    }
    EXPECT_EQ(got, c.expected);
  }
}

}  // namespace
