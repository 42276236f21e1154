// NMEA input and output.
#pragma once

#include <string>

namespace lork {
struct Lork;
}

namespace lork::gps {

// Writes $GPGGA and $GPVTG sentences for station `slot` to the second port.
void NmeaOut(Lork& lk, int slot);
// F8: the next GPS/HSP refresh is due at once.
void ForceGpsFix(Lork& lk);
// One NMEA sentence as a PositRecord; "" when it holds no position.
std::string NmeaToRecord(Lork& lk, const std::string& sentence);

}  // namespace lork::gps
