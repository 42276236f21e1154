// The data files a routine may hold open, closed by the error trap.
#pragma once

namespace lork {
struct Lork;
}

namespace lork::files {

// The file being read and the track-replay file.
void CloseInputFiles(Lork& lk);
// Every data file: input, output, track replay and the NMEA log.
void CloseAllFiles(Lork& lk);

}  // namespace lork::files
