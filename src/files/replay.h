// Track replay: stored position reports played back onto the map one after
// another, from the track history in memory, a history file (HSTS, .HST),
// the positions of a backup (BAKS, .BK) or a raw NMEA log (.DOS). The rest
// of the program waits while a replay runs; the station table is not
// touched.
#pragma once

#include <functional>
#include <string>

namespace lork {
struct Lork;
}

namespace lork::platform {
class InFile;
}

namespace lork::files {

// File kinds, as the FILE menu knows them.
inline constexpr int kReplayHistory = 0;
inline constexpr int kReplayBackup = -1;
inline constexpr int kReplayNmea = 13;

// Replay delays in seconds: the start (and Med), Fast, Slow.
inline constexpr double kReplayMed = 0.4, kReplayFast = 0.1, kReplaySlow = 1.6;

// Draws one replayed report (an 80-character PositRecord). Empty: the
// map's DrwUnit as a replay point; tests pass their own to watch the order.
using ReplayDraw = std::function<void(Lork& lk, const std::string& rec)>;

// The file to replay: its DOS name and kind.
struct ReplayTarget {
  std::string path;
  int kind = kReplayHistory;
};

// The name the operator typed made a file: ".HST" when it has no extension;
// "...BK" a backup in BAKS, "...DOS" an NMEA log at the root, else a
// history in HSTS; a drive, a leading "\" or ".." keeps the name as typed.
ReplayTarget ReplayPath(const std::string& name);

// Explains the file kinds, lists HSTS, asks for the name (the last one is
// the default) and gives the file.
ReplayTarget ChooseReplayFile(Lork& lk);

// FILE "Replay": choose a saved track file and replay it.
void ReplayFile(Lork& lk, const ReplayDraw& draw = {});
// OPERATIONS "ReplayTrks": replay the track history in memory.
void ReplayMemory(Lork& lk, const ReplayDraw& draw = {});

// The replay itself: asks for a callsign to follow, then draws report after
// report until the source ends or "Q". `file` null replays TrackHistory.
void ReplayLoop(Lork& lk, platform::InFile* file, int kind, const ReplayDraw& draw = {});

// One replay key (upper case; "" only redraws): C calls, F/M/S speed, P
// pause, G the CAP grid; then the replay banners.
void ReplayKeys(Lork& lk, const std::string& key);

}  // namespace lork::files
