// Runs an operator's command through the user's shell (the FILE menu's DOS
// command). Running what the operator typed is the job; nothing from the
// air ever reaches it.
#pragma once

#include <csignal>
#include <cstddef>
#include <string>

namespace lork::platform {

struct ShellResult {
  // The command's exit status; 128 + the signal when a signal ended it;
  // -1 when it could not be started (no such work folder, no shell).
  int exitCode = -1;
  std::string output;  // stdout and stderr together, cut at 64 KiB
};

inline constexpr size_t kShellOutputLimit = 64 * 1024;

// Runs `command` with /bin/sh -c in `workDir` (the current
// folder when empty), with empty input, in a process group of its own;
// waits for it without a time limit, as the operator asked for it, unless
// `*stop` becomes non-zero (the program is asked to end): then the command
// gets kStopGrace seconds to finish before its group is terminated (and
// killed a second later).
ShellResult RunShell(const std::string& command, const std::string& workDir,
                     const volatile std::sig_atomic_t* stop = nullptr);
inline constexpr double kStopGrace = 2;

}  // namespace lork::platform
