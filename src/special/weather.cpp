/*
 * Handles the WEATHER menu: display switches, the typed observation, the alarm limits and the NWS
 * commands. WxEntry collects six answers through AskWx, which refuses what a field cannot hold,
 * and lets WxObservation turn them into fixed-column text. It writes the result into slot 0 of
 * PositsTable and LatestTable and makes both due for sending at once. The limits live in lk.cfg:
 * WxAlarmsMenu changes them and WxLimitTest compares reports with them. The questions must keep
 * their order, as a unit letter typed early decides how later temperatures are read.
 */
#include <algorithm>
#include <cmath>
#include <string>

#include "core/lork.h"
#include "core/prompts.h"
#include "core/run.h"
#include "core/text.h"
#include "map/plot.h"
#include "receive/weather.h"
#include "special/nws.h"
#include "special/weather.h"
#include "stations/table.h"
#include "transmit/cycle.h"

namespace lork::special {

namespace {

constexpr double kWxPeriod = 15;
constexpr int kAlarmFrame = 11;

platform::Screen& Scr(Lork& lk) { return lk.pf.screen; }

// Typed text goes into the beacon: no control bytes.
std::string Printable(std::string text) {
  for (char& ch : text)
    if (static_cast<unsigned char>(ch) < 32 || ch == 127) ch = ' ';
  return text;
}

// One question of the observation; an answer its field cannot hold is
// refused with a notice and asked again.
std::string AskWx(Lork& lk, int question, const char* text, bool metric) {
  for (;;) {
    std::string answer;
    core::TextPrompt(lk, std::string(text) + "? ", answer);
    // An empty string comes back here just as for an unanswered question, so the caller has to
    // test RunEnding itself before it uses the answers.
    if (core::RunEnding(lk)) return {};
    if (WxAnswerFits(question, answer, metric)) return answer;
    core::BottomNotice(lk, "Out of range: " + Trim(answer), 12);
  }
}

bool EndsWith(const std::string& s, char c) {
  const std::string t = Trim(s);
  return !t.empty() && t.back() == c;
}

// The limits on the row above the menu, the columns given by `at`.
void ShowAlarmRow(Lork& lk, const int (&at)[4], int trailing) {
  auto& s = Scr(lk);
  const auto& cfg = lk.cfg;
  const int row = lk.core.textRows - 1;
  const double values[4] = {cfg.wxLowTempLimit, cfg.wxRainLimit, cfg.wxWindLimit, cfg.wxAlarmRange};
  core::BlankRow(lk, row);
  s.Locate(row, 1);
  s.Print(" WEATHER ALARMS: " + NumText(cfg.wxHighTempLimit) + " ");
  for (int i = 0; i < 4; ++i) {
    std::string text = NumText(values[i]) + " ";
    if (i == 3) text += Spaces(trailing);
    s.Locate(row, at[i]);
    s.Print(Left(text, platform::Screen::kCols - at[i] + 1));
  }
  core::FrameRow(lk, row, kAlarmFrame);
}

void NwsMenu(Lork& lk) {
  const std::string key = core::MenuPrompt(lk, "NWS COMMANDS:  Add-NWSstns-to-PList, Load-NWSdata, Show-NWSstns");
  if (key == "A") NwsSites(lk, 1);
  else if (key == "S") NwsSites(lk, 0);
  else if (key == "L") NwsObservations(lk);
}

}  // namespace

void WeatherMenu(Lork& lk) {
  auto& cfg = lk.cfg;
  const std::string key = core::MenuPrompt(lk, "WEATHER:  Alarms, DispWX, Enter, JustW, NWS, Temps, Query, UseWXsyms");
  // An answer that is empty or longer than one letter becomes '\0' and takes the default branch.
  const char k = key.size() == 1 ? key[0] : '\0';
  switch (k) {
    case 'A': WxAlarmsMenu(lk); break;
    // DispWX and Temps share one mode variable, set here to 0, 1 or 9, so each replaces the other:
    // D pressed in mode 9 gives 1, D again gives 0.
    case 'D': cfg.wxDisplayMode = cfg.wxDisplayMode == 1 ? 0 : 1; break;
    case 'T': cfg.wxDisplayMode = cfg.wxDisplayMode == 9 ? 0 : 9; break;
    case 'J': cfg.justWx = core::On(cfg.justWx) ? 0 : -1; break;
    case 'Q': transmit::SendToTnc(lk, 1, "?WX?"); break;
    case 'U':
      cfg.useWxSymbols = core::On(cfg.useWxSymbols) ? 0 : -1;
      transmit::FlagsLine(lk);
      break;
    case 'E': {
      WxEntry(lk);
      receive::ShowWxNotice(lk, 0);
      double replay = 0;
      map::DrwUnit(lk, replay, lk.stations.PositsTable[0], "", 0, map::kDrawFull);
      break;
    }
    case 'N': NwsMenu(lk); break;
    default: break;
  }
}

void WxEntry(Lork& lk) {
  auto& st = lk.stations;
  bool metric = core::On(lk.cfg.wxMetricEntry);
  WxAnswers a;
  a.direction = AskWx(lk, 0, "Enter Wind direction", metric);
  a.speed = AskWx(lk, 1, "Enter Wind speed in MPH (end with K if KPH)", metric);
  // Kept here only to check the coming answers: after "20K" a temperature of 25 is judged as
  // Celsius, 77 F. WxObservation finds the letters again by itself and so gets the stored flag.
  metric = metric || EndsWith(a.speed, 'K');
  a.temperature = AskWx(lk, 2, "Enter Temperature in F (end with C if Celsius)", metric);
  metric = metric || EndsWith(a.temperature, 'C');
  a.dewPoint = AskWx(lk, 3, "Enter DewPoint", metric);
  a.rain = AskWx(lk, 4, "Enter Rain (100ths) in the last hour (If SNOW then INCHES & end with S)", metric);
  a.pressure = AskWx(lk, 5, "Barometric Pressure in tenths of Millibars (last 3 digits)", metric);
  // A run ended halfway leaves the own record as it was.
  if (core::RunEnding(lk)) return;
  const WxObservationResult r = WxObservation(a, core::On(lk.cfg.wxMetricEntry));
  // Set but not cleared here, so one metric answer makes later entries metric too.
  if (r.metric) lk.cfg.wxMetricEntry = -1;

  std::string& own = st.PositsTable[0];
  own = PadTo(own, stations::kPositWidth);
  SetCols(own, stations::kColRecved, Mid(st.stampEntered, 2, 6));
  SetCols(own, stations::kColEntryMark, PadTo(st.stampEntered, 8));
  // from44 is 13 characters long and ends in column 56, so from57 joins it without a gap.
  SetCols(own, stations::kColSymCode, r.from44);
  SetCols(own, 57, r.from57);

  core::PromptRow(lk);
  const std::string prompt = "Enter any other WX conditions: ";
  Scr(lk).Print(prompt);
  const std::string conditions = Printable(core::InputLine(lk, platform::Screen::kCols - 2 - static_cast<int>(prompt.size())));
  std::string& beacon = st.LatestTable[0];
  // Ten columns and then seven put the "@" in column 18, where OwnGridStamp writes its stamp too.
  beacon = PadTo(PadTo(Left(beacon, 10), 10) + PadTo(st.stampRecved, 7) + "@" + st.stampDDHHMM + "/" + conditions,
                 stations::kLatestWidth);

  auto& tx = lk.tx;
  lk.cfg.positPeriod = lk.cfg.beaconPeriod = kWxPeriod;
  tx.positNextTime = tx.beaconNextTime = lk.pf.clock.Now();
}

void WxAlarmsMenu(Lork& lk) {
  auto& cfg = lk.cfg;
  auto& s = Scr(lk);
  ShowAlarmRow(lk, {25, 31, 37, 43}, 32);
  const std::string key = core::MenuPrompt(lk, "Change settings: HighT, LowT, Rain, Wind, rAnge, CLEAR-alarm, ZeroRn");
  core::PromptRow(lk);
  s.Print("Enter ");
  const auto ask = [&](const char* question, double& value) {
    s.Print(std::string(question) + "? ");
    const std::string answer = core::InputLine(lk, platform::Screen::kCols - 1 - s.Col());
    // A blank answer keeps the old limit.
    if (!Trim(answer).empty()) value = Val(answer);
  };
  if (key == "H") {
    ask("High TEMP limit", cfg.wxHighTempLimit);
  } else if (key == "L") {
    ask("Low TEMP limit", cfg.wxLowTempLimit);
  } else if (key == "R") {
    ask("Rain limit in 10ths", cfg.wxRainLimit);
  } else if (key == "W") {
    ask("Wind alarm threshold", cfg.wxWindLimit);
  } else if (key == "A") {
    ask("Range in miles", cfg.wxAlarmRange);
  } else if (key == "Z") {
    // 9 is also the value SpecialState starts with.
    lk.special.RainSlotCounts[7] = 9;  // the rain history starts again
  } else {
    // Every answer but the six letters above ends here and drops the alarm. The prompt row is set
    // up again because "Enter " was already printed on it.
    core::PromptRow(lk);
    lk.stations.alarmPosit = -1;
    lk.stations.alarmShown = false;
  }
  ShowAlarmRow(lk, {28, 37, 43, 49}, 26);
}

void WxAlarmTest(Lork& lk, std::string_view text, int& code) {
  const auto& st = lk.stations;
  const int cur = st.curPosit;
  if (cur >= 0 && cur < static_cast<int>(st.PositsTable.size()) && Cols(st.PositsTable[static_cast<size_t>(cur)], 80, 80) == "w")
    code = 10;
  // Run second so that code 12 takes precedence over 10.
  WxLimitTest(lk, text, code);
}

void WxLimitTest(Lork& lk, std::string_view text, int& code) {
  const auto& cfg = lk.cfg;
  const auto pos = stations::RecordToLatLon(text);
  // Sixty miles to a degree: a range of 30 gives 0.5 degrees either side of the map centre, in
  // latitude and longitude alike.
  const double half = cfg.wxAlarmRange / 60;
  if (!(std::fabs(pos.lat - cfg.mapCentreLat) < half && std::fabs(pos.lon - cfg.mapCentreLon) < half)) return;
  if (Cols(text, 53, 53) == "T") {
    const double t = Val(Cols(text, 54, 56));
    // The high limit itself raises the alarm, the low one does not: with limits 90 and 20,
    // readings of 90 and 19 do, 20 does not.
    if (t >= cfg.wxHighTempLimit || t < cfg.wxLowTempLimit) code = 12;
  }
  // A wind limit of 0 switches this test off.
  if (Cols(text, 48, 48) == "/" && cfg.wxWindLimit != 0 && Val(Cols(text, 49, 51)) >= cfg.wxWindLimit) code = 12;
  // Hundredths of an inch: the first two digits are tenths.
  const int r = Instr(text, "R", 57);
  // "R125" is read as 12, which reaches a limit of 12 but not 13.
  if (r >= 58 && r <= 63 && Val(Mid(text, r + 1, 2)) >= cfg.wxRainLimit) code = 12;
}

}  // namespace lork::special
