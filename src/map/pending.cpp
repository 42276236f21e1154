// Stand-ins for routines the map drawing calls in parts not built yet.
// Delete each one when its subsystem lands.
#include "core/lork.h"
#include "special/df.h"

namespace lork::special {
// Stand-in until direction finding is built: nothing plotted.
void DfSignalPlot(Lork&, int) {}
}  // namespace lork::special
