// Reading lines from the TNC port and frames from the second port.
#pragma once

#include <string>

namespace lork {
struct Lork;
}

namespace lork::tnc {

// Reads and handles TNC lines while bytes wait on the TNC port.
void ReceiveLoop(Lork& lk);
// One frame from the second port (time-out 2 s), starting at its SOH when
// it has one.
std::string ReadPort2Frame(Lork& lk);

}  // namespace lork::tnc
