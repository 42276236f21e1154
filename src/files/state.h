// Configuration, backup, history, log, replay.
#pragma once

#include <string>

namespace lork::files {

struct FilesState {
  std::string netDataPath;
  double netPeriod = 600;
  double netLastSave = 0;
  int masterSlaveRole = 0;  // 1 MASTER
  bool logSaveRequest = false;
};

}  // namespace lork::files
