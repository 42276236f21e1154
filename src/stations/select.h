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

// Enter on the map: hooks or unhooks the station under the cursor.
void HookAtCursor(Lork& lk);
// Enter on the POSITS list, and on the LATEST, HEARD and DIGIPEATERS lists:
// the commands for the line under the marker.
void PositsCommands(Lork& lk);
void LatestCommands(Lork& lk);
// Up/Down on a list: the marker moves `step` rows, paging at the ends.
void ListMarker(Lork& lk, int step);
// Cursor on station `slot`, its ring and its details on the bottom rows.
void ShowHooked(Lork& lk, int slot);
// The table index of the list line under the mouse row or the marker, or
// -2 when no line is there.
int ListLineUnderPointer(Lork& lk);
// OPERATIONS "Find": asks a call (or "[" + grid square) and gives the
// action for the caller: 0 not found, 1 LATEST, 2 HEARD, 3 DIGIPEATERS,
// 4 POSITS, 5 centre on curPosit, 6 the map at the grid square.
int FindStation(Lork& lk);
// N: hooks and shows the next weather station after the one shown last.
void NextWxStation(Lork& lk);
// Ins with a hooked station: edits its course and speed.
void EditCourseSpeed(Lork& lk);

}  // namespace lork::stations
