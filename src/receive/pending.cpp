// Stand-ins for the routines reception hands lines to in subsystems that
// are not built yet (declared in receive/routes.h). Delete each one when
// its subsystem lands.
#include <string>

#include "core/lork.h"
#include "receive/routes.h"

namespace lork {

namespace gps {
// Stand-in until NMEA input is built: the sentence is not decoded.
void NmeaDecode(Lork&, std::string&, int, const std::string&, std::string&) {}
// Stand-in until navigation-device input is built: the burst is left as it came.
void ArnavDecode(Lork&, std::string&, int, std::string&) {}
}  // namespace gps

}  // namespace lork
