// Stand-ins for the routines of the own objects and the own position entry.
// Delete each one when its routine lands.
#include <string>

#include "core/lork.h"
#include "transmit/objects.h"
#include "transmit/own_position.h"

namespace lork::transmit {

// Stand-in until objects are built: no object packet is sent.
void SendObject(Lork&, char, int) {}
// Stand-in until objects are built.
void AddObject(Lork&) {}
// Stand-in until objects are built.
void KillObject(Lork&) {}
// Stand-in until objects are built.
void StoreOwnAsObject(Lork&, char) {}
// Stand-in until objects are built: the record is unchanged.
void EditRecord(Lork&, std::string&, std::string& answer) { answer.clear(); }
// Stand-in until objects are built.
void EditHooked(Lork&, int) {}
// Stand-in until objects are built.
void UplinkToggle(Lork&) {}
// Stand-in until the own position entry is built.
void OwnHeadingEntry(Lork&) {}
// Stand-in until the own position entry is built.
void OwnPositionEntry(Lork&) {}

}  // namespace lork::transmit
