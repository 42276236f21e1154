// Routines of subsystems still to be built that reception hands lines to.
// Each has a stand-in body in receive/pending.cpp; when its subsystem is
// built, the declaration moves to that subsystem's own header and the
// stand-in goes.
#pragma once

#include <string>

namespace lork {
struct Lork;
}

namespace lork::gps {

// One NMEA sentence in `line` from position colonPos + 1 (0 for the own
// GPS) for station `unit`: fills `outRecord`, the held update and
// positReady; rxStatus becomes the sentence type + ":".
void NmeaDecode(Lork& lk, std::string& line, int colonPos, const std::string& unit,
                std::string& outRecord);

// A navigation-device burst starting with STX at colonPos + 1: reads the
// rest of it from the TNC port and replaces the information field with a
// position report; a waypoint comes back in `followUpLine`.
void ArnavDecode(Lork& lk, std::string& line, int colonPos, std::string& followUpLine);

}  // namespace lork::gps

namespace lork::receive {

// A message-shaped packet (":" at information offset 10).
void MsgReceive(Lork& lk, std::string& line, int colonPos, const std::string& fromCall);

// A line for the operator: duplicate test, store, and the reply text
// (":ack" or ":rej" + identifier).
void MsgToMe(Lork& lk, const std::string& line, const std::string& stored, std::string& reply);

}  // namespace lork::receive
