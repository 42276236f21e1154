// Runs an operator's command through the user's shell (the FILE menu's DOS
// command). Running what the operator typed is the job; nothing from the
// air ever reaches it.
#pragma once

#include <string>

namespace lork::platform {

struct ShellResult {
  int exitCode = -1;
  std::string output;  // stdout and stderr together, cut at 64 KiB
};

// Runs `command` with $SHELL -c (else /bin/sh) in `workDir`, stdin closed.
ShellResult RunShell(const std::string& command, const std::string& workDir);

}  // namespace lork::platform
