// Transmit scheduling, the status line, and the mode timers the periodic
// pass runs.
#pragma once

#include <string>

namespace lork {
struct Lork;
}

namespace lork::transmit {

// Midnight roll-over, beacon, position, object and message passes.
void TransmitCycle(Lork& lk);
// The top-line status: countdowns, clock, mode label.
void StatusLine(Lork& lk);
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
// sending notice and path warnings, 3 plain (acknowledgements).
void SendToTnc(Lork& lk, int mode, const std::string& text);
// The operator's manual send ("XMT WHICH PACKET").
void XmtCommand(Lork& lk);
// Redraws the flags bar.
void FlagsLine(Lork& lk);
// Ctrl-N: NETCON off when on; when off asks its cycle period and starts it.
void NetconToggle(Lork& lk);
// OPERATIONS "Query": asks a radius or callsign and sends the query.
void QueryCommand(Lork& lk);

}  // namespace lork::transmit
