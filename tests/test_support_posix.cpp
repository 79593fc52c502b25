// Running a program on POSIX systems: posix_spawn with the output in memory
// files (fork only where a resource limit must be set in the child), a
// pseudo-terminal for the terminal's view, pipes, and a signal sent mid-run.
#include <fcntl.h>
#include <iconv.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "test_support.h"

namespace testing_support {

namespace {

std::string readAll(int fd, bool fromStart) {
  std::string text;
  if (fromStart) {
    lseek(fd, 0, SEEK_SET);
  }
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

// A pseudo-terminal in raw mode, so that the bytes read from `master` are
// the bytes the program wrote (no \n to \r\n); both ends close-on-exec.
struct Terminal {
  int master = -1;
  int slave = -1;
};

Terminal openTerminal() {
  Terminal t;
  t.master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  char name[128];
  if (t.master < 0 || grantpt(t.master) != 0 || unlockpt(t.master) != 0 ||
      ptsname_r(t.master, name, sizeof name) != 0 || (t.slave = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC)) < 0) {
    throw std::runtime_error("cannot open a pseudo-terminal");
  }
  termios mode{};
  tcgetattr(t.slave, &mode);
  cfmakeraw(&mode);
  tcsetattr(t.slave, TCSANOW, &mode);
  return t;
}

// The variables that choose the language of messages and their character
// set, which the tests' own environment must not decide.
bool isLocaleVariable(const std::string& name) {
  for (const char* variable : {"LC_ALL=", "LC_CTYPE=", "LC_MESSAGES=", "LANG=", "LANGUAGE="}) {
    if (name == variable) {
      return true;
    }
  }
  return false;
}

// The test's environment with `settings` (NAME=value) put over it, less
// the locale's variables: the programs speak English in the C locale
// unless a test sets them.
std::vector<std::string> environmentWith(const std::vector<std::string>& settings) {
  std::vector<std::string> result;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    const std::string name = text.substr(0, text.find('=') + 1);
    bool overridden = isLocaleVariable(name);
    for (const std::string& setting : settings) {
      overridden = overridden || setting.compare(0, name.size(), name) == 0;
    }
    if (!overridden) {
      result.push_back(text);
    }
  }
  result.insert(result.end(), settings.begin(), settings.end());
  return result;
}

}  // namespace

RunResult run(const std::string& program, const std::string& argv0, const std::vector<std::string>& args,
              const RunOptions& options) {
  if (options.hiddenConsole) {
    throw std::runtime_error("a console of a program's own is Windows only");
  }
  std::vector<std::string> words{argv0};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& word : words) {
    argv.push_back(word.data());
  }
  argv.push_back(nullptr);
  std::vector<std::string> environment = environmentWith(options.environment);
  std::vector<char*> envp;
  for (std::string& setting : environment) {
    envp.push_back(setting.data());
  }
  envp.push_back(nullptr);

  Terminal terminal;
  int out = -1;
  int err = -1;
  std::array<int, 2> outPipe = {-1, -1};  // the ends to read from, and to write to
  std::array<int, 2> errPipe = {-1, -1};
  if (options.terminal) {
    terminal = openTerminal();
    out = terminal.slave;
    err = terminal.slave;
  } else if (options.pipes) {
    if (pipe2(outPipe.data(), O_CLOEXEC) != 0 || pipe2(errPipe.data(), O_CLOEXEC) != 0) {
      throw std::runtime_error("cannot open a pipe");
    }
    out = outPipe[1];
    err = errPipe[1];
  } else {
    out = options.outputFile ? open(options.outputFile->c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)
                             : anonymousFile();
    if (out < 0) {
      throw std::runtime_error("cannot open " + options.outputFile->string());
    }
    err = options.mergeErrors ? out : anonymousFile();
  }
  pid_t pid = -1;
  if (!options.fileSizeLimit) {
    // posix_spawn does not copy the test process (which, under the
    // sanitizers, is slow to fork), so thousands of runs stay cheap.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out, 1);
    posix_spawn_file_actions_adddup2(&actions, err, 2);
    posix_spawn_file_actions_addchdir_np(&actions, options.workingDir.c_str());
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) {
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
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) {
      _exit(127);
    }
    execve(program.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  if (pid > 0 && options.interruption) {
    std::this_thread::sleep_for(options.interruption->after);
    kill(pid, options.interruption->signal);
  }
  RunResult result;
  if (options.terminal) {
    // The master reads until the last holder of the slave, the program,
    // has exited.
    close(terminal.slave);
    result.out = readAll(terminal.master, false);
    close(terminal.master);
  } else if (options.pipes) {
    // Both at once, so that the program never waits on a full pipe.
    close(out);
    close(err);
    std::thread errors([&] { result.err = readAll(errPipe[0], false); });
    result.out = readAll(outPipe[0], false);
    errors.join();
    close(outPipe[0]);
    close(errPipe[0]);
  }
  int status = 0;
  if (pid > 0 && waitpid(pid, &status, 0) == pid) {
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  }
  if (!options.terminal && !options.pipes) {
    if (!options.outputFile) {
      result.out = readAll(out, true);
    }
    close(out);
    if (err != out) {
      result.err = readAll(err, true);
      close(err);
    }
  }
  return result;
}

bool onWindows() { return false; }

bool uiLanguageIsJapanese() { return false; }

void setEnvironment(const std::string& name, const std::string& value) { setenv(name.c_str(), value.c_str(), 1); }

std::optional<std::string> shiftJisToUtf8(const std::string& shiftJis) {
  iconv_t converter = iconv_open("UTF-8", "CP932");
  if (converter == reinterpret_cast<iconv_t>(-1)) {  // NOLINT(performance-no-int-to-ptr): iconv_open's failure
    return std::nullopt;
  }
  std::string in = shiftJis;
  std::string out(in.size() * 3 + 1, '\0');
  char* from = in.data();
  std::size_t fromLeft = in.size();
  char* to = out.data();
  std::size_t toLeft = out.size();
  const std::size_t done = iconv(converter, &from, &fromLeft, &to, &toLeft);
  iconv_close(converter);
  if (done == static_cast<std::size_t>(-1) || fromLeft != 0) {
    return std::nullopt;
  }
  out.resize(out.size() - toLeft);
  return out;
}

std::string systemErrorText(int code) { return std::strerror(code); }

ExclusiveHold::ExclusiveHold(const std::filesystem::path& /*file*/) {}
ExclusiveHold::~ExclusiveHold() = default;

}  // namespace testing_support
