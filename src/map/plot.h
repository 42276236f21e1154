// Station plotting, the map cursor and the settings line.
#pragma once

#include <string>
#include <string_view>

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

// The course/speed extension of a record, or the DF and PHG fields.
struct Extension {
  double course = 0, speed = 0;
  std::string courseText = "000", speedText = "000";  // 3 characters each
  std::string dfBearing, dfQuality;                   // DF reports only
  int commentCol = 45;
  std::string phg = "PHG3130";  // "PHG" or "DFS" and four digits
};
Extension ReadExtension(std::string_view rec, char symCode);

// Age in hours (0..48) of an 8-character stamp: a mark, DDHHMM and a zone
// character ("z" UTC, "/" local, "h" HHMMSS of today).
double StationAge(const Lork& lk, std::string_view stamp);

// Latitude and longitude offsets (degrees, west positive) of a point at
// `bearing` degrees true and `distance` nautical miles: the point lies at
// lat + dLat, lon - dLon.
void LOBcal(const Lork& lk, double bearing, double distance, double& dLat, double& dLon);

// The callsign label of a symbol at pixel (x, y), under the range and
// screen rules; in `colour` (the station's, so an erase dims it too), or
// the present text colour when negative.
void DrawCallLabel(Lork& lk, double x, double y, char symCode, double ageHours, char mark,
                   std::string_view label, int colour = -1);

// The colour a record is drawn in before the age and weather rules, from
// its entry mark and mode.
int ReportColour(const Lork& lk, std::string_view rec, int mode);

}  // namespace lork::map
