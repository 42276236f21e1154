// The own position packet, and entering the own position and heading by
// hand.
#pragma once

#include <string>

namespace lork {
struct Lork;
}

namespace lork::transmit {

// The packet step of the position pass: freshens the own record, builds the
// packet and sends it unless the own position is unset. Gives the text for
// the change test.
std::string OwnPacketStep(Lork& lk);
// The current time into the own record's receive time and report stamp.
void RestampOwn(Lork& lk);
// Speed of a record: columns 49-51 with "/" in column 48 and no "%"; 0 for
// a PHG extension ("P" in column 45).
double OwnSpeed(const std::string& rec);
// The packet text of the own record (grid-square form in grid-square mode).
std::string OwnPacketText(Lork& lk);
// The AMTOR frame of a record: CR, "LORK DE " line, ETX "T" ETX "E".
std::string AmtorPositionFrame(const std::string& rec);

// INPUTS "Heading": asks the vehicle heading, stores it as the own course.
void OwnHeadingEntry(Lork& lk);
// INPUTS "My-pos": the own position by latitude and longitude.
void OwnPositionEntry(Lork& lk);

}  // namespace lork::transmit
