// The port forms of a run: KISS TNCs, TCP streams and device paths that
// stay up (link/ports.h), capture files and the simulated TNC.
#pragma once

namespace lork {
struct Lork;
}

namespace lork::app {

// Registers KISS:, KISSTCP:, TCP:, device paths, FILE:, SIM:, GPSD: and
// PTY: with the station's port factory (SIM: and FILE: as local forms).
// SIM: centres its channel on the station's map centre as it is when the
// port is opened, i.e. after the configuration has been read.
// As the second port, SIM: is the own GPS driving a loop around that
// centre; as the TNC with the single-port GPS setting (not HSP), the
// simulated TNC passes the same GPS's sentences through its stream.
void RegisterPortForms(Lork& lk);

}  // namespace lork::app
