// Selecting, finding and centring on one station.
#pragma once

namespace lork {
struct Lork;
}

namespace lork::stations {

// Centres the map on curPosit, redraws, shows it hooked.
void CentreOnStation(Lork& lk);
// Forgets the result of the last station search.
void ClearFindResult(Lork& lk);
// The auto-track rule for station curPosit at (lat, lon): when the station
// is tracked (or `force` is set) and has left the map window, moves the map
// centre ahead of it and gives true (the caller redraws).
bool AutoTrack(Lork& lk, bool force, double lat, double lon);

}  // namespace lork::stations
