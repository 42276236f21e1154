// Transmit scheduling, the status line, and the mode timers the periodic
// pass runs.
#pragma once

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

}  // namespace lork::transmit
