// Telemetry definitions and rows: pure text work, no screen.
#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "core/text.h"
#include "special/telemetry.h"

namespace lork::special {

namespace {

constexpr int kAnalogWidth[5] = {9, 8, 6, 6, 6};
constexpr int kBitWidth[8] = {5, 5, 5, 4, 4, 4, 4, 4};

// Where a trailing message id ("{" and up to five characters, no comma)
// begins, else one past the end. Today's ids are longer than one character,
// so the whole id goes, not just the last two characters.
size_t IdStart(std::string_view text) {
  // In "0,1,0{12" the brace stands at index 5 with three characters left, so 5 is returned and the
  // fields end before it. A comma behind the brace means that the brace belongs to a field.
  const size_t brace = text.rfind('{');
  if (brace == std::string_view::npos || text.size() - brace > 6) return text.size();
  if (text.find(',', brace) != std::string_view::npos) return text.size();
  return brace;
}

}  // namespace

bool ReadTelemetryDefinition(TelemetryDefinitions& defs, std::string_view messageText) {
  const std::string word = Left(messageText, 4);
  std::string* slot = word == "PARM"   ? &defs.parm
                      : word == "UNIT" ? &defs.unit
                      : word == "EQNS" ? &defs.eqns
                      : word == "BITS" ? &defs.bits
                                       : nullptr;
  if (slot == nullptr) return false;
  *slot = Mid(messageText, 6);
  return true;
}

void NextCsvField(std::string_view text, int& pos, std::string& field) {
  const int end = static_cast<int>(IdStart(text));
  const int start = std::max(pos, 1);
  int last = end;
  // Positions count from 1, and end is the last usable one. With "ab,c" and pos 1 the comma is
  // found at 3, the field is "ab" and pos becomes 4; the next call finds no comma and gives "c".
  const int comma = Instr(text.substr(0, static_cast<size_t>(end)), ",", start);
  if (comma > 0) {
    last = comma - 1;
    pos = comma + 1;
  }
  // start passes last when two commas touch or the text ends in a comma; the field is then empty.
  field = start > last ? std::string() : Mid(text, start, last - start + 1);
}

TelemetryLabels ParseTelemetryDefinitions(const TelemetryDefinitions& defs) {
  TelemetryLabels t;
  int pos = 1;
  for (auto& name : t.names) NextCsvField(defs.parm, pos, name);
  pos = 1;
  for (auto& unit : t.units) NextCsvField(defs.unit, pos, unit);
  pos = 1;
  std::string field;
  for (auto& channel : t.eqns)
    for (float& k : channel) {
      NextCsvField(defs.eqns, pos, field);
      k = static_cast<float>(Val(field));
    }
  // The message id is cut first so that it cannot end up in the title, which begins after eight
  // digits and a comma.
  const std::string bits = Left(defs.bits, static_cast<int>(IdStart(defs.bits)));
  for (size_t n = 0; n < t.active.size(); ++n) t.active[n] = Val(Mid(bits, static_cast<int>(n) + 1, 1));
  t.title = Mid(bits, 10);
  return t;
}

bool IsTelemetryLine(std::string_view allLine) {
  return Cols(allLine, 18, 19) == "T#" && Cols(allLine, 23, 23) == ",";
}

std::string TelemetryRow(const TelemetryLabels& labels, std::string_view allLine) {
  std::string row = PadTo(Cols(allLine, 20, 22), 3) + " " + PadTo(Cols(allLine, 13, 16), 4);
  for (int ch = 0; ch < 5; ++ch) {
    // Channels stand four columns apart, three digits and a separator: ch 2 is read from 32-34,
    // and the bits follow from 44.
    const float raw = static_cast<float>(Val(Cols(allLine, 24 + 4 * ch, 26 + 4 * ch)));
    const auto& k = labels.eqns[static_cast<size_t>(ch)];
    const float value = k[0] * raw * raw + k[1] * raw + k[2];
    row += PadTo(" " + NumText(value) + Spaces(7), kAnalogWidth[ch]);
  }
  // The row starts with 8 characters against the heading's 9, and the values make up for it with
  // their leading blank. This blank does the same for the bits, which begin in column 45 in both.
  row += " ";
  for (int n = 0; n < 8; ++n) {
    // The name appears when the bit equals its active state: with active 0 a received 0 shows it
    // and a 1 shows "...".
    const bool set = Val(Cols(allLine, 44 + n, 44 + n)) == labels.active[static_cast<size_t>(n)];
    row += PadTo(set ? labels.names[static_cast<size_t>(5 + n)] : "...", kBitWidth[n]);
  }
  return row;
}

std::array<std::string, 3> TelemetryHeading(const TelemetryLabels& labels) {
  std::string names = "SER TIME ", units = Spaces(9);
  for (size_t i = 0; i < 13; ++i) {
    const int width = i < 5 ? kAnalogWidth[i] : kBitWidth[i - 5];
    names += PadTo(labels.names[i], width);
    units += PadTo(labels.units[i], width);
  }
  return {names, units, "--- ---- -------- ------- ----- ----- ----- ---- ---- ---- --- --- --- --- ---"};
}

}  // namespace lork::special
