// Opening the serial ports, bringing the TNC up, and the pause used between
// TNC command lines.
#pragma once

namespace lork {
struct Lork;
}

namespace lork::tnc {

// Opens the TNC port and the second port, starts the transmit timers and
// initialises the TNC (once at start-up).
void OpenPorts(Lork& lk);
// Waits `seconds` of program time; short waits are stretched on slow TNC
// links. Nothing else runs meanwhile.
void TncPause(Lork& lk, double seconds);

// After a change between 25 and 43 text rows: the row pixels, the text
// rows, and the notice of the new mode.
void SetTextRows(Lork& lk);

}  // namespace lork::tnc
