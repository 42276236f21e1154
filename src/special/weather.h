// Weather entry and alarms.
#pragma once

namespace lork {
struct Lork;
}

namespace lork::special {

// W: the WEATHER menu.
void WeatherMenu(Lork& lk);

}  // namespace lork::special
