// Stand-ins for routines the map drawing calls in parts not built yet.
// Delete each one when its subsystem lands.
#include <string>

#include "core/lork.h"
#include "map/plot.h"
#include "special/df.h"

namespace lork::special {
// Stand-in until direction finding is built: nothing plotted.
void DfSignalPlot(Lork&, int) {}
}  // namespace lork::special

namespace lork::map {
// Stand-in until the map pictures expect the cursor: no cursor drawn.
std::string PlotCur(Lork&) { return std::string(18, ' '); }
}  // namespace lork::map
