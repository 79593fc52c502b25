// Mounting and unmounting tests/faulty_fs.cpp, and finding out whether FUSE
// works here at all.
#include "faulty_file_system.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace testing_support {

namespace {

using Clock = std::chrono::steady_clock;

// Generous, for a loaded machine running the sanitizer build.
constexpr auto startLimit = std::chrono::seconds(20);
constexpr auto stopLimit = std::chrono::seconds(20);

const std::string serverPath = FAULTY_FS_PATH;

// Polls every 2 ms, because waitpid itself takes no time limit. An error other than EINTR, such as
// ECHILD for a child already reaped, also counts as exited; false means only that the limit
// passed. The exit status is dropped.
bool waitExited(pid_t pid, Clock::duration limit) {
  const auto deadline = Clock::now() + limit;
  int status = 0;
  for (;;) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid || (done < 0 && errno != EINTR)) {
      return true;
    }
    if (Clock::now() > deadline) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

// SIGTERM lets the server end by itself; SIGKILL, which cannot be caught, follows if it is still
// there after stopLimit. Each wait also reaps the child, so no zombie stays behind, and the two
// together can take up to twice stopLimit.
void stopServer(pid_t pid) {
  kill(pid, SIGTERM);
  if (!waitExited(pid, stopLimit)) {
    kill(pid, SIGKILL);
    waitExited(pid, stopLimit);
  }
}

// A server that died without unmounting leaves a mount whose every access
// fails with ENOTCONN: a different device from the directory above it, or
// no answer at all.
bool stillMounted(const std::filesystem::path& mount) {
  struct stat above {};
  struct stat at {};
  if (stat(mount.parent_path().c_str(), &above) != 0) {
    return false;
  }
  // Errors other than ENOTCONN, such as a missing directory, mean nothing is mounted there.
  return stat(mount.c_str(), &at) != 0 ? errno == ENOTCONN : at.st_dev != above.st_dev;
}

void forceUnmount(const std::filesystem::path& mount) {
  // MNT_DETACH takes the mount out of the tree at once even when files on it are still open.
  if (!stillMounted(mount) || umount2(mount.c_str(), MNT_DETACH) == 0) {
    return;
  }
  // Not root: the setuid helper may unmount what the user mounted.
  std::vector<std::string> words{"fusermount3", "-u", "-z", mount.string()};
  // These pointers go into the strings of `words`, which must stay unchanged until the spawn.
  std::vector<char*> argv;
  for (std::string& word : words) {
    argv.push_back(word.data());
  }
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, "fusermount3", nullptr, nullptr, argv.data(), environ) == 0) {
    waitExited(pid, stopLimit);
  }
}

// Starts the server on `mount` and waits for its "ready"; the pid, or the
// server's own words on why it did not get there.
pid_t startServer(const std::filesystem::path& source, const std::filesystem::path& mount,
                  const std::vector<FailingRange>& failing, const std::vector<ChangingRange>& changing,
                  std::string& error) {
  std::vector<std::string> words{serverPath, source.string(), mount.string()};
  // Bytes 1000 to 1064 of image.d88 become the argument "image.d88:1000-1064"; a changing range
  // adds its replacement, as in "image.d88:6000-6001=longer.bin".
  for (const FailingRange& range : failing) {
    words.push_back(range.file + ":" + std::to_string(range.from) + "-" + std::to_string(range.to));
  }
  for (const ChangingRange& range : changing) {
    words.push_back(range.file + ":" + std::to_string(range.from) + "-" + std::to_string(range.to) + "=" +
                    range.replacement);
  }
  std::vector<char*> argv;
  for (std::string& word : words) {
    argv.push_back(word.data());
  }
  argv.push_back(nullptr);

  // Close-on-exec, so that programs run from other test threads do not
  // inherit it and keep it open.
  int output[2] = {-1, -1};
  if (pipe2(output, O_CLOEXEC) != 0) {
    error = std::string("cannot create a pipe: ") + std::strerror(errno);
    return -1;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // The duplicate on descriptor 1 does not inherit close-on-exec, so the server keeps its standard
  // output while both original pipe ends close when it starts.
  posix_spawn_file_actions_adddup2(&actions, output[1], 1);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, serverPath.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // With this copy of the write end open, read would never report end of file, and a server that
  // died early would be noticed only at the deadline.
  close(output[1]);
  // posix_spawn returns the error number itself, so the message is made from that and not from
  // errno.
  if (spawned != 0) {
    close(output[0]);
    error = "cannot run " + serverPath + ": " + std::strerror(spawned);
    return -1;
  }

  std::string text;
  const auto deadline = Clock::now() + startLimit;
  bool ready = false;
  bool ended = false;
  while (!ready && !ended) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    pollfd waiting{output[0], POLLIN, 0};
    // Clamped at 0 because a negative timeout would make poll wait without limit once the deadline
    // has passed.
    const int polled = poll(&waiting, 1, static_cast<int>(std::max<long long>(left, 0)));
    if (polled < 0 && errno == EINTR) {
      continue;
    }
    if (polled <= 0) {
      text += "(no \"ready\" within " + std::to_string(startLimit.count()) + " s)";
      break;
    }
    char chunk[512];
    const ssize_t got = read(output[0], chunk, sizeof chunk);
    if (got > 0) {
      text.append(chunk, static_cast<std::size_t>(got));
      // Searches all the text so far, since "ready\n" may arrive split over two reads, as "rea"
      // and "dy\n".
      ready = text.find("ready\n") != std::string::npos;
    } else if (got == 0 || errno != EINTR) {
      ended = true;
    }
  }
  // Closed on success too, so the server has no reader for anything it prints after "ready".
  close(output[0]);
  // The server may still be running here, after a timeout for instance, so it is stopped and its
  // mount removed before the failure is returned; callers have nothing to clean up.
  if (!ready) {
    stopServer(pid);
    forceUnmount(mount);
    while (!text.empty() && text.back() == '\n') {
      text.pop_back();
    }
    error = text.empty() ? "the file system ended without a word" : text;
    return -1;
  }
  return pid;
}

// Walks the colon-separated entries of PATH. In "/usr/bin:/bin" the colon is at 8, so the second
// entry starts at 9; no further colon is found, the end is taken as 13, and start becomes 14,
// which ends the loop. Empty entries are skipped.
bool onPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string directories = path != nullptr ? path : "/usr/bin:/bin";
  for (std::size_t start = 0; start <= directories.size();) {
    const std::size_t colon = std::min(directories.find(':', start), directories.size());
    const std::string directory = directories.substr(start, colon - start);
    if (!directory.empty() && access((std::filesystem::path(directory) / program).c_str(), X_OK) == 0) {
      return true;
    }
    start = colon + 1;
  }
  return false;
}

// Goes from the cheap checks to the costly one, so that the commonest obstacles get a precise
// reason before a trial mount is attempted.
std::optional<std::string> findUnavailableReason() {
  if (serverPath.empty()) {
    return "FUSE tests not built: libfuse3 not found (Debian: libfuse3-dev and pkg-config)";
  }
  const int device = open("/dev/fuse", O_RDWR | O_CLOEXEC);
  if (device < 0) {
    const int error = errno;
    if (error == ENOENT) {
      return "no /dev/fuse here (Debian: fuse3; in a container, pass the device in)";
    }
    return std::string("cannot open /dev/fuse: ") + std::strerror(error) +
           (error == EACCES || error == EPERM ? " (not permitted for this user)" : "");
  }
  close(device);
  if (geteuid() != 0 && !onPath("fusermount3")) {
    return "fusermount3 not found, needed to mount without root (Debian: fuse3)";
  }
  // Declared ahead of the mount made inside it, so it is destroyed only on return, after the trial
  // has been unmounted.
  const ScratchDir trial;
  const std::filesystem::path mount = trial / "mount";
  std::filesystem::create_directory(mount);
  std::string error;
  const pid_t pid = startServer(trial.path(), mount, {}, {}, error);
  if (pid < 0) {
    return "a trial FUSE mount failed: " + error;
  }
  stopServer(pid);
  forceUnmount(mount);
  return std::nullopt;
}

}  // namespace

std::optional<std::string> FaultyFileSystem::unavailableReason() {
  // The static is initialised by the first caller, and other threads wait for it, so the trial
  // mount happens once.
  static const std::optional<std::string> reason = findUnavailableReason();
  return reason;
}

FaultyFileSystem::FaultyFileSystem(const std::filesystem::path& source, const std::vector<FailingRange>& failing,
                                   const std::vector<ChangingRange>& changing)
    : mount(scratch / "mount") {
  std::filesystem::create_directory(mount);
  std::string error;
  server = startServer(std::filesystem::absolute(source), mount, failing, changing, error);
  if (server < 0) {
    // The destructor does not run when a constructor throws, but startServer has already stopped
    // the server and unmounted; `scratch` is destroyed as a finished member.
    throw std::runtime_error("cannot mount the faulty file system on " + mount.string() + ": " + error);
  }
}

// The body runs before `scratch` is destroyed, so the mount is gone before its directory is.
// `server` is a real pid here, as the constructor throws otherwise; with -1, kill would signal
// every process it may.
FaultyFileSystem::~FaultyFileSystem() {
  stopServer(server);
  forceUnmount(mount);
}

}  // namespace testing_support
