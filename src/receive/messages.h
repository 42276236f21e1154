// Messages, acknowledgements and bulletins heard on the air.
//
// Wire form of the information field (offsets from the header's ":"):
// 1-9 the addressee padded to 9, 10 ":", then the text; a numbered line
// ends in "{" + one identifier character, which the addressee echoes back
// as ":ack" + identifier (or ":rej" + identifier when its store is full).
//
// MsgReceive and MsgToMe, the entries the dispatcher uses, are declared in
// receive/routes.h.
#pragma once

#include <string>

#include "receive/routes.h"

namespace lork {
struct Lork;
}

namespace lork::receive {

inline constexpr int kMaxIncoming = 22;  // MsgInText slots 1..22
inline constexpr int kMaxBulletins = 23; // Bulletins slots 1..23; 24 is the work line
inline constexpr int kBulletinWidth = 80;
inline constexpr int kMaxMsgText = 67;

// The addressee field of a message-shaped packet: up to the first space at
// information offset 3..9, else all 9 characters; upper case.
std::string Addressee(const std::string& line, int colonPos);

// The 12-character key under which a sender's bulletin is replaced.
std::string BulletinKey(const std::string& fromCall, const std::string& addressee);

}  // namespace lork::receive
