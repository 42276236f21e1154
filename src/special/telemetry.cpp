/*
 * Draws the telemetry page afresh from the message and ALL tables. TelemetryPage has
 * HeardTelemetryDefinitions collect the four definition texts, has them parsed into labels and
 * prints title and headings. It then walks AllTable from its last used slot downwards and prints a
 * row for each telemetry line until sixteen are shown. Nothing is kept between drawings apart from
 * the screen name.
 */
#include <algorithm>
#include <cmath>
#include <string>

#include "core/lork.h"
#include "core/prompts.h"
#include "core/text.h"
#include "special/telemetry.h"
#include "stations/state.h"

namespace lork::special {

namespace {

constexpr int kMaxRows = 16;
constexpr int kFirstRow = 7;
constexpr int kMaxOutLines = 10;

}  // namespace

TelemetryDefinitions HeardTelemetryDefinitions(const Lork& lk) {
  TelemetryDefinitions defs;
  // Slot order, not time order: the ring's highest matching slot wins.
  for (int i = 1; i <= stations::kMailSlots; ++i)
    ReadTelemetryDefinition(defs, Mid(RTrim(lk.stations.MailLog[static_cast<size_t>(i)]), 13));
  // The outgoing lines are read after the mail, so a definition among them replaces one heard. The
  // clamp keeps the index within slots 1 to 10.
  const int outCount = std::clamp(lk.tx.outCount, 0, kMaxOutLines);
  for (int i = 1; i <= outCount; ++i)
    ReadTelemetryDefinition(defs, Mid(RTrim(lk.tx.OutMsgs[static_cast<size_t>(i)]), 14));
  return defs;
}

void TelemetryPage(Lork& lk, bool clear) {
  auto& s = lk.pf.screen;
  auto& c = lk.core;
  if (clear) core::TextScreen(lk);
  c.screenName = "TLM";
  const TelemetryLabels labels = ParseTelemetryDefinitions(HeardTelemetryDefinitions(lk));

  const int bandBottom = static_cast<int>(2.3 * c.charHeight);
  s.FillBox(0, 0, platform::Screen::kWidth - 1, bandBottom, 5);
  s.FillBox(5, 5, platform::Screen::kWidth - 6, bandBottom - 5, 14);
  s.Locate(2, 3);
  // The title starts in column 3, so kCols - 2 characters end at the last column.
  s.Print(Left(" LORK TELEMETRY FOR " + labels.title, platform::Screen::kCols - 2));
  const auto heading = TelemetryHeading(labels);
  for (int i = 0; i < 3; ++i) {
    s.Locate(4 + i, 1);
    s.Print(heading[static_cast<size_t>(i)]);
  }

  int row = kFirstRow;
  const auto& all = lk.stations.AllTable;
  for (int i = std::clamp(lk.stations.allCount, 0, stations::kMaxAll); i >= 1; --i) {
    const std::string& line = all[static_cast<size_t>(i)];
    if (!IsTelemetryLine(line)) continue;
    if (row >= kFirstRow + kMaxRows) break;
    s.Locate(row++, 1);
    s.Print(TelemetryRow(labels, line));
  }
  // Drawn over itself the page may hold fewer rows than before.
  for (; row < kFirstRow + kMaxRows && row < c.textRows - 2; ++row) core::BlankRow(lk, row);
}

}  // namespace lork::special
