// Stand-ins for routines of station selection that are not built yet.
// Delete each one when its routine lands.
#include <string>

#include "core/lork.h"
#include "stations/select.h"

namespace lork::stations {

// Stand-in until station selection is built: the map never follows.
bool AutoTrack(Lork&, bool, double, double) { return false; }
// Stand-in until station selection is built.
void CentreOnStation(Lork&) {}
// Stand-in until station selection is built.
void ClearFindResult(Lork&) {}
// Stand-in until station selection is built: nothing is hooked.
void HookAtCursor(Lork& lk) { lk.stations.hookedPosit = -1; }
// Stand-in until station selection is built.
void PositsCommands(Lork&) {}
// Stand-in until station selection is built.
void LatestCommands(Lork&) {}
// Stand-in until station selection is built: the marker does not move.
void ListMarker(Lork&, int) {}
// Stand-in until station selection is built: the details are not shown.
void ShowHooked(Lork&, int) {}
// Stand-in until station selection is built: no line under the pointer.
int ListLineUnderPointer(Lork&) { return -2; }
// Stand-in until station selection is built: nothing is found.
int FindStation(Lork&) { return 0; }
// Stand-in until station selection is built.
void NextWxStation(Lork&) {}
// Stand-in until station selection is built.
void EditCourseSpeed(Lork&) {}

}  // namespace lork::stations
