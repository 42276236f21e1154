// The operator's own objects.
#pragma once

#include <string>

namespace lork {
struct Lork;
}

namespace lork::transmit {

// INPUTS "AddOBJ".
void AddObject(Lork& lk);
// The record edit dialogue shared by objects, the own station and DF fixes:
// edits `record` in place; `answer` is "Y" when the operator accepted.
void EditRecord(Lork& lk, std::string& record, std::string& answer);
// The hooked-station "E" command on `slot`: edit, and on acceptance store
// it as an own live object due at once.
void EditHooked(Lork& lk, int slot);
// "U" on the hooked station curPosit: uplink toggle ("+" <-> "*").
void UplinkToggle(Lork& lk);
// Kills the own live object in slot curPosit ("+" becomes "_"); other
// records are left alone.
void KillObject(Lork& lk);
// INPUTS "Save-my" ('*': kept only) and "Up-my" ('+': transmitted): the own
// position stored as a new numbered object.
void StoreOwnAsObject(Lork& lk, char entryMark);
// The packet of own object `slot` ('+' or '*' live, '_' killed), for the
// object pass and the NETCON rotation.
void SendObject(Lork& lk, char mark, int slot);

}  // namespace lork::transmit
