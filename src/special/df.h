// Direction finding and signal plots: bearings, omni reports and
// power-height-gain groups written into records by column, fade points and
// their bisectors, range rings, and the signal-strength plot.
//
// What these entries write is what station plotting reads back and what the
// object pass transmits. The record arithmetic is kept pure (ReadBearing,
// PhgDigits, WritePhgGroup, WriteDfBearing, FadePointName, BearingRange) so
// it can be tested and fuzzed without prompts. The bearing-and-distance
// offset routine is map::LOBcal, shared with station plotting.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace lork {
struct Lork;
}

namespace lork::special {

// dfPlotSelect values.
inline constexpr int kDfAll = 0, kDfHeard = 1, kDfNotHeard = 2;

// Asks a bearing or an omni report and writes it into `rec`.
void DfBearingEntry(Lork& lk, std::string& rec);

// A typed bearing: "R" relative to ownCourse, "M" magnetic, else true.
struct BearingAnswer {
  double bearing = 0;          // degrees true, 0..360 once taken into range
  bool noCourse = false;       // relative while the own course is 0
  bool outOfRange = false;     // still outside 0..360 after one turn
};
BearingAnswer ReadBearing(std::string_view answer, double ownCourse, double magVariation);
// The answer as three digits of a true bearing; "000" for a relative
// bearing without an own course (with its notice); "" for an answer that
// one turn does not bring into 0..360 (with its notice), which is refused.
std::string TrueBearing(Lork& lk, std::string_view answer);
// The number to the nearest whole (halves to even), its digits without
// sign, the last three of "000" + digits.
std::string ThreeDigits(double x);

// Asks the four values (mode 1 power-height-gain, 0 signal report) and
// writes the group into `rec`.
void PhgEntry(Lork& lk, int mode, std::string& rec);
// The four digits of the answers (power or strength, height, gain,
// direction); an empty answer takes the default.
std::string PhgDigits(int mode, const std::array<std::string, 4>& answers);
// "PHG"/"DFS" + digits + "/" at columns 45-52; plain comment text there
// moves to column 53 first. An area object ("l") carries no group.
void WritePhgGroup(std::string& rec, int mode, std::string_view digits);
// Columns 44 and 52-68 of a bearing report: "\" and /BBB/QQQ/BRG/QAL/.
void WriteDfBearing(std::string& rec, std::string_view bearing, std::string_view quality);

// F5: a fade-point object at the cursor.
void AddFadePoint(Lork& lk);
// "(" + three characters of the own callsign + ")" + pass letter + point
// digit + two blanks.
std::string FadePointName(std::string_view ownRecord, int pass, int point);
// PLOTS "FadeDF" and "RngRngs", over the present picture.
void FadePlot(Lork& lk);
void RangeRings(Lork& lk);
// Great-circle bearing (degrees true) and distance (nautical miles) from
// the first point to the second; degrees, west positive.
void BearingRange(double lat1, double lon1, double lat2, double lon2, double& bearing, double& distance);

// PLOTS "DF", "Heard", "NotHrd", "PwrHtGn" (key D, H, N or P): the plot
// mode, then the map redrawn over the present picture.
void DfPlotCommand(Lork& lk, char key);
// The signal-strength plot of the reports `select` chooses, drawn during a
// map redraw while it is on.
void DfSignalPlot(Lork& lk, int select);

}  // namespace lork::special
