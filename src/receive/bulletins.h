// The bulletin board: received bulletins kept sorted, one per sender and
// bulletin name (the key, receive/messages.h), slots 1..bulletinCount of
// lk.rx.Bulletins.
#pragma once

#include <string>

namespace lork {
struct Lork;
}

namespace lork::receive {

// Stores or replaces the bulletin in `line` (information from colonPos + 1)
// sent by `fromCall` to `addressee`. An identical line changes nothing; a
// full board loses its last line in sort order.
void BulletinReceive(Lork& lk, const std::string& line, int colonPos, const std::string& fromCall,
                     const std::string& addressee);

// Alt-E on the bulletins screen: erases every bulletin.
void EraseBulletins(Lork& lk);

}  // namespace lork::receive
