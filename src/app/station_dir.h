// The station directory: where a station keeps its configuration, maps,
// backups, histories and logs. Running LORK never creates folders in it;
// `lork --init DIR` makes one from the program directory as shipped, and a
// first `lork` without one makes the default one the same way.
//
// The program directory as shipped is found beside the binary, never
// through a path compiled in: `../share/lork` from the binary's folder.
// Installed, that is PREFIX/share/lork; in a build tree the build puts a
// link `share/lork` to the source's data/ at the top of the build folder,
// one level above src/ and tools/ where the binaries are.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace lork::app {

// --dir when given, else $LORK_HOME, else ~/.local/share/lork. Empty
// variables count as unset; an empty result means none could be chosen.
std::filesystem::path ChooseStationDir(std::string_view dirOption, const char* lorkHome,
                                       const char* home);

// "" when `dir` can be run on, else the one-line reason: it is missing,
// no directory, or holds none of the station folders (the reason names
// them and offers --init). A station lacking only some of them runs.
std::string CheckStationDir(const std::filesystem::path& dir);

// The program directory as shipped for the binary at `exe`; empty when
// there is none beside it.
std::filesystem::path ShippedDataDir(const std::filesystem::path& exe);
// The same for the running program (/proc/self/exe).
std::filesystem::path ShippedDataDir();

struct InitResult {
  int copied = 0;  // files copied from the shipped tree
  int kept = 0;    // files already there, left as they were
};

// Copies the tree under `shipped` into `dir` (created when missing),
// never overwriting a file that exists. Throws std::runtime_error with a
// one-line reason.
InitResult InitStationDir(const std::filesystem::path& shipped, const std::filesystem::path& dir);

// Makes `dir`, which must not exist, from `shipped`: the tree is built in a
// temporary folder beside it and renamed into place, so a failure leaves
// nothing behind. Missing parent folders are created. Throws
// std::runtime_error with a one-line reason.
InitResult CreateStationDir(const std::filesystem::path& shipped, const std::filesystem::path& dir);

// A fresh temporary station directory for --demo, initialised like --init
// and set up for the simulated TNC. The caller removes it.
std::filesystem::path MakeDemoDir(const std::filesystem::path& shipped);

// The demo station's configuration on the simulated TNC ("SIM:").
void WriteDemoConfig(const std::filesystem::path& dir);

}  // namespace lork::app
