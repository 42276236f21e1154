// Transmit scheduling, the status bars, and the mode timers the periodic
// pass runs.
//
// Every schedule holds a time of day; it is due once that time is below
// the clock. An interval doubles (beacon, position) or grows by half
// (objects, messages) while nothing changes, up to the configured maximum,
// so a station is heard often right after a change and rarely otherwise.
// A forced pass (forceSend, from XMT or NETCON) sends whatever it is asked
// and leaves every interval as it was.
#pragma once

#include <string>

namespace lork {
struct Lork;
}

namespace lork::transmit {

// Midnight roll-over, beacon, position, object and message passes.
void TransmitCycle(Lork& lk);
// The own status text, with the TNC re-addressed first (or the AMTOR
// beacon, or the plain space-mode beacon).
void BeaconPass(Lork& lk);
// The own position report and its interval rule.
void PositPass(Lork& lk);
// The schedule of the own objects.
void ObjectPass(Lork& lk);
// Outgoing lines: kind "" all, "M" messages only, "U" bulletins only.
void MessagePass(Lork& lk, const std::string& kind = "");
// The beacon in AMTOR mode: one text frame ended by the TNC's transmit
// sequences.
void AmtorBeacon(Lork& lk);

// The top-line status: countdowns, clock, mode label.
void StatusLine(Lork& lk);
// Time to `t` as the status line shows it: seconds below 60 (no sign),
// "Nm" below 600, ">9" above.
std::string Countdown(double t, double now);

// A genuine NET-minimize request: transmission held from now, the flags
// bar told.
void NetMinimize(Lork& lk);
// Called while netMinimizedTime is set: switches transmission back on once
// the hold time has passed.
void NetMinimizeHold(Lork& lk);
// Sends the next "*"-marked entry of the NETCON rotation.
void NetconStep(Lork& lk);
// Space mode: a heard space digipeater re-arms a quick beacon; an old
// success is forgotten.
void SpaceModeRule(Lork& lk);
// Meteor-scatter burst inside the own quarter-minute sector.
void MeteorScatterPass(Lork& lk);

// The one way an own packet reaches the TNC. Mode 1 plain, 2 with the
// sending notice and path warnings, 3 plain (acknowledgements). Control
// characters never reach the TNC inside a packet body.
void SendToTnc(Lork& lk, int mode, const std::string& text);
// The operator's manual send ("XMT WHICH PACKET").
void XmtCommand(Lork& lk);
// Redraws the flags bar.
void FlagsLine(Lork& lk);
// Ctrl-N: NETCON off when on; when off asks its cycle period and starts it.
void NetconToggle(Lork& lk);
// OPERATIONS "Query": asks a radius or callsign and sends the query.
void QueryCommand(Lork& lk);

// `text` without the bytes a TNC takes as commands or line ends (codes
// below 32 and 127): what may go into a packet body or a command line.
std::string PacketSafe(const std::string& text);

}  // namespace lork::transmit
