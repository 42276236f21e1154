// Weather entry and alarms: the WEATHER menu, the own observation typed in
// (which makes the own station a weather station on the air), the alarm
// limits and the alarm test of reports near the map centre.
//
// Every answer of the observation becomes digits (and a minus sign) in the
// record, never the text as typed, so a typing slip cannot put letters or a
// cut-off sign into the fixed weather columns. WxObservation is the pure
// part of the entry, kept apart for tests and fuzzing.
#pragma once

#include <string>
#include <string_view>

namespace lork {
struct Lork;
}

namespace lork::special {

// W: the WEATHER menu.
void WeatherMenu(Lork& lk);
// WEATHER "Enter": asks the own observation and writes it into the own
// record and the own beacon text; both go out at the next transmit cycle.
void WxEntry(Lork& lk);
// WEATHER "Alarms": shows and changes the limits, clears the alarm.
void WxAlarmsMenu(Lork& lk);

// The answers of the own observation, as typed (upper-cased).
struct WxAnswers {
  std::string direction, speed, temperature, dewPoint, rain, pressure;
};
// Why an answer cannot be taken; empty when all can.
struct WxObservationResult {
  std::string from44;   // "_" + wind + "/T" + temperature (columns 44-56)
  std::string from57;   // dew point, pressure, rain or snow, "/WX rept" + blanks
  bool metric = false;  // wxMetricEntry afterwards
};
// The record text of the answers. `metric`: temperatures are taken as
// degrees C (set by an earlier entry, or by a "K" or "C" answer now).
WxObservationResult WxObservation(const WxAnswers& answers, bool metric);
// Whether an answer lies in the range its field can hold: wind speed up to
// 999 mph, temperatures -99..999 F after conversion, rain or snow and
// pressure 0..999 (pressure: its last three digits). `metric` as above.
bool WxAnswerFits(int question, std::string_view answer, bool metric);

// The weather-alarm test of a record, or of 16 blanks + a packet from its
// ":": sets `code` to 10 (a wide-area weather relay) or 12 (a limit passed
// near the map centre), otherwise leaves it as it was.
void WxAlarmTest(Lork& lk, std::string_view text, int& code);
// The limit rules alone (code 12). The map colours a relay by the mark of
// the record it draws: the slot last heard is some other station's.
void WxLimitTest(Lork& lk, std::string_view text, int& code);

}  // namespace lork::special
