// Configuration, backup, history, log, replay.
#pragma once

#include <string>

namespace lork::files {

struct FilesState {
  // netDataPath, netPeriod and masterSlaveRole are settings (Lork::cfg).
  double netLastSave = 0;
  bool logSaveRequest = false;
  // Copy of the AllTable line before the last one written to the last log;
  // empty until a log is written.
  std::string logMarker;
};

}  // namespace lork::files
