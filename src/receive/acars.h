// Aircraft messages from an ACARS receiver on the second port.
#pragma once

#include <string>

namespace lork {
struct Lork;
}

namespace lork::receive {

// One frame that begins with SOH "2.".
void AcarsMessage(Lork& lk, const std::string& frame);

}  // namespace lork::receive
