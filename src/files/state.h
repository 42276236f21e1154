// Configuration, backup, history, log, replay.
#pragma once

#include <string>

namespace lork::files {

struct FilesState {
  // netDataPath, netPeriod and masterSlaveRole are settings (Lork::cfg).
  double netLastSave = 0;
  bool logSaveRequest = false;
};

}  // namespace lork::files
