// Station plotting and the map cursor.
#pragma once

#include <string>

namespace lork {
struct Lork;
}

namespace lork::map {

// Moves the map cursor sprite to (cursorLat, cursorLon) and refreshes the
// read-out; gives the 18-character LatLonText of the cursor.
std::string PlotCur(Lork& lk);

// DrwUnit modes.
inline constexpr int kDrawFull = 0;    // full redraw
inline constexpr int kDrawUpdate = 1;  // drawing after an update
inline constexpr int kDrawErase = 2;   // erasing, leaving a dim trace

// The SHOW JUST test of one symbol code against the selection `showJust`;
// `colour` is the station's plot colour (8: not heard for 2 hours).
bool ShowJustTest(char symCode, const std::string& showJust, int colour);

// Draws one PositRecord with the SHOW JUST selection `showJust`.
// `replayPoint` is non-zero for a track-replay point; on return it holds the
// power-height-gain range in miles when that plot is on.
void DrwUnit(Lork& lk, double& replayPoint, const std::string& rec, const std::string& showJust,
             double colourIndex, int mode);

// Redraws the CONTROLS and SETUP summary line (Tab).
void SettingsLine(Lork& lk);

}  // namespace lork::map
