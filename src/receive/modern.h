// The packet forms stations send today: "=" and compressed positions,
// overlays, positions packed into the destination ("`" and "'"), ";"
// objects and ")" items, ":" messages, "_" weather, ">" status and "}"
// third-party packets.
//
// Each is turned into what the older forms give, so that lists, plotting,
// messages, acks and backups take it unchanged. Where an older form can
// carry the report, the information field is rewritten into it and the
// dispatcher goes on as for any line; what no older form carries (overlay
// characters, message numbers longer than one character) is added here.
//
// The dispatcher calls ModernDispatch only for a line it has accepted, and
// this side leaves alone every line the older decoders already read (a
// fixed-column position, an old-form object or message), so those keep
// their meaning exactly.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace lork {
struct Lork;
}

namespace lork::receive {

// The destination of own packets under modern formats: the program's
// software identifier.
inline constexpr const char* kSoftwareDestination = "APLORK";

// The "modern formats" setting is on.
bool ModernFormats(const Lork& lk);

// Under modern formats the destination-type filter also takes software
// destinations ("AP...") and destination-encoded positions.
bool ModernAccepts(const Lork& lk, const std::string& line);

// Before the dispatcher's object and message tests. True when the packet
// was handled whole (message, weather, status, third-party, refused);
// false to go on, with `line` (and lineLen) perhaps rewritten into an
// older form.
bool ModernDispatch(Lork& lk, std::string& line, std::string& outRecord);

// After the dispatcher: puts a report's overlay or alternate table into
// column 34 of the record the older decoders made.
void ModernFinish(Lork& lk, std::string& outRecord);

namespace modern {

// Value of base-91 characters ("!" = 0); -1 when one is out of range.
long Base91(std::string_view s);

// A position, uncompressed or compressed, and what follows its symbol.
// The comment's tail is a view into the text parsed: keep that text while
// the position is in use.
struct Position {
  double lat = 0, lon = 0;  // degrees, north and west positive
  char table = '/';         // "/", "\" or an overlay character
  char sym = ' ';
  std::array<char, 18> latLon{};  // position text, table "/" or "\"
  std::string ext;                // 7-character extension, or empty
  // The rest: what decoding made of its start (the altitude as "/A=nnnnnn"
  // first when compressed), then the text as sent.
  std::string commentHead;
  std::string_view commentTail;
  std::optional<int> course, speed, altitudeFeet;
  std::optional<double> rangeMiles;
  int length = 0;           // characters the position took (19 or 13)

  std::string_view LatLon() const { return {latLon.data(), latLon.size()}; }
  std::string Comment() const { return commentHead + std::string(commentTail); }
};

// The position at the start of `text`; nullopt when it is not one.
std::optional<Position> ParsePosition(std::string_view text);

// A destination-encoded position: the 6-character destination (an SSID
// is ignored) and the information field from its "`" or "'".
std::optional<Position> ParseMicE(std::string_view dest, std::string_view info);

// Weather values of the current forms; missing values stay empty.
struct Weather {
  std::optional<int> dir, speed, gust, temp, rainHour, rain24, rainMidnight, humidity, pressure, lum;
};

// Reads weather fields from `text` ("c" "s" "g" "t" "r" "p" "P" "h" "b" "L"
// "l"); `windDone` when direction and speed came as "ddd/sss" before.
Weather ParseWeather(std::string_view text, Weather w = {});

// The 37-character weather text of record columns 44-80: "_" dir "/" speed
// "/T" temp "/R" rain-hour "/P" rain-24h "/B" pressure "/H" humidity and
// "g" gust, "..." where a value is missing.
std::string WeatherText(const Weather& w);
void AppendWeatherText(std::string& out, const Weather& w);

}  // namespace modern

}  // namespace lork::receive
