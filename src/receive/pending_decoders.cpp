// Stand-ins for the routines the position and weather decoders call in
// subsystems that are not built yet. Delete each one when its subsystem
// lands.
#include <string_view>

#include "core/lork.h"
#include "special/weather.h"

namespace lork::special {
// Stand-in until weather alarms are built: no alarm fires.
void WxAlarmTest(Lork&, std::string_view, int&) {}
}  // namespace lork::special
