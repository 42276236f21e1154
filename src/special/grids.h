// Grid squares and the chart grid.
#pragma once

#include <string>

namespace lork {
struct Lork;
}

namespace lork::special {

// The locator grid over the map; gives the cursor's locator (6 characters).
std::string GridLocator(Lork& lk);
// The chart grid over the map.
void CapGridPlot(Lork& lk);

}  // namespace lork::special
