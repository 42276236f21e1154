// Stand-ins for routines the station table calls in subsystems that are not
// built yet. Delete each one when its subsystem lands.
#include <string>

#include "core/lork.h"
#include "map/plot.h"
#include "stations/select.h"

namespace lork {

namespace stations {
// Stand-in until station selection is built: the map never follows.
bool AutoTrack(Lork&, bool, double, double) { return false; }
}  // namespace stations

}  // namespace lork
