// Raw weather-station packets into the weather report text, and its summary.
#include "receive/weather.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "core/lork.h"
#include "core/prompts.h"
#include "core/text.h"
#include "stations/state.h"
#include "stations/table.h"

namespace lork::receive {

namespace {

constexpr char kDegree = '\xF8';  // the degree sign of the PC character set
constexpr int kShortLen = 15;
constexpr int kLongLen = 43;
constexpr int kUltLen = 47;

// Halves go away from zero. An infinite or undefined number counts as 0, because lround gives no
// defined result for it.
long RoundWhole(double v) { return std::isfinite(v) ? std::lround(v) : 0; }

// The last `n` digits of |v|, zero-padded.
std::string Digits(long v, int n) {
  // The sign is dropped in unsigned arithmetic, where even the most negative long has a magnitude;
  // negating it as a long would overflow.
  unsigned long u = v < 0 ? 0UL - static_cast<unsigned long>(v) : static_cast<unsigned long>(v);
  std::string s(static_cast<size_t>(n), '0');
  // Fills from the right and drops what does not fit: 1013 in three digits becomes 013.
  for (int i = n - 1; i >= 0; --i, u /= 10) s[static_cast<size_t>(i)] = static_cast<char>('0' + u % 10);
  return s;
}

// The rounded magnitude as the last three of "000" + its digits; the trace
// names every number converted, so a fault shows how far decoding got.
std::string ThreeDigits(Lork& lk, double v) {
  lk.core.traceText += "lz";
  AppendNumText(lk.core.traceText, v);
  return Digits(RoundWhole(v), 3);
}

// Three characters for either sign, so the fields after the temperature keep their positions: 72
// gives 072 and -5 gives -05.
std::string TemperatureText(Lork& lk, long t) {
  if (t >= 0) return ThreeDigits(lk, static_cast<double>(t));
  return "-" + Digits(t, 2);
}

}  // namespace

int HexField(std::string_view text, int first, int digits) {
  uint32_t v = 0;  // wraps rather than overflows on an absurd digit count
  for (int i = 0; i < digits; ++i) {
    const int pos = first + i;
    int digit = 0;
    if (pos >= 1 && pos <= static_cast<int>(text.size())) {
      const char c = text[static_cast<size_t>(pos - 1)];
      if (c >= '0' && c <= '9') digit = c - '0';
      if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    }
    v = v * 16 + static_cast<uint32_t>(digit);
  }
  // Clearing the top bit keeps the result from turning negative.
  return static_cast<int>(v & 0x7FFFFFFF);
}

// The length alone picks the layout; `format` decides the source tag and the extra fields of the
// long forms. Any other length still yields a report, with zero temperature and a reading of zero
// wind, and still feeds the wind average.
std::string WxDecode(Lork& lk, std::string_view raw, int format) {
  auto& rx = lk.rx;
  std::string& trace = lk.core.traceText;
  const int len = static_cast<int>(raw.size());
  const bool received = format == kWxReceived;

  std::string rainField = "/R...", precipField = "/P...", pressureField, humidityField, tag;
  double direction = 0, speed = 0;
  long temperature = 0;

  if (len == kShortLen) {
    if (received) tag = "/U-II(remote)";
    // One hexadecimal digit covers the circle in sixteen steps: 4 gives 90 degrees, F gives 337.
    direction = std::floor(HexField(raw, 3, 1) * 22.5);
    speed = HexField(raw, 4, 2);
    if (raw[1] == '#') speed = std::floor(speed / 1.6);  // sent in km/h
    // The byte carries an offset of 56: hexadecimal 80 is 128 and reads as 72.
    temperature = HexField(raw, 6, 2) - 56;
    const int rain = HexField(raw, 12, 4);
    if (rain != 0) rainField = "#" + Digits(rain, 4);
  } else if (len == kLongLen || len == kUltLen) {
    if (received) tag = "/U2r";
    speed = static_cast<double>(RoundWhole(HexField(raw, 4, 4) / 16.0));
    // Here the circle has 256 steps: hexadecimal 40 is 64 and gives 90 degrees.
    direction = std::floor(HexField(raw, 10, 2) * 1.40625);
    trace += ".W";
    temperature = RoundWhole(HexField(raw, 12, 4) / 10.0);
    // Tenths of a degree in 16 bits: a reading above 400 is below zero.
    if (temperature > 400) temperature -= 6553;
    trace += ".T";
    const int rain = HexField(raw, 16, 4);
    const double pressure = HexField(raw, 20, 4) / 10.0;
    // The thousands digit is lost: 10132 tenths round to 1013, which is written /B013.
    pressureField = "/B" + ThreeDigits(lk, pressure);
    trace += ".R&B";
    double humidity = 0;
    // Without a received packet the dotted rain fields stand and humidity is written as 000.
    if (received) {
      precipField = "/P" + ThreeDigits(lk, rain);
      rainField = "/C" + ThreeDigits(lk, HexField(raw, 28, 4));
      humidity = HexField(raw, 36, 4) / 10.0;
    }
    humidityField = "/H" + ThreeDigits(lk, humidity);
    trace += ".H";
  }

  std::string dirText = ThreeDigits(lk, direction);
  if (dirText == "000") dirText = "360";
  // Each call moves the average a quarter of the way to the new speed: from 8, a reading of 16
  // gives 10. The report carries this average, not the reading.
  rx.wxWindAverage = 0.75f * rx.wxWindAverage + 0.25f * static_cast<float>(speed);
  const std::string wind = dirText + '/' + ThreeDigits(lk, rx.wxWindAverage);
  const std::string temp = TemperatureText(lk, temperature);
  trace += ".t";
  // WxSummary reads this text by position: direction from 2, speed from 6, temperature from 11,
  // the next field's letter at 15. The comparison below starts at position 10, the T, so a change
  // of wind alone is not new weather.
  std::string report = "_";
  report.reserve(64);
  report += wind;
  report += "/T";
  report += temp;
  report += rainField;
  report += precipField;
  report += pressureField;
  report += humidityField;
  report += tag;

  // New weather, or wind past the alarm limit, brings the own report
  // forward unless it is due soon anyway.
  const bool changed = MidView(report, 10) != MidView(rx.wxLastReport, 10);
  const double now = lk.pf.clock.Now();
  if ((changed || rx.wxWindAverage > lk.cfg.wxWindLimit) &&
      std::fabs(lk.tx.positNextTime - now) > lk.cfg.sensorPeriod)
    lk.tx.positNextTime = now - 1;
  rx.wxLastReport = report;
  return report;
}

void StoreWxReport(Lork& lk, std::string_view line, int start, std::string& outRecord, int& ok) {
  auto& st = lk.stations;
  lk.rx.rxStatus = "WX:";
  const std::string report = WxDecode(lk, MidView(line, start), kWxReceived);

  stations::FindPosit(lk, lk.rx.fromCall);
  // Has to precede the reference below, which is taken through curPosit.
  if (st.curPosit == -1) stations::AddPosit(lk, lk.rx.fromCall);
  std::string& rec = st.PositsTable[static_cast<size_t>(st.curPosit)];
  SetCols(rec, stations::kColSymCode, "_");

  AssignPadded(outRecord, rec, stations::kPositWidth);
  SetCols(outRecord, stations::kColRecved, Padded<7>(st.stampRecved));
  SetCols(outRecord, stations::kColRecved + 7, Padded<8>(st.stampEntered));
  // The report's own underscore lands on the symbol column. The table's record received just that
  // symbol; the full report goes into the copy.
  SetCols(outRecord, stations::kColSymCode, report);
  st.positReady = true;
  ok = 0;
}

std::string WxSummary(Lork& lk, std::string_view report) {
  // Fixed columns even for a short or damaged report.
  const std::string r = PadTo(report, std::max<int>(37, static_cast<int>(report.size())));
  const bool metric = core::On(lk.cfg.wxMetricEntry);
  // Taking off 17.26 instead of 17.76 adds the half that makes floor round to nearest: 72 gives
  // 22.7 and shows 22.
  auto celsius = [](std::string_view f) { return NumTextTrim(std::floor(Val(f) * 0.555 - 17.26)); };

  std::string speed = Mid(r, 7, 2) + " MPH ";
  if (metric) speed = NumTextTrim(std::floor(Val(Mid(r, 7, 2)) * 1.61 + 0.5)) + " KPH ";
  const std::string temp = metric ? celsius(Mid(r, 11, 3)) + kDegree + "C " : Mid(r, 11, 3) + kDegree + "F ";

  std::string third = Spaces(7);
  // Index 14 is position 15, the letter after the slash; the padding above makes it readable even
  // for an empty report.
  if (r[14] == 'D') {
    third = "Dp " + (metric ? celsius(Mid(r, 16, 3)) : Mid(r, 16, 3)) + kDegree;
  } else if (r[14] == 'R') {
    // Two digits make a number with one decimal: /R012 shows as 0.1 in.
    third = Mid(r, 16, 1) + "." + Mid(r, 17, 1) + " in ";
  }
  std::string pressure;
  if (const int b = Instr(r, "B"); b > 0) pressure = " " + Mid(r, b, 4);

  return Mid(r, 2, 3) + ":" + speed + temp + third + pressure;
}

void ShowWxNotice(Lork& lk, int slot) {
  if (slot < 0 || slot > stations::kMaxPosits) return;
  const std::string& rec = lk.stations.PositsTable[static_cast<size_t>(slot)];
  core::TopNotice(lk, Left(rec, 9) + WxSummary(lk, Mid(rec, stations::kColSymCode)), 9);
}

}  // namespace lork::receive
