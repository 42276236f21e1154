// Configuration, backup, history, log, replay.
#pragma once

#include <string>
#include <vector>

namespace lork::platform {
class InFile;
}

namespace lork::files {

struct FilesState {
  // netDataPath, netPeriod and masterSlaveRole are settings (Lork::cfg).
  double netLastSave = 0;
  bool logSaveRequest = false;
  // Every line of the ALL list reaches one log: the newest `unloggedLines`
  // of AllTable are in none yet, and `logPending` holds, oldest first, the
  // lines that scrolled off the list before a log took them (only while
  // logging is on).
  int unloggedLines = 0;
  std::vector<std::string> logPending;
  // The last log could not be written: logging went off, and the status
  // line says so until it is on again.
  bool logFailed = false;
  // The frequency backup ("FREQ..." or "HF...") last reloaded; FILE Save
  // proposes it.
  std::string freqBackupName;
  // While a backup of a unique name is saved: history and log are written
  // even with logging off.
  bool specialSave = false;

  // The NMEA log (GPS OPTNS "NMEAlog"): open while the logger appends to it.
  bool nmeaLogOpen = false;
  std::string nmeaLogName;
  // The map view DX cluster mode returns to: start-up's, or the last save's.
  double dxReturnLat = 0, dxReturnLon = 0, dxReturnRange = 8192;

  // Track replay: the file name entered last (the next default), and the
  // delay between reports and the pause of the replay running.
  std::string lastReplayName;
  double replayDelay = 0.4;
  bool replayPaused = false;

  // The file being read right now (OpenInput), for the error trap to
  // close; null when none.
  platform::InFile* inputFile = nullptr;
};

}  // namespace lork::files
