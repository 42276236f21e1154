// Terminal modes: talking to the TNC or a device on a port by hand.
#pragma once

#include <string>

namespace lork {
struct Lork;
}

namespace lork::tnc {

// The TNC terminal: device "T" (TNC), "G" (GPS) or "D" (DF unit) on the
// shared line, with its notice.
void TNCcomms(Lork& lk, const std::string& device, const std::string& notice);
// The terminal on the second serial port.
void Port2Terminal(Lork& lk);

}  // namespace lork::tnc
