// The telemetry page: the latest telemetry packets of ALL, scaled and
// labelled by the last PARM, UNIT, EQNS and BITS messages heard.
//
// There is no telemetry store of its own: packets are read from AllTable and
// definitions from the message lines each time the page is drawn, so every
// station shares the one set of definitions heard last. The parsing below is
// pure, so it can be tested and fuzzed apart from the screen.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace lork {
struct Lork;
}

namespace lork::special {

// The four definition values as heard (text after "WORD."), or the defaults.
struct TelemetryDefinitions {
  std::string parm = "Analog-1,Analog2,Anlg3,Anlg4,Anlg5,Firs,2nd,3rd,4th,5th,6th,7th,8th";
  std::string unit = "units1,units2,unit3,unit4,unt5,one,Bit,Bit,Bit,Bit,Bit,Bit,one";
  std::string eqns = "0,1,0,0,1,0,0,1,0,0,1,0,0,1,0";
  std::string bits = "11111111,DEFAULT TITLE";
};

// Reads one message text (what follows the addressee's ":"): a text that
// begins with PARM, UNIT, EQNS or BITS replaces that definition with the
// text from its sixth character. False, and nothing changed, otherwise.
bool ReadTelemetryDefinition(TelemetryDefinitions& defs, std::string_view messageText);

// The definitions of the message lines: MailLog 1-23, then OutMsgs
// 1..outCount, in slot order; the last match wins.
TelemetryDefinitions HeardTelemetryDefinitions(const Lork& lk);

// What one drawing of the page works with.
struct TelemetryLabels {
  std::array<std::string, 13> names, units;  // A1-A5, then bits 1-8
  std::array<std::array<float, 3>, 5> eqns{};  // a, b, c per channel
  std::array<double, 8> active{};             // the state a bit counts as set
  std::string title;
};
TelemetryLabels ParseTelemetryDefinitions(const TelemetryDefinitions& defs);

// The next comma-separated field of `text` from `pos` (1-based, moved past
// the comma), ignoring a trailing "{" + message id. Once no comma is left
// `pos` stays put, so every later call gives the last field again.
void NextCsvField(std::string_view text, int& pos, std::string& field);

// An ALL line holding a telemetry packet ("T#" at 18, "," at 23).
bool IsTelemetryLine(std::string_view allLine);
// The page's row for such a line: serial, time, five scaled values, bits.
std::string TelemetryRow(const TelemetryLabels& labels, std::string_view allLine);
// Rows 4-6 of the page: names, units, rule.
std::array<std::string, 3> TelemetryHeading(const TelemetryLabels& labels);

// Draws the page (`clear`: on a fresh text screen); screenName "TLM".
void TelemetryPage(Lork& lk, bool clear);

}  // namespace lork::special
