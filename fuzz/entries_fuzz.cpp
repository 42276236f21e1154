// Telemetry definitions and packets, and the answers of the direction-finding
// and weather entries, through their parsers. Every record they write must
// keep its 80 columns and get no control byte from an answer; every page
// row keeps its width.
//
// Input: lines. The first byte chooses the parser; the lines that follow
// are its texts (definitions, a packet, answers, a record).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "core/text.h"
#include "special/df.h"
#include "special/telemetry.h"
#include "special/weather.h"

using namespace lork;

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

bool NoControl(const std::string& s) {
  for (unsigned char c : s)
    if (c < 32 || c == 127) return false;
  return true;
}

bool Digits(const std::string& s) { return s.find_first_not_of("0123456789") == std::string::npos; }

std::string Line(const std::vector<std::string>& lines, size_t i) { return i < lines.size() ? lines[i] : std::string(); }

// A number typed as an int, as the prompts hand one over: kept in range.
int Whole(const std::string& text) {
  const double v = Val(text);
  return std::isfinite(v) ? static_cast<int>(std::clamp(v, -1e9, 1e9)) : 0;
}

void Telemetry(const std::vector<std::string>& lines) {
  special::TelemetryDefinitions defs;
  for (size_t i = 0; i + 1 < lines.size(); ++i) special::ReadTelemetryDefinition(defs, lines[i]);
  const special::TelemetryLabels labels = special::ParseTelemetryDefinitions(defs);
  for (const auto& row : special::TelemetryHeading(labels)) Check(row.size() <= 79);
  const std::string all = PadTo(PadTo("N0TLM", 9) + " 141200 " + Line(lines, lines.size() - 1), 120);
  if (special::IsTelemetryLine(all)) Check(special::TelemetryRow(labels, all).size() == 79);
  // The field reader ends: every call moves on or stays at the last field.
  int pos = 1;
  std::string field;
  const std::string& text = Line(lines, 0);
  for (size_t n = 0; n <= text.size() + 1; ++n) {
    const int before = pos;
    special::NextCsvField(text, pos, field);
    Check(pos >= before && field.size() <= text.size());
  }
}

void Bearing(const std::vector<std::string>& lines) {
  const double course = Val(Line(lines, 1)), variation = Val(Line(lines, 2));
  const special::BearingAnswer a = special::ReadBearing(Line(lines, 0), course, variation);
  if (!a.outOfRange) Check(a.bearing >= 0 && a.bearing <= 360);
  const std::string b = special::ThreeDigits(a.bearing);
  Check(b.size() == 3 && Digits(b));
  std::string rec = Line(lines, 3);
  special::WriteDfBearing(rec, b, "903");
  Check(rec.size() == 80);
  double bearing = 0, distance = 0;
  special::BearingRange(Val(Line(lines, 4)), Val(Line(lines, 5)), Val(Line(lines, 6)), Val(Line(lines, 7)), bearing,
                        distance);
  Check(special::ThreeDigits(bearing).size() == 3);
}

void Phg(const std::vector<std::string>& lines, int mode) {
  const std::array<std::string, 4> answers{Line(lines, 0), Line(lines, 1), Line(lines, 2), Line(lines, 3)};
  const std::string digits = special::PhgDigits(mode, answers);
  Check(digits.size() == 4 && Digits(digits));
  std::string rec = Line(lines, 4);
  const bool clean = NoControl(PadTo(rec, 80));
  special::WritePhgGroup(rec, mode, digits);
  Check(rec.size() == 80);
  if (clean) Check(NoControl(rec));
  const std::string name = special::FadePointName(Line(lines, 5), Whole(Line(lines, 6)), Whole(Line(lines, 7)));
  Check(name.size() == 9);
}

void Weather(const std::vector<std::string>& lines, bool metric) {
  special::WxAnswers a{Line(lines, 0), Line(lines, 1), Line(lines, 2), Line(lines, 3), Line(lines, 4), Line(lines, 5)};
  const special::WxObservationResult r = special::WxObservation(a, metric);
  Check(r.from44.size() == 13 && r.from44.find_first_not_of("_0123456789/T -") == std::string::npos);
  Check(NoControl(r.from57) && r.from57.find_first_not_of("0123456789/DBRSWX rept-") == std::string::npos);
  for (int q = 0; q < 6; ++q) special::WxAnswerFits(q, Line(lines, static_cast<size_t>(q)), metric);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 4096) return 0;
  const std::string in(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t i = 0; i <= in.size(); ++i)
    if (i == in.size() || in[i] == '\n') {
      lines.push_back(in.substr(start, i - start));
      start = i + 1;
    }
  switch (data[0] % 6) {
    case 0: Telemetry(lines); break;
    case 1: Bearing(lines); break;
    case 2: Phg(lines, 1); break;
    case 3: Phg(lines, 0); break;
    case 4: Weather(lines, false); break;
    default: Weather(lines, true); break;
  }
  return 0;
}
