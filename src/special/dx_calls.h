// DX call areas.
#pragma once

namespace lork {
struct Lork;
}

namespace lork::special {

// Alt-A: the call-area prefixes over the map screen.
void DxCallAreas(Lork& lk);

}  // namespace lork::special
