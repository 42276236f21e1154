// The title screen shown while the settings are read.
#pragma once

namespace lork {
struct Lork;
}

namespace lork::help {

// The text screen with the LORK title, the edition and the navigation
// warning; it stays until the next screen replaces it.
void TitleScreen(Lork& lk);

}  // namespace lork::help
