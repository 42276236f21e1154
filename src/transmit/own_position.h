// Entering the own position and heading by hand.
#pragma once

namespace lork {
struct Lork;
}

namespace lork::transmit {

// INPUTS "Heading": asks the vehicle heading, stores it as the own course.
void OwnHeadingEntry(Lork& lk);
// INPUTS "My-pos": the own position by latitude and longitude.
void OwnPositionEntry(Lork& lk);

}  // namespace lork::transmit
