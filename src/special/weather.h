// Weather entry and alarms.
#pragma once

#include <string_view>

namespace lork {
struct Lork;
}

namespace lork::special {

// W: the WEATHER menu.
void WeatherMenu(Lork& lk);

// The weather-alarm test of a record, or of 16 blanks + a packet from its
// ":": sets `code` to 10 (a wide-area weather relay) or 12 (a limit passed
// near the map centre), otherwise leaves it as it was.
void WxAlarmTest(Lork& lk, std::string_view text, int& code);

}  // namespace lork::special
