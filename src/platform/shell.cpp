#include "platform/shell.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <cerrno>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace lork::platform {

namespace {

// Always the system shell, as system(3) does: $SHELL may name a login
// wrapper or an interactive shell that prints its own start-up output.
std::string ShellPath() { return "/bin/sh"; }

}  // namespace

ShellResult RunShell(const std::string& command, const std::string& workDir,
                     const volatile std::sig_atomic_t* stop) {
  ShellResult result;
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) {
    result.output = std::strerror(errno);
    return result;
  }
  // Input: a pipe closed at once, so the command reads end of input even
  // where /dev/null is not the device it should be.
  int in[2];
  if (::pipe2(in, O_CLOEXEC) != 0) {
    result.output = std::strerror(errno);
    ::close(out[0]);
    ::close(out[1]);
    return result;
  }
  ::close(in[1]);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, out[1], 2);
  if (!workDir.empty()) posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());

  std::string shell = ShellPath();
  std::string dashC = "-c";
  char* argv[] = {shell.data(), dashC.data(), const_cast<char*>(command.c_str()), nullptr};
  // A group of its own: what the command starts can be ended with it.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attr, 0);
  pid_t pid = -1;
  int rc = ::posix_spawn(&pid, shell.c_str(), &actions, &attr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  ::close(in[0]);
  ::close(out[1]);
  if (rc != 0) {
    ::close(out[0]);
    result.output = std::strerror(rc);
    return result;
  }

  // Read to the end even past the limit, so the command never blocks on a
  // full pipe.
  char buf[8192];
  using Clock = std::chrono::steady_clock;
  std::optional<Clock::time_point> stopAt;
  int signalsSent = 0;
  // After a stop: the grace, then SIGTERM to the group, then SIGKILL.
  auto endGroup = [&] {
    if (!stopAt) return;
    const double since = std::chrono::duration<double>(Clock::now() - *stopAt).count();
    if (signalsSent == 0 && since >= kStopGrace) {
      ::kill(-pid, SIGTERM);
      signalsSent = 1;
    } else if (signalsSent == 1 && since >= kStopGrace + 1) {
      ::kill(-pid, SIGKILL);
      signalsSent = 2;
    }
  };
  for (;;) {
    if (stop != nullptr && *stop != 0 && !stopAt) stopAt = Clock::now();
    endGroup();
    pollfd pfd{out[0], POLLIN, 0};
    const int ready = ::poll(&pfd, 1, 100);
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) continue;
    ssize_t n = ::read(out[0], buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    size_t room = kShellOutputLimit - result.output.size();
    result.output.append(buf, std::min(room, static_cast<size_t>(n)));
  }
  ::close(out[0]);

  // The output closed; the command may still run (it closed its output, or
  // left a child holding none).
  int status = 0;
  for (;;) {
    const pid_t done = ::waitpid(pid, &status, stop != nullptr ? WNOHANG : 0);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) return result;
    if (done == 0) {
      endGroup();
      ::usleep(20000);
    }
    if (stop != nullptr && *stop != 0 && !stopAt) stopAt = Clock::now();
  }
  if (WIFEXITED(status))
    result.exitCode = WEXITSTATUS(status);
  else if (WIFSIGNALED(status))
    result.exitCode = 128 + WTERMSIG(status);
  return result;
}

}  // namespace lork::platform
