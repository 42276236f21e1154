// Terminal modes: talking to the TNC or a device on a port by hand, and the
// line a GPS shares with the TNC through an external switch driven by the
// TNC port's DTR and RTS lines. While a terminal is open nothing else runs.
#pragma once

#include <string>

namespace lork {
struct Lork;
}

namespace lork::tnc {

// The TNC terminal: device "T" (TNC), "G" (GPS) or "D" (DF unit) on the
// shared line, with its notice. Reception calls it with a connection
// report ("*** CONNECTED to ..."): alert, terminal settings, converse with
// the caller. Escape (or the inactivity limit) restores the TNC's monitor
// settings; Alt-X leaves it as the operator set it.
void TNCcomms(Lork& lk, const std::string& device, const std::string& notice);
// Clears the screen, shows the notice and puts the TNC into terminal
// settings (flow control, echo).
void PrepareTerminal(Lork& lk, const std::string& notice);
// On: the shared line to the GPS (DTR off); off: back to the TNC (DTR and
// RTS on).
void SwitchSharedLine(Lork& lk, bool toGps);
// The terminal on the second serial port.
void Port2Terminal(Lork& lk);
// "processing resumed" on the prompt row, after anything that suspended it.
void ResumeNotice(Lork& lk);

}  // namespace lork::tnc
