// The own locator in the own records while grid-square mode is on.
#pragma once

namespace lork {
struct Lork;
}

namespace lork::special {

// Grid-square mode on: the own records take "@" + locator + "]" and the
// beacon text; off: the normal time stamp comes back.
void OwnGridStamp(Lork& lk);

}  // namespace lork::special
