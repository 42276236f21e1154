// Runs the built lork binary as an operator would and collects what it
// did: exit code, what it printed, and the files it left.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/fixture.h"

namespace lork::e2e {

// A temporary folder per test, removed at the end (tests run in parallel).
using test::TempDir;

struct RunResult {
  int exitCode = -1;  // -1 when killed (by a signal or the time limit)
  std::string out, err;
  double cpuSeconds = 0;  // user and system time the run took
};

struct RunSpec {
  std::vector<std::string> args;
  std::filesystem::path cwd;  // where lork starts; must exist
  // Variables to set; an empty value removes the variable. DISPLAY,
  // WAYLAND_DISPLAY and LORK_HOME are removed unless given here.
  std::map<std::string, std::string> env;
  double timeLimitSeconds = 90;
  // A signal sent this many real seconds after the start (0: none).
  double signalAfterSeconds = 0;
  int signalNumber = 15;  // SIGTERM
};

RunResult RunLork(const RunSpec& how);

// `lork --init station` inside `dir`: the station directory the runs use.
// Gives whether it worked.
bool InitStation(const std::filesystem::path& dir);
// The demo settings in `station` with the TNC on `tncPort` in place of the
// simulated one. Gives whether it worked.
bool WriteDemoConfigOn(const std::filesystem::path& station, const std::string& tncPort);

std::string ReadFile(const std::filesystem::path& p);
// The lines of a text, without their ends (a screen-text file's rows).
std::vector<std::string> TextLines(const std::string& text);
void WriteFile(const std::filesystem::path& p, const std::string& text);

// Width and height from a PNG's header; nullopt when it is not a PNG.
std::optional<std::pair<int, int>> PngSize(const std::filesystem::path& p);

}  // namespace lork::e2e
