// The message routines that reception hands lines to, shared by the
// dispatcher, the header check, the modern forms and station selection.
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
