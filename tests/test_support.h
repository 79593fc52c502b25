// What the tests share besides the image builder: scratch directories,
// running a built program, and byte comparisons that show where they differ.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "d88_image_builder.h"

namespace testing_support {

// A fresh directory, removed with everything in it at the end of the test.
class ScratchDir {
 public:
  ScratchDir();
  explicit ScratchDir(const std::filesystem::path& base);  // inside `base` instead of the temp directory
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  [[nodiscard]] const std::filesystem::path& path() const { return root; }
  [[nodiscard]] std::filesystem::path operator/(const std::string& name) const { return root / name; }

 private:
  std::filesystem::path root;
};

struct RunResult {
  int exitCode = -1;  // the exit status, or -1 when the program did not exit normally
  int signal = 0;     // the signal that ended the program, or 0 (POSIX only)
  std::string out;
  std::string err;
};

// A signal sent to a program a while after it started.
struct Interruption {
  int signal = 0;
  std::chrono::microseconds after{0};
};

struct RunOptions {
  std::filesystem::path workingDir = ".";
  // RLIMIT_FSIZE for the program, as `ulimit -f` sets it (POSIX only): a
  // write past it raises SIGXFSZ, which ends a program that does not
  // ignore it.
  std::optional<std::uint64_t> fileSizeLimit;
  // Sent to the program once it has run for a while (POSIX only).
  std::optional<Interruption> interruption;
  // NAME=value settings for the program, over the test's own environment,
  // from which the locale's variables (LC_ALL, LC_CTYPE, LC_MESSAGES, LANG
  // and LANGUAGE) are taken out: a program speaks English, in the C
  // locale, unless a test sets one of them.
  std::vector<std::string> environment;
  // Standard output and standard error are one pseudo-terminal in raw mode
  // (POSIX only), read into `out`.
  bool terminal = false;
  // Standard output and standard error are pipes (POSIX only), as in
  // `d88cut IMAGE | less`, read as the program writes them.
  bool pipes = false;
  // On Windows, where programs write text with \r\n line ends, `out` and
  // `err` are given with \n once every line end is found to be \r\n
  // (and as written otherwise, so a stray line end shows); true keeps them
  // as written.
  bool keepLineEnds = false;
  // Standard output goes to this file instead of being captured (/dev/full,
  // say); with `mergeErrors`, standard error goes where standard output
  // does, as with `>log 2>&1`.
  std::optional<std::filesystem::path> outputFile;
  bool mergeErrors = false;
  // On Windows only: the program runs in a console of its own that has no
  // window (CREATE_NO_WINDOW), as a script starts a program hidden, and
  // writes there instead of to `out` and `err`. One still running after a
  // minute is ended, with exitCode -1.
  bool hiddenConsole = false;
};

// Runs `program` with `argv0` as its argument 0 and `args` (UTF-8) after
// it; its stdout and stderr are captured whole.
RunResult run(const std::string& program, const std::string& argv0, const std::vector<std::string>& args,
              const RunOptions& options = {});

// A command line and all that a run of it must give.
struct ExpectedRun {
  std::vector<std::string> args;
  int exitCode;
  std::string out;
  std::string err;
};

// Runs each case with `run` (a program in the test's folder) and compares
// its exit status, standard output and standard error.
template <class Run>
void expectRuns(Run run, const std::vector<ExpectedRun>& cases) {
  for (const ExpectedRun& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const RunResult result = run(c.args);
    EXPECT_EQ(result.exitCode, c.exitCode);
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, c.err);
  }
}

// What differs between the systems the tests run on, from
// test_support_posix.cpp or test_support_windows.cpp.
bool onWindows();
// The system's own text for an error code: strerror on POSIX, the
// system's message for a Windows error code on Windows.
std::string systemErrorText(int code);
// Shift_JIS bytes (code page 932, as a log of d88cut holds them) in UTF-8,
// by the system's own converter (iconv; MultiByteToWideChar on Windows);
// nullopt for bytes it does not take as Shift_JIS.
std::optional<std::string> shiftJisToUtf8(const std::string& shiftJis);
// Windows only: the user's UI language is Japanese, as the system says
// (under wine: as the locale wine was started in says). False on POSIX.
bool uiLanguageIsJapanese();
// Sets NAME to `value` in this process's environment, where getenv reads
// it (a child of a death test, say, which then runs as if started so).
void setEnvironment(const std::string& name, const std::string& value);

// Holds a file open, for as long as it lives, without letting any other
// process read, write, replace or delete it (Windows only: POSIX has no
// such lock; held() is then false).
class ExclusiveHold {
 public:
  explicit ExclusiveHold(const std::filesystem::path& file);
  ~ExclusiveHold();  // NOLINT(performance-trivially-destructible): closes the handle on Windows
  ExclusiveHold(const ExclusiveHold&) = delete;
  ExclusiveHold& operator=(const ExclusiveHold&) = delete;
  [[nodiscard]] bool held() const { return handle != nullptr; }

 private:
  void* handle = nullptr;
};

// A path as the programs and the reader take it, UTF-8 on every system.
inline std::string utf8(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return {text.begin(), text.end()};
}

// The regular files of a directory by name, with their bytes; anything else
// in it (directories, links) is listed with empty bytes under "name/".
std::map<std::string, fixture::Bytes> directoryContents(const std::filesystem::path& dir);

// Equal bytes, or the first difference with a hex dump of both around it.
::testing::AssertionResult sameBytes(const fixture::Bytes& expected, const fixture::Bytes& actual);

// The same names with the same bytes, as directoryContents lists them; or
// the names that differ, or the first file whose bytes differ.
::testing::AssertionResult sameFiles(const std::map<std::string, fixture::Bytes>& expected,
                                     const std::map<std::string, fixture::Bytes>& actual);

// The conversions of a printf format, each as its length and conversion
// characters ("d", "lld", "s"): what the arguments must be, in order.
std::vector<std::string> printfConversions(const char* format);

// `text` with every `from` in it replaced by `to`.
std::string replaced(std::string text, const std::string& from, const std::string& to);

}  // namespace testing_support
