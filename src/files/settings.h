// The configuration file "\CFIGacar." + extension: built-in defaults,
// reading and writing, the first-run questions, the SETUP menu and the
// beacon text command.
//
// The file is 48 CR LF lines: the own station and beacon records, field
// lines (strings quoted, numbers in plain decimal, flags -1/0), line 8 with
// its comment, the UNPROTO path, the twelve named paths and the saved views
// of slots 3-9. A file written here and read back restores every setting,
// and saving it again gives the same bytes.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace lork {
struct Lork;
}

namespace lork::platform {
class Disk;
}

namespace lork::files {

// Lines of the file as written.
inline constexpr int kConfigLines = 48;
// Longest line taken from the file; the rest of a longer line is ignored.
inline constexpr size_t kMaxConfigLine = 1024;

// "\CFIGacar." + the extension (trailing blanks dropped).
std::string ConfigFileName(std::string_view ext);

// Every built-in default in force before the file is read: the settings,
// the tables' starting entries, the current TNC path, the overlay glyphs.
// Touches neither the screen nor the keyboard, so a test can compare.
void ApplyDefaults(Lork& lk);
// Start-up: empties the keyboard buffer, ApplyDefaults, rebuilds the
// stamps, shows the title screen and the SUSPENDED line.
void SetDefaults(Lork& lk);

// Reads the file named by configExt and the saved views after it. A missing
// file or a failed read (one that ends early: 62) leaves lastError set and
// the settings not yet read at their defaults; start-up then runs
// FirstRunSetup.
void LoadSettings(Lork& lk);
// Reads configuration text (as LoadSettings does with the file's content);
// false when it ended before the last line, with lastError = 62.
bool ReadSettingsText(Lork& lk, std::string_view text);

// The file's content for the settings in force.
std::string SettingsText(Lork& lk);
// Writes SettingsText to `dosName`; false (the error trap told) on failure.
bool WriteSettingsFile(Lork& lk, std::string_view dosName);
// SETUP "SAVE": asks for an extension, saves under it, remembers the map
// view for DX cluster mode.
void SaveSettings(Lork& lk);
// The extension chosen by the save dialogue's answer: "" gives "LRK", a
// leading "/" is dropped, the first three characters are kept (in the case
// typed); characters a file name cannot hold are dropped.
std::string ExtensionFromAnswer(std::string_view answer);

// Asks for the callsign, ports and time zone when there is no usable file.
void FirstRunSetup(Lork& lk);
// The port answer of the first-run questions as stored: "1".."4" give
// "COMn:", "COMn"/"COMn:" and "N..." (any case) are upper-cased ("NONE"),
// the other port forms (TCP:, KISS:, KISSTCP:, SIM:, a device path) are kept
// as typed. "" when the answer is none of these.
std::string PortFromAnswer(std::string_view answer);

// Alt-S, the SETUP menu. Gives "SAVE" when SAVE was chosen (the caller then
// runs SaveSettings), "DoPos" when grid-square mode was switched (the caller
// shows the POSITS list), else "".
std::string SetupMenu(Lork& lk);
// The submenus; ModesMenu gives "DoPos" for grid-square mode.
void OtherMenu(Lork& lk);
std::string ModesMenu(Lork& lk);
void GpsOptionsMenu(Lork& lk);
void WideMenu(Lork& lk);

// Alt-B: a new beacon text.
void BeaconTextCommand(Lork& lk);

// A station made now (first run, --demo): today's packet forms, every
// destination taken, the path of today's digipeaters.
void UseModernFormats(Lork& lk);

// The demo station (--demo): N0CALL on the simulated TNC "SIM:", map centre
// 38.9 N 76.5 W at range 64. The Lork form sets those settings in `lk` and
// writes them under lk.core.configExt; the other forms write
// "\CFIGacar.LRK" into that station directory. False when writing failed.
void ApplyDemoSettings(Lork& lk);
bool WriteDemoConfig(Lork& lk);
bool WriteDemoConfig(platform::Disk& disk);
bool WriteDemoConfig(const std::filesystem::path& stationDir);

}  // namespace lork::files
