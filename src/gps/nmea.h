// NMEA input and output, navigation-device bursts.
//
// A sentence is read by information offsets: offset 1 is the "$", offsets
// 4-6 the sentence type, and field positions count from offset 1 too, so
// a long packet header never pushes a field out of reach.
#pragma once

#include <string>
#include <string_view>

namespace lork {
struct Lork;
}

namespace lork::gps {

// Moves `p` (an information offset) to the character after the next comma
// at or after it. `error` is set when there is none or the field found is
// empty; a `p` outside 1-99 also prints " Can't find comma " and restarts
// at 1.
void NextComma(Lork& lk, std::string_view sentence, int& p, bool& error);

// Reads the time field after `p` into `stamp` ("@DDHHMMz", "*******/" when
// missing); sets the program clock's minutes and seconds once when
// gpsTimeSync asks for it.
void GpsTime(Lork& lk, std::string_view sentence, int& p, std::string& stamp);

// Reads latitude, N/S, longitude and E/W after `p` into the 18-character
// position text. A missing, empty or malformed field sets `error`.
void GpsLatLon(Lork& lk, std::string_view sentence, int& p, std::string& latLon, bool& error);

// One NMEA sentence in `line` from position colonPos + 1 (0 for the own
// GPS) for station `unit`: fills `outRecord`, the held update and
// positReady; rxStatus becomes the sentence type + ":".
void NmeaDecode(Lork& lk, std::string& line, int colonPos, const std::string& unit, std::string& outRecord);

// A navigation-device burst starting with STX at colonPos + 1: reads the
// rest of it from the TNC port and replaces the information field with a
// position report; a waypoint comes back in `followUpLine`.
void ArnavDecode(Lork& lk, std::string& line, int colonPos, std::string& followUpLine);

// True when each line of the second port is a sentence of the own GPS.
bool OwnGpsOnPort2(const Lork& lk);
// The own GPS on the second port, once a main-loop pass: its link changes
// shown, its waiting lines decoded. True when it did something.
bool PollOwnGps(Lork& lk);
// One line of the own GPS on the second port: decoded as the own GPS in
// the TNC stream is, and stored the same way.
void OwnGpsLine(Lork& lk, std::string line);

// Writes $GPGGA and $GPVTG sentences for station `slot` to the second port.
void NmeaOut(Lork& lk, int slot);
// F8: the next GPS/HSP refresh is due at once.
void ForceGpsFix(Lork& lk);
// One logged NMEA sentence (optionally after the 9-character unit the log
// writes) as a PositRecord; "" when it holds no position.
std::string NmeaToRecord(Lork& lk, const std::string& sentence);

}  // namespace lork::gps
