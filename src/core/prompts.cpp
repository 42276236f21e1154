/*
 * Draws one-line prompts and notices straight onto the text rows and collects the operator's keys
 * for them. The waits share one polling step that presents the screen, polls the TNC port and
 * idles, so both continue while a question stands. Input starts wherever the cursor was left, so a
 * row must be prepared and its question printed before a line is read. Row positions follow the
 * current text row count and character height in the core state.
 */
#include "core/prompts.h"

#include <algorithm>

#include "core/lork.h"
#include "core/run.h"
#include "core/text.h"
#include "tnc/reader.h"

namespace lork::core {

namespace {

platform::Screen& Scr(Lork& lk) { return lk.pf.screen; }

// One poll step of a wait: show what was drawn, then give the time back.
// What the TNC hears meanwhile stays for reception.
void WaitStep(Lork& lk) {
  if (lk.pf.presenter) lk.pf.presenter->Present(lk.pf.screen);
  tnc::PollTncPort(lk);
  lk.pf.Idle();
}

std::string PollKey(Lork& lk) { return lk.pf.keyboard ? lk.pf.keyboard->Poll() : std::string(); }

}  // namespace

double SecondsSince(Lork& lk, double since) {
  double d = lk.pf.clock.Now() - since;
  // The clock restarts at midnight: from 86390 to 5 gives -86385, and adding 86400 yields the true
  // 15 seconds.
  if (d < 0) d += 86400;
  return d;
}

std::string WaitKey(Lork& lk) {
  const double start = lk.pf.clock.Now();
  std::string key;
  while (!RunEnding(lk)) {
    key = PollKey(lk);
    if (!key.empty()) break;
    if (SecondsSince(lk, start) >= kWaitKeySeconds) break;
    WaitStep(lk);
  }
  // Enter ends the wait like any key but is reported as empty, so callers cannot tell it from a
  // timeout or the run ending.
  if (key == "\r") key.clear();
  key = UCase(key);
  lk.core.forceSend = key;
  return key;
}

void BlankRow(Lork& lk, int row) {
  Scr(lk).Locate(row, 1);
  Scr(lk).Print(Spaces(platform::Screen::kCols));
}

void FrameRow(Lork& lk, int row, int colour) {
  const int h = lk.core.charHeight;
  // The frame stays inside the row's own pixels: row 25 at height 14 spans 336 to 349.
  Scr(lk).Box(0, h * (row - 1), platform::Screen::kWidth - 1, h * row - 1, colour);
}

std::string MenuPrompt(Lork& lk, std::string_view prompt) {
  const int row = lk.core.textRows;
  Scr(lk).Locate(row, 1);
  Scr(lk).Print(PadTo(" " + std::string(prompt) + " ? _", platform::Screen::kCols));
  FrameRow(lk, row, 14);
  std::string key = WaitKey(lk);
  BlankRow(lk, row);
  return key;
}

void PromptRow(Lork& lk) {
  const int row = lk.core.textRows - 2;
  Scr(lk).Locate(row, 1);
  Scr(lk).Print(Spaces(79));
  FrameRow(lk, row, 14);
  Scr(lk).Locate(row, 2);
}

std::string InputLine(Lork& lk, int maxLen, double timeoutSeconds) {
  platform::Screen& s = Scr(lk);
  // The start position is kept because every echo is placed from it and the line length, wherever
  // the cursor was left between keys.
  const int row = s.Row(), col = s.Col();
  // The echo stays on this row: never past column 80.
  maxLen = std::clamp(maxLen, 0, platform::Screen::kCols + 1 - col);
  std::string line;
  double lastKey = lk.pf.clock.Now();
  while (!RunEnding(lk)) {
    std::string key = PollKey(lk);
    if (key.empty()) {
      if (timeoutSeconds > 0 && SecondsSince(lk, lastKey) >= timeoutSeconds) return {};
      WaitStep(lk);
      continue;
    }
    // Any key restarts the timeout, even one refused below; WaitKey instead counts from its start.
    lastKey = lk.pf.clock.Now();
    if (key == "\r") {
      // A full line would put the cursor at column 81 (start 2 plus 79 characters), hence the cap.
      s.Locate(row, std::min(col + static_cast<int>(line.size()), platform::Screen::kCols));
      return line;
    }
    if (key == "\b") {
      if (!line.empty()) {
        line.pop_back();
        s.Locate(row, col + static_cast<int>(line.size()));
        s.Print(" ");
        s.Locate(row, col + static_cast<int>(line.size()));
      }
      continue;
    }
    // Unsigned, so that characters above 127 are not taken for negative values and refused as
    // control keys.
    const unsigned char c = static_cast<unsigned char>(key[0]);
    if (key.size() != 1 || c < 32 || c == 127) continue;  // extended and control keys
    if (static_cast<int>(line.size()) >= maxLen) continue;
    s.Locate(row, col + static_cast<int>(line.size()));
    s.Print(key);
    line += key;
  }
  return {};
}

void TextPrompt(Lork& lk, std::string_view question, std::string& answer) {
  PromptRow(lk);
  // The question leaves at least two columns of the row for the answer.
  Scr(lk).Print(Left(question, 76));
  if (answer != "X") {
    // A 76-character question from column 2 leaves the cursor at 78, giving a field of 2.
    const int field = 80 - Scr(lk).Col();  // up to column 79, the end of the framed row
    answer = InputLine(lk, field);
  }
  answer = UCase(answer);
}

void PlainText(Lork& lk) {
  const bool tint = lk.map.tintOn != 0 && lk.core.screenMode > 2;
  Scr(lk).Color(tint ? 8 : 15, tint ? 15 : 0);
}

void TopNotice(Lork& lk, std::string_view text, int colour) {
  if (lk.core.dozing) return;
  PlainText(lk);
  Scr(lk).Locate(1, 17);
  Scr(lk).Print(PadTo(" " + std::string(text), 34));
  if (colour != 0) Scr(lk).Box(132, 0, 402, lk.core.charHeight, colour);
}

void StatusNotice(Lork& lk, std::string_view text, int colour) {
  if (lk.core.dozing) return;
  PlainText(lk);
  Scr(lk).Locate(1, 60);
  Scr(lk).Print(PadTo(text, 20));
  Scr(lk).Box(404, 0, platform::Screen::kWidth - 1, lk.core.charHeight, colour);
}

void BottomNotice(Lork& lk, std::string_view text, int colour) {
  const int row = lk.core.textRows - 1;
  PlainText(lk);
  // Blanked first because the text below is cut but not padded, and a longer old notice would show
  // through.
  BlankRow(lk, row);
  Scr(lk).Locate(row, 1);
  Scr(lk).Print(Left(text, platform::Screen::kCols));
  FrameRow(lk, row, colour);
}

void RestoreGraphics(Lork& lk) {
  platform::Screen& s = Scr(lk);
  s.SetMode(lk.core.screenMode);
  if (lk.core.screenMode == 9) s.SetPalette(6, 6);
  if (lk.core.textRows != 25) s.SetTextRows(lk.core.textRows);
  lk.core.activePage = 0;
  lk.core.mapPageStale = true;
}

void TextScreen(Lork& lk) {
  if (lk.core.dozing) {
    lk.core.dozing = false;
    RestoreGraphics(lk);
  }
  // Page 0 is selected before clearing, so the clear cannot hit a map on page 1.
  Scr(lk).SetPages(0, 0);
  lk.core.activePage = 0;
  Scr(lk).Cls();
  // Without a second page the map was on the page just cleared.
  if (!lk.core.hasSecondPage) lk.core.mapPageStale = true;
}

}  // namespace lork::core
