// The port forms beyond the platform's own (COMn:, device paths, TCP:,
// NONE): KISS TNCs, capture files and the simulated TNC.
#pragma once

namespace lork {
struct Lork;
}

namespace lork::app {

// Registers KISS:, KISSTCP:, FILE: and SIM: with the station's port
// factory. SIM: centres its channel on the station's map centre as it is
// when the port is opened, i.e. after the configuration has been read.
void RegisterPortForms(Lork& lk);

}  // namespace lork::app
