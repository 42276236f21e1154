// NMEA input and output.
#pragma once

namespace lork {
struct Lork;
}

namespace lork::gps {

// Writes $GPGGA and $GPVTG sentences for station `slot` to the second port.
void NmeaOut(Lork& lk, int slot);
// F8: the next GPS/HSP refresh is due at once.
void ForceGpsFix(Lork& lk);

}  // namespace lork::gps
