// Scratch directories, program runs and byte comparisons for the tests.
#include "test_support.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

namespace testing_support {

ScratchDir::ScratchDir() : ScratchDir(std::filesystem::temp_directory_path()) {}

ScratchDir::ScratchDir(const std::filesystem::path& base) {
  std::string pattern = (base / "d88cut-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("cannot create a scratch directory");
  }
  root = pattern;
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  // A test may have taken away write permission; give it back first.
  std::filesystem::permissions(root, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(root, ignored);
}

namespace {

std::string readAll(int fd) {
  std::string text;
  lseek(fd, 0, SEEK_SET);
  char chunk[4096];
  for (ssize_t got; (got = read(fd, chunk, sizeof chunk)) > 0;) {
    text.append(chunk, static_cast<std::size_t>(got));
  }
  return text;
}

int anonymousFile() {
  // In memory, and close-on-exec, so that a program run from another test
  // thread does not inherit it; dup2 onto 1 or 2 clears the flag for the
  // program it is for.
  const int fd = memfd_create("d88cut-output", MFD_CLOEXEC);
  if (fd < 0) {
    throw std::runtime_error("cannot create a capture file");
  }
  return fd;
}

}  // namespace

RunResult run(const std::string& program, const std::string& argv0, const std::vector<std::string>& args,
              const RunOptions& options) {
  std::vector<std::string> words{argv0};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& word : words) {
    argv.push_back(word.data());
  }
  argv.push_back(nullptr);

  const int out = anonymousFile();
  const int err = anonymousFile();
  pid_t pid = -1;
  if (!options.fileSizeLimit) {
    // posix_spawn does not copy the test process (which, under the
    // sanitizers, is slow to fork), so thousands of runs stay cheap.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (options.outputFile) {
      posix_spawn_file_actions_addopen(&actions, 1, options.outputFile->c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    } else {
      posix_spawn_file_actions_adddup2(&actions, out, 1);
    }
    posix_spawn_file_actions_adddup2(&actions, options.mergeErrors ? 1 : err, 2);
    posix_spawn_file_actions_addchdir_np(&actions, options.workingDir.c_str());
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
      pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
  } else if ((pid = fork()) == 0) {
    // Only async-signal-safe calls from here on.
    const int devNull = open("/dev/null", O_RDONLY);
    if (devNull < 0 || dup2(devNull, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 ||
        chdir(options.workingDir.c_str()) != 0) {
      _exit(127);
    }
    const rlimit limit{*options.fileSizeLimit, *options.fileSizeLimit};
    signal(SIGXFSZ, SIG_IGN);
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) {
      _exit(127);
    }
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  RunResult result;
  int status = 0;
  if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) {
    result.exitCode = WEXITSTATUS(status);
  }
  result.out = readAll(out);
  result.err = readAll(err);
  close(out);
  close(err);
  return result;
}

std::map<std::string, fixture::Bytes> directoryContents(const std::filesystem::path& dir) {
  std::map<std::string, fixture::Bytes> contents;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_regular_file() && !entry.is_symlink()) {
      contents[name] = fixture::readFile(entry.path());
    } else {
      contents[name + "/"] = {};
    }
  }
  return contents;
}

namespace {

std::string hexLine(const fixture::Bytes& bytes, std::size_t from) {
  std::ostringstream line;
  char cell[4];
  for (std::size_t i = from; i < std::min(bytes.size(), from + 16); ++i) {
    std::snprintf(cell, sizeof cell, "%02x ", bytes[i]);
    line << cell;
  }
  return line.str();
}

}  // namespace

::testing::AssertionResult sameBytes(const fixture::Bytes& expected, const fixture::Bytes& actual) {
  const auto [e, a] = std::mismatch(expected.begin(), expected.end(), actual.begin(), actual.end());
  if (e == expected.end() && a == actual.end()) {
    return ::testing::AssertionSuccess();
  }
  const auto at = static_cast<std::size_t>(e - expected.begin());
  const std::size_t row = at & ~std::size_t{15};
  return ::testing::AssertionFailure() << "sizes " << expected.size() << " (expected) and " << actual.size()
                                       << " (actual), first difference at offset " << at << "\n  expected " << row
                                       << ": " << hexLine(expected, row) << "\n  actual   " << row << ": "
                                       << hexLine(actual, row);
}

::testing::AssertionResult sameFiles(const std::map<std::string, fixture::Bytes>& expected,
                                     const std::map<std::string, fixture::Bytes>& actual) {
  auto names = [](const std::map<std::string, fixture::Bytes>& files) {
    std::string list;
    for (const auto& [name, bytes] : files) {
      list += " " + name;
    }
    return list;
  };
  if (names(expected) != names(actual)) {
    return ::testing::AssertionFailure() << "expected files:" << names(expected)
                                         << "\n  actual files:  " << names(actual);
  }
  for (const auto& [name, bytes] : expected) {
    if (auto same = sameBytes(bytes, actual.at(name)); !same) {
      return same << " in " << name;
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace testing_support
