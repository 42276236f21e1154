// Stand-ins for the routines of the own objects that the schedule calls.
// Delete each one when its routine lands.
#include "core/lork.h"
#include "transmit/objects.h"

namespace lork::transmit {

// Stand-in until objects are built: no object packet is sent.
void SendObject(Lork&, char, int) {}

}  // namespace lork::transmit
