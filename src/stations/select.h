// Selecting, finding and centring on one station.
//
// The hooked station (hookedPosit) is the one the operator works on; its
// details stay on the bottom four rows and a ring marks it on the map. On
// the LATEST, HEARD, DIGIPEATERS and POSITS lists a marker (a small circle
// in the left margin) picks the line the Enter commands act on.
#pragma once

namespace lork {
struct Lork;
}

namespace lork::stations {

// Centres the map on curPosit, redraws, shows it hooked. While forceSend is
// "G" the map is left as it is and only the cursor moves to the station.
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
// Every list with a marker calls this once it is drawn: the marker starts
// over at the top, and the line the last search found is framed and its
// menu opened.
void ListDrawn(Lork& lk);
// Cursor on station `slot`, its ring and its details on the bottom rows.
void ShowHooked(Lork& lk, int slot);
// The beacon text, path and hourly counts of curLatest on the bottom rows,
// framed in `colour`.
void HookedInfo(Lork& lk, int colour);
// Keeps viewRange in a band that suits a station of symbol `symbol`.
void ZoomForSymbol(Lork& lk, char symbol);
// The table index of the list line under the mouse row or the marker, or
// -2 when no line is there. A mouse row waiting in selectedListRow moves
// the marker there first.
int ListLineUnderPointer(Lork& lk);
// OPERATIONS "Find": asks a call (or "[" + grid square) and gives the
// action for the caller: 0 not found, 1 LATEST, 2 HEARD, 3 DIGIPEATERS,
// 4 POSITS, 5 centre on curPosit, 6 the map at the grid square, 7 a station
// heard but without a position (already shown).
int FindStation(Lork& lk);
// N: hooks and shows the next weather station after the one shown last.
void NextWxStation(Lork& lk);
// Ins with a hooked station: edits its course and speed.
void EditCourseSpeed(Lork& lk);

}  // namespace lork::stations
