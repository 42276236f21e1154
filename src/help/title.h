// The title screen shown while the settings are read.
#pragma once

#include <string_view>

namespace lork {
struct Lork;
}

namespace lork::help {

// The edition of the program as its screens and its first beacon text name
// it ("LORK ACARS on line.").
inline constexpr std::string_view kEditionLabel = "ACARS";

// The text screen with the LORK title, the edition and the navigation
// warning; it stays until the next screen replaces it.
void TitleScreen(Lork& lk);

}  // namespace lork::help
