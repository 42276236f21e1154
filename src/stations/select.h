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

}  // namespace lork::stations
