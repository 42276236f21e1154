/*
 * Puts weather stations on the map and fills in their observations. NwsSitesFrom turns each site
 * line within range of the cursor into a fixed-column record, draws it and, on request, keeps it
 * in the position and latest tables. NwsObservationsFrom later finds those records by the first
 * four characters of their names and writes the weather into them. The two passes therefore depend
 * on the column layout built by NwsSiteRecord, and sites must be added before observations can
 * find them.
 */
#include "special/nws.h"

#include <algorithm>
#include <cmath>

#include "core/lork.h"
#include "core/prompts.h"
#include "core/text.h"
#include "map/plot.h"
#include "platform/disk.h"
#include "stations/state.h"
#include "stations/table.h"

namespace lork::special {

namespace {

constexpr double kPi = 3.14159265358979323846;

// A bound as the site fields are written: hundredths of a degree, whole,
// right-aligned in `width`.
std::string BoundText(double degrees, int width) {
  double v = std::floor(degrees * 100);
  // An infinite bound is pinned to the end of the scale on its own side; NaN counts as the low
  // end.
  if (!std::isfinite(v)) v = degrees > 0 ? 99999 : -99999;
  v = std::clamp(v, -99999.0, 99999.0);
  const std::string t = NumTextTrim(v);
  // Text wider than the field is returned uncut.
  return static_cast<int>(t.size()) < width ? Spaces(width - static_cast<int>(t.size())) + t : t;
}

// A DDMM or DDDMM field of the site list as record text: blanks are zeros.
std::string Digits(std::string field) {
  std::replace(field.begin(), field.end(), ' ', '0');
  return field;
}

// A weather field right-aligned in 3 characters, zeros filling.
std::string Three(const std::string& field) { return Right("000" + Trim(field), 3); }

// Opens a file of the station directory with its name as the error context.
std::unique_ptr<platform::InFile> Open(Lork& lk, const std::string& name) {
  std::string& context = lk.core.errorContext;
  const std::string saved = context;
  context = name;
  auto in = lk.pf.disk.OpenRead(name);
  context = saved;
  return in;
}

void Draw(Lork& lk, const std::string& rec) {
  double replay = 0;
  map::DrwUnit(lk, replay, rec, lk.map.showJust, 0, map::kDrawFull);
}

}  // namespace

// The box is centred on the cursor, but the widening of its longitude span uses the latitude of
// the map centre. A range of 120 gives 2 degrees of latitude either way and, at 60 degrees, 4 of
// longitude. The clamped range is written back to the settings.
NwsBounds NwsRangeBounds(Lork& lk) {
  double& range = lk.cfg.viewRange;
  range = std::clamp(std::isfinite(range) ? range : 256.0, 32.0, 256.0);
  const double lat = lk.map.cursorLat, lon = lk.map.cursorLon;
  // Near a pole the longitude span is the whole world.
  const double c = std::max(std::cos(lk.cfg.mapCentreLat * kPi / 180), 1e-3);
  const double dLat = range / 60, dLon = range / (c * 60);
  return {BoundText(lat - dLat, 4), BoundText(lat + dLat, 4), BoundText(lon - dLon, 5), BoundText(lon + dLon, 5)};
}

bool NwsInRange(const NwsBounds& b, const std::string& siteLine) {
  const std::string lat = Cols(siteLine, 8, 11), lon = Cols(siteLine, 13, 17);
  // Compares text, not numbers. This orders non-negative values correctly only because the bounds
  // are right-aligned to the field width and a blank sorts before a digit. The bounds themselves
  // are outside.
  return lat > b.latLow && lat < b.latHigh && lon > b.lonLow && lon < b.lonHigh;
}

// The pieces add up to fixed columns: the name in 1-10, stamps from 11, the position in 26-43, the
// symbol "W" in 44 and the text from 45. NwsObservationsFrom looks for the "W" and overwrites
// columns 21-24 and 45 onwards, so a change of width here must be matched there.
std::string NwsSiteRecord(const Lork& lk, const std::string& siteLine) {
  const auto& st = lk.stations;
  std::string rec = PadTo(Left(siteLine, 5), 10) + PadTo(st.stampRecved, 7) + "*" + PadTo(st.stampDDHHMM, 6) +
                    "/" + Digits(PadTo(Cols(siteLine, 8, 11), 4)) + ".  N/" +
                    Digits(PadTo(Cols(siteLine, 13, 17), 5)) + ".  W" + "W" + " NWS in " + Mid(siteLine, 20);
  return PadTo(rec, stations::kPositWidth);
}

std::string NwsWeatherText(const std::string& obs) {
  const int p1 = Instr(obs, "/", 13);
  const int p2 = Instr(obs, "/", p1 + 1);
  const int p3 = Instr(obs, "/", p2 + 1);
  // The length is held at 0 or more because a slash that is not found can put the later position
  // before the earlier one.
  const std::string temp = Three(Mid(obs, p1 + 1, std::max(0, p2 - p1 - 1)));
  const std::string dew = Three(Mid(obs, p2 + 1, std::max(0, p3 - p2 - 1)));
  const std::string dir = PadTo(Mid(obs, p3 + 1, 2), 2);
  const std::string speed = PadTo(Mid(obs, p3 + 3, 2), 2);
  const std::string pressure = PadTo(Mid(obs, p3 + 6, 3), 3);
  // The values are compared as three-character text, so 131 is garbled and so is a field starting
  // with a letter, which sorts after the digits. The direction is in tens of degrees: 27 with
  // speed 10 prints as "270/010".
  const bool garbled = "/D" + dew > "/D130" || "/T" + temp > "/T130" || Val(dir) * 10 > 360;
  // Padded to 36 characters so that it covers the 31 of an ordinary report already in the record.
  if (garbled) return "NWS Wx garbled..." + Spaces(19);
  return dir + "0/0" + speed + "/T" + temp + "/D" + dew + "/B" + pressure + "/NWS data";
}

void NwsSitesFrom(Lork& lk, platform::InFile& in, int add) {
  auto& st = lk.stations;
  core::BottomNotice(lk, PadTo("Loading P-List with POSITIONS of all NWS stations in range...", 80), 9);
  const NwsBounds bounds = NwsRangeBounds(lk);
  // When sites are only drawn, each record passes through one slot just past the table's count,
  // held to the last index of the array.
  const int scratchPosit = std::min(st.positCount + 1, static_cast<int>(st.PositsTable.size()) - 1);
  const int scratchLatest = std::min(st.latestCount + 1, static_cast<int>(st.LatestTable.size()) - 1);
  std::string line;
  while (in.ReadLine(line)) {
    if (!NwsInRange(bounds, line)) continue;
    const std::string rec = NwsSiteRecord(lk, line);
    const std::string latest = PadTo(Left(rec, 25) + Mid(line, 20), stations::kLatestWidth);
    if (add == 1) {
      // A site already in the table is brought up to date, not added twice.
      stations::FindPosit(lk, Left(rec, 9));
      int posit = st.curPosit;
      if (posit <= 0) {
        // At the limit the count stops growing and a new site takes the last entry's place.
        if (st.positCount < stations::kMaxPosits) ++st.positCount;
        posit = st.positCount;
      }
      stations::FindLatest(lk, Left(rec, 9));
      int slot = st.curLatest;
      if (slot <= 0) {
        if (st.latestCount < stations::kMaxLatest) ++st.latestCount;
        slot = st.latestCount;
      }
      st.curPosit = st.curLatest = -1;
      if (posit <= 0 || slot <= 0) continue;
      st.PositsTable[posit] = rec;
      st.LatestTable[slot] = latest;
    } else {
      st.PositsTable[scratchPosit] = rec;
      st.LatestTable[scratchLatest] = latest;
    }
    Draw(lk, rec);
  }
  if (add != 1) {
    // Only drawn: nothing is left behind past the tables' ends.
    if (scratchPosit > st.positCount) st.PositsTable[scratchPosit] = stations::BlankRecord(stations::kPositWidth);
    if (scratchLatest > st.latestCount)
      st.LatestTable[scratchLatest] = stations::BlankRecord(stations::kLatestWidth);
  }
  core::BlankRow(lk, lk.core.textRows - 1);
}

void NwsSites(Lork& lk, int add) {
  auto in = Open(lk, "SYSTEM\\NWSposns.dat");
  if (in) NwsSitesFrom(lk, *in, add);
}

void NwsObservationsFrom(Lork& lk, platform::InFile& in) {
  auto& st = lk.stations;
  core::BottomNotice(lk, PadTo("Parsing NWS data for all stations in P-List...", 80), 9);
  int first = -1;
  // Finds the first weather record once, so that the search for each observation can skip the
  // entries before it.
  for (int i = 0; i <= st.positCount && first < 0; ++i)
    if (Cols(st.PositsTable[i], 44, 44) == "W") first = i;
  std::string line;
  while (in.ReadLine(line)) {
    if (first < 0 || line.size() < 4) continue;
    const std::string key = Left(line, 4);
    int matched = -1;
    for (int i = first; i <= st.positCount; ++i) {
      std::string& rec = st.PositsTable[i];
      // Only the first record with the same four characters is updated, whereas the loop over the
      // latest table below updates each one that matches.
      if (Left(rec, 4) != key) continue;
      SetCols(rec, 21, Cols(line, 8, 11));
      SetCols(rec, 45, NwsWeatherText(line));
      Draw(lk, rec);
      matched = i;
      break;
    }
    if (matched < 0) continue;
    for (int j = 1; j <= st.latestCount; ++j) {
      std::string& latest = st.LatestTable[j];
      if (Left(latest, 4) != key) continue;
      // Padding to the full rest of the record clears what is left of a longer earlier text.
      SetCols(latest, 26, PadTo(Mid(line, 5, 3) + Mid(line, 13), stations::kLatestWidth - 25));
      SetCols(latest, 21, Cols(st.PositsTable[matched], 21, 24));
    }
  }
  core::BlankRow(lk, lk.core.textRows - 1);
}

void NwsObservations(Lork& lk) {
  std::string name = "NWSDATA.TXT";
  std::string answer;
  core::TextPrompt(lk, "Enter filename for NWS data if other than NWSDATA.TXT", answer);
  // A blank answer keeps the default name.
  if (!Trim(answer).empty()) name = Trim(answer);
  auto in = Open(lk, name);
  if (in) NwsObservationsFrom(lk, *in);
}

}  // namespace lork::special
