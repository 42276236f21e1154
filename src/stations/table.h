// The station table and its companion lists: find, add, update, delete,
// order and clear entries; the change test; the position text; the report
// time stamps and the hourly tick.
//
// Units are the 9-character keys of the tables (callsign with SSID or object
// name, blank-padded); a shorter or longer text is padded or cut to 9.
#pragma once

#include <string>
#include <string_view>

namespace lork {
struct Lork;
}

namespace lork::stations {

// PositRecord columns.
inline constexpr int kColMark = 10;
inline constexpr int kColRecved = 11;
inline constexpr int kColEntryMark = 18;
inline constexpr int kColLat = 26;
inline constexpr int kColLon = 35;
inline constexpr int kColSymCode = 44;
inline constexpr int kColExt = 45;
inline constexpr int kColComment = 52;

// Columns 18 on of a record that has not had its first report yet.
inline constexpr std::string_view kFreshPosit = "@******/0000.00N/00000.00W/000/000";

// Sets curPosit to the first slot 0..positCount holding `unit`, else -1.
void FindPosit(Lork& lk, std::string_view unit);
// Appends a fresh record for `unit` and makes it curPosit; a full table
// drops its oldest station first (a tracked station in slot 2 is kept).
void AddPosit(Lork& lk, std::string_view unit);
// Removes slot `slot` and closes the gap; false when refused (a live own
// object outside slot 1) or when the slot is not in use.
bool DeletePosit(Lork& lk, int slot);
// Applies NewPosit to slot curPosit: filter, map update, table write,
// history entry, list line.
void StorePosit(Lork& lk);
// While the map page is hidden (a list is up), StorePosit keeps each
// report's plot update instead of drawing it (StationsState::hidden). This
// draws the kept updates on the map page, in order, as they would have
// been drawn at reception; it drops them when the page was cleared since or
// is stale (a full redraw follows). Call it before the map page is shown.
void DrawHiddenPlots(Lork& lk);
// 2 when `newRec` moved or changed the station in slot curPosit, otherwise
// the filter distance (below 1). Raises alarmPosit for a marked station.
double PositChangeTest(Lork& lk, std::string_view newRec);

struct RecordPosition {
  double lat = 0, lon = 0;  // degrees, north and west positive
  char entryMark = ' ', symCode = ' ';
};
RecordPosition RecordToLatLon(std::string_view rec);
// The 18-character position text (table character "/") of a position in
// degrees, north and west positive; minutes rounded to hundredths.
std::string LatLonFromDegrees(double lat, double lon);

// Sets curLatest to the first slot 0..latestCount holding `unit`, else -1.
void FindLatest(Lork& lk, std::string_view unit);
void AddLatest(Lork& lk, std::string_view unit);
// Removes slot curLatest and closes the gap.
void DeleteLatest(Lork& lk);
void AddAllLine(Lork& lk, std::string_view line);

// Sorts LatestTable and PositsTable by their DDHHMM stamps, oldest first.
void OrderLists(Lork& lk);
// Empties the lists, keeping the own station.
void ZeroMemory(Lork& lk);

// Rebuilds stampDDHHMM, stampRecved, stampEntered and stampHour.
void MakeStamps(Lork& lk);
// Opens a new hour column and writes the tick line.
void HourTick(Lork& lk);

}  // namespace lork::stations
