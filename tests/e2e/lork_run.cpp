/*
 * Runs the lork binary as a child process and gives back its exit code, output and processor time.
 * RunLork does this in order: build the environment and arguments, spawn with output sent to
 * files, poll until the child ends or its time is up, then read the files. The other functions
 * prepare a station directory before a run or read what a run left behind.
 */
#include "lork_run.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "files/settings.h"

extern char** environ;

namespace lork::e2e {

namespace {
// A peer that a test plays (a TNC, a GPS feed) may write after lork has
// gone: that write must fail with EPIPE, not kill the test program.
[[maybe_unused]] const bool kNoSigpipe = [] {
  ::signal(SIGPIPE, SIG_IGN);
  // The value itself is unused; initialising the constant is what runs the lambda, before main
  // starts any test.
  return true;
}();
}  // namespace

namespace fs = std::filesystem;

bool InitStation(const fs::path& dir) {
  RunSpec init;
  init.args = {"--init", "station"};
  init.cwd = dir;
  // A run killed by a signal or the time limit leaves -1, so it counts as failure too.
  return RunLork(init).exitCode == 0;
}

bool WriteDemoConfigOn(const fs::path& station, const std::string& tncPort) {
  if (!files::WriteDemoConfig(station)) return false;
  std::string cfg = ReadFile(station / "CFIGacar.LRK");
  const size_t at = cfg.find("SIM:");
  if (at == std::string::npos) return false;
  // Replaces just the four characters of the marker, so the rest of the line stays as the demo
  // settings wrote it.
  cfg.replace(at, 4, tncPort);
  WriteFile(station / "CFIGacar.LRK", cfg);
  return true;
}

// Binary mode keeps carriage returns as they are. A file that cannot be opened reads as an empty
// string, so callers check the content instead of an error.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const fs::path& p, const std::string& text) {
  // The temporary stream closes at the end of the statement, so the text is written out before a
  // following run starts. An existing file is replaced.
  std::ofstream(p, std::ios::binary) << text;
}

RunResult RunLork(const RunSpec& how) {
  std::map<std::string, std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string kv = *e;
    // Splits at the first equals sign, so a value may contain others.
    size_t eq = kv.find('=');
    if (eq != std::string::npos) env[kv.substr(0, eq)] = kv.substr(eq + 1);
  }
  // Removed before the caller's variables are applied, so that a test can still set one of them,
  // as with LORK_HOME.
  for (const char* hidden : {"DISPLAY", "WAYLAND_DISPLAY", "LORK_HOME"}) env.erase(hidden);
  for (const auto& [k, v] : how.env) {
    if (v.empty()) env.erase(k);
    else env[k] = v;
  }
  std::vector<std::string> envText;
  for (const auto& [k, v] : env) envText.push_back(k + "=" + v);
  std::vector<char*> envp;
  // These pointers lead into the strings of envText. They are taken only once that vector is
  // complete, since growing it could move the strings, and it must outlive the spawn call. The
  // arguments below follow the same rule.
  for (auto& s : envText) envp.push_back(s.data());
  envp.push_back(nullptr);

  std::vector<std::string> argText = {LORK_EXE};
  argText.insert(argText.end(), how.args.begin(), how.args.end());
  std::vector<char*> argv;
  for (auto& s : argText) argv.push_back(s.data());
  argv.push_back(nullptr);

  // Output goes to files beside the run, so nothing can block on a pipe.
  TempDir io;
  const std::string outPath = (io.path() / "out").string(), errPath = (io.path() / "err").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // With the null device as standard input, a read gets end of file at once instead of waiting on
  // the test's terminal.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (!how.cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, how.cwd.c_str());
  pid_t pid = 0;
  // posix_spawn returns the error number directly and does not search PATH, so the executable must
  // be given as a path.
  int rc = posix_spawn(&pid, argText[0].c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) throw std::runtime_error("cannot start " + argText[0]);

  RunResult result;
  int status = 0;
  rusage usage{};
  const auto start = std::chrono::steady_clock::now();
  auto deadline = start + std::chrono::milliseconds(static_cast<long>(how.timeLimitSeconds * 1000));
  auto signalAt = start + std::chrono::milliseconds(static_cast<long>(how.signalAfterSeconds * 1000));
  // Starting as true when no signal is wanted keeps the loop from ever sending one.
  bool signalled = how.signalAfterSeconds <= 0;
  for (;;) {
    // WNOHANG makes wait4 return 0 while the child still runs; when it has ended, the same call
    // reaps it and fills in its processor time.
    pid_t done = wait4(pid, &status, WNOHANG, &usage);
    if (done == pid) break;
    if (!signalled && std::chrono::steady_clock::now() >= signalAt) {
      kill(pid, how.signalNumber);
      signalled = true;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      // Reaps the killed child so no zombie remains. This call does not fill in usage, so the
      // reported processor time stays 0.
      waitpid(pid, &status, 0);
      result.err = "(killed after the time limit)\n";
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // A child ended by a signal has no exit code, and the result keeps its initial -1.
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6; };
  result.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  result.out = ReadFile(outPath);
  // Appended, because err may already hold the time limit message.
  result.err += ReadFile(errPath);
  return result;
}

std::optional<std::pair<int, int>> PngSize(const fs::path& p) {
  std::string bytes = ReadFile(p);
  static const std::string kSignature = "\x89PNG\r\n\x1a\n";
  // The 24 bytes are the signature (8), chunk length (4), chunk type (4), width (4) and height
  // (4), which puts the sizes at offsets 16 and 20.
  if (bytes.size() < 24 || bytes.compare(0, 8, kSignature) != 0 || bytes.compare(12, 4, "IHDR") != 0) {
    return std::nullopt;
  }
  auto be32 = [&](size_t at) {
    int v = 0;
    // Big-endian: bytes 0, 0, 2, 128 give 2 * 256 + 128 = 640. Without the unsigned cast, 128
    // could turn negative and spoil the higher bits.
    for (size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
    return v;
  };
  return std::make_pair(be32(16), be32(20));
}

// A final newline does not add an empty line, but blank lines in between are kept: "a\n\nb\n"
// gives "a", "" and "b". A carriage return stays on its line.
std::vector<std::string> TextLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace lork::e2e
