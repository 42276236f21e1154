// The data files a routine may hold open, closed by the error trap.
//
// Files are read whole into memory, so "open" means a reader is working
// through one: it registers the file with OpenInput for as long as it
// reads, and a closed file reads as ended, so the reader stops at its next
// line. The track replay registers nothing: it goes on past a missing map,
// which the trap reports as a missing file. Files written are written whole
// in one step and are never held open; the NMEA log is the one output that
// stays open between writes.
#pragma once

namespace lork {
struct Lork;
}

namespace lork::platform {
class InFile;
}

namespace lork::files {

// The file being read and the track-replay file.
void CloseInputFiles(Lork& lk);
// Every data file: input, output, track replay and the NMEA log.
void CloseAllFiles(Lork& lk);

// Registers `file` as the file being read until the scope ends, putting
// back whatever was registered before.
class OpenInput {
 public:
  OpenInput(Lork& lk, platform::InFile* file);
  ~OpenInput();
  OpenInput(const OpenInput&) = delete;
  OpenInput& operator=(const OpenInput&) = delete;

 private:
  platform::InFile*& slot_;
  platform::InFile* before_;
};

}  // namespace lork::files
