#include "files/open_files.h"

#include "core/lork.h"
#include "platform/disk.h"

namespace lork::files {

namespace {

void CloseSlot(platform::InFile*& slot) {
  if (slot) slot->Close();
  slot = nullptr;
}

}  // namespace

void CloseInputFiles(Lork& lk) {
  CloseSlot(lk.files.inputFile);
}

void CloseAllFiles(Lork& lk) {
  CloseInputFiles(lk);
  // The log is appended a line at a time; closed, nothing more is added.
  lk.files.nmeaLogOpen = false;
}

OpenInput::OpenInput(Lork& lk, platform::InFile* file) : slot_(lk.files.inputFile), before_(slot_) {
  slot_ = file;
}

OpenInput::~OpenInput() { slot_ = before_; }

}  // namespace lork::files
