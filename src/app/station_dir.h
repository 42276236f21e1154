// The station directory: where a station keeps its configuration, maps,
// backups, histories and logs. Running LORK never creates folders in it;
// `lork --init DIR` makes one from the program directory as shipped.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace lork::app {

// --dir when given, else $LORK_HOME, else ~/.local/share/lork. Empty
// variables count as unset; an empty result means none could be chosen.
std::filesystem::path ChooseStationDir(std::string_view dirOption, const char* lorkHome,
                                       const char* home);

// "" when `dir` can be run on, else the one-line reason.
std::string CheckStationDir(const std::filesystem::path& dir);

struct InitResult {
  int copied = 0;  // files copied from the shipped tree
  int kept = 0;    // files already there, left as they were
};

// Copies the tree under `shipped` into `dir` (created when missing),
// never overwriting a file that exists. Throws std::runtime_error with a
// one-line reason.
InitResult InitStationDir(const std::filesystem::path& shipped, const std::filesystem::path& dir);

// A fresh temporary station directory for --demo, initialised like --init
// and set up for the simulated TNC. The caller removes it.
std::filesystem::path MakeDemoDir(const std::filesystem::path& shipped);

// The demo station's configuration on the simulated TNC ("SIM:").
void WriteDemoConfig(const std::filesystem::path& dir);

}  // namespace lork::app
