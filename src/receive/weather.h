// Raw weather-station packets: the short hexadecimal form ("*" or "#", 14
// information characters) and the long forms ("!!" 42, "$ULT" 49), decoded
// into the weather report text of a station record (columns 44-80), and the
// one-line summary shown on labels and in the top notice.
#pragma once

#include <string>
#include <string_view>

namespace lork {
struct Lork;
}

namespace lork::receive {

// Format code of WxDecode for a received station.
inline constexpr int kWxReceived = 99;

// Decodes the raw readings of `line` from position `start` (1-based: the
// ":" for the short forms and "!!", colonPos + 3 for "$ULT") for station
// lk.rx.fromCall. Creates the slot when the station is new, marks it "_",
// leaves the station's record with the report in `outRecord` and raises
// positReady; rxStatus "WX:". `ok`, the acceptance code, becomes 0.
void StoreWxReport(Lork& lk, std::string_view line, int start, std::string& outRecord, int& ok);

// The weather report text ("_" + wind + "/T" + temperature + fields + source
// tag) of raw text `raw` (15 characters short form, 43 or 47 long forms).
// Updates the running wind average, the last report and, when the weather
// changed, moves the own position report forward.
std::string WxDecode(Lork& lk, std::string_view raw, int format);

// Upper-case hexadecimal value of `digits` characters from `first`
// (1-based); any other character, or one past the end, counts 0.
int HexField(std::string_view text, int first, int digits);

// One-line summary of a weather report text (record columns 44-80): wind,
// temperature, rain or dew point, pressure; km/h and degrees C once the
// operator enters weather in metric units.
std::string WxSummary(Lork& lk, std::string_view report);

// Callsign and weather summary of PositsTable slot `slot` in the top notice.
void ShowWxNotice(Lork& lk, int slot);

}  // namespace lork::receive
