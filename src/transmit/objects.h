// The operator's own objects.
#pragma once

namespace lork {
struct Lork;
}

namespace lork::transmit {

// INPUTS "AddOBJ".
void AddObject(Lork& lk);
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
