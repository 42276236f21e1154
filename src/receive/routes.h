// Routines of subsystems still to be built that reception hands lines to.
// Each has a stand-in body in receive/pending.cpp; when its subsystem is
// built, the declaration moves to that subsystem's own header and the
// stand-in goes.
#pragma once

#include <string>

namespace lork {
struct Lork;
}

namespace lork::receive {

// A message-shaped packet (":" at information offset 10).
void MsgReceive(Lork& lk, std::string& line, int colonPos, const std::string& fromCall);

// A line for the operator: duplicate test, store, and the reply text
// (":ack" or ":rej" + identifier).
void MsgToMe(Lork& lk, const std::string& line, const std::string& stored, std::string& reply);

}  // namespace lork::receive
