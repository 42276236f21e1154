// Direction finding and signal plots.
#pragma once

#include <string>

namespace lork {
struct Lork;
}

namespace lork::special {

// Asks a bearing or an omni report and writes it into `rec`.
void DfBearingEntry(Lork& lk, std::string& rec);
// Asks the four values (mode 1 power-height-gain, 0 signal report) and
// writes the group into `rec`.
void PhgEntry(Lork& lk, int mode, std::string& rec);
// F5: a fade-point object at the cursor.
void AddFadePoint(Lork& lk);
// PLOTS "FadeDF" and "RngRngs", over the present picture.
void FadePlot(Lork& lk);
void RangeRings(Lork& lk);
// PLOTS "DF", "Heard", "NotHrd", "PwrHtGn" (key D, H, N or P): the plot
// mode, then the map redrawn over the present picture.
void DfPlotCommand(Lork& lk, char key);
// The signal-strength plot of the reports `select` chooses, drawn during a
// map redraw while it is on.
void DfSignalPlot(Lork& lk, int select);

}  // namespace lork::special
