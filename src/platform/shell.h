// Runs an operator's command through the user's shell (the FILE menu's DOS
// command). Running what the operator typed is the job; nothing from the
// air ever reaches it.
#pragma once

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

// Runs `command` with $SHELL -c (else /bin/sh) in `workDir` (the current
// folder when empty), stdin from /dev/null; waits for it without a time
// limit, as the operator asked for it.
ShellResult RunShell(const std::string& command, const std::string& workDir);

}  // namespace lork::platform
