// The CONTROLS menu.
#pragma once

#include <string>

namespace lork {
struct Lork;
}

namespace lork::special {

// The CONTROLS menu; hands back the last key pressed in `answer`.
void ControlsMenu(Lork& lk, std::string& answer);

}  // namespace lork::special
