// The weather service's observing sites: put on the map from the site list
// "SYSTEM\NWSposns.dat" and filled from an observation file.
//
// Site list, one site a line: identifier in columns 1-5, latitude DDMM in
// 8-11, longitude DDDMM right-aligned in 13-17 (leading blanks), the place
// from column 20. The range test compares those fields as text with bounds
// written the same way, so a field written otherwise (a leading zero) is
// never in range.
//
// Observation file, one observation a line: site key 1-4, item 5-7, time
// HHMM 8-11, text from 13; in the text temperature and dew point between
// the first three "/", then wind direction (tens of degrees, 2), speed (2),
// a separator and pressure (3).
#pragma once

#include <string>

namespace lork {
struct Lork;
}

namespace lork::platform {
class InFile;
}

namespace lork::special {

// The sites in range of the cursor drawn on the map; with `add` 1 they are
// also stored in the station table, with 0 only drawn (the counts stay).
void NwsSites(Lork& lk, int add);
// Asks the observation file's name (default "NWSDATA.TXT") and fills the
// weather of the sites already in the table.
void NwsObservations(Lork& lk);

// The same on a file already open.
void NwsSitesFrom(Lork& lk, platform::InFile& in, int add);
void NwsObservationsFrom(Lork& lk, platform::InFile& in);

// Range bounds around the cursor as the site fields are written: latitude
// in 4 characters, longitude in 5, both right-aligned (hundredths of a
// degree). viewRange is first held to 32..256.
struct NwsBounds {
  std::string latLow, latHigh, lonLow, lonHigh;
};
NwsBounds NwsRangeBounds(Lork& lk);
bool NwsInRange(const NwsBounds& b, const std::string& siteLine);

// The station record (80 characters) of a site line.
std::string NwsSiteRecord(const Lork& lk, const std::string& siteLine);
// Columns 45 on of a site's record for an observation line: the weather
// extension (31 characters), or "NWS Wx garbled..." and 19 blanks.
std::string NwsWeatherText(const std::string& observation);

}  // namespace lork::special
