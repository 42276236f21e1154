// Opening the serial ports, the pause used between TNC command lines, the
// text-row geometry, and the TNC link notices.
#pragma once

#include <string>

namespace lork {
struct Lork;
}

namespace lork::tnc {

// Opens the TNC port and the second port, starts the transmit timers and
// initialises the TNC (once at start-up).
void OpenPorts(Lork& lk);
// Waits `seconds` of program time; short waits are stretched on slow TNC
// links. Nothing else runs meanwhile (bytes arriving stay in the port, keys
// stay typed), but the window keeps showing the page and a close of it
// ends the wait as it ends the run. A replayed capture (FILE:) waits only
// on a stepped clock.
void TncPause(Lork& lk, double seconds);
// The stretch factor of short waits for the TNC speed text: 2 at "4800",
// 4 at "2400", 8 at 1200 or less, otherwise 1.
int PauseFactor(const std::string& tncBaud);

// After a change between 25 and 43 text rows: the row pixels, the text
// rows, and the notice of the new mode.
void SetTextRows(Lork& lk);

// Shows a change of the TNC port's link (a KISS or TCP transport that
// dropped or came back) in the status notice field; the main loop calls it
// every pass.
void WatchTncLink(Lork& lk);

}  // namespace lork::tnc
