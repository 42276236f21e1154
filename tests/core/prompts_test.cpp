// The prompt and notice operations: rows, frames, waiting and line input.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/prompts.h"
#include "core/text.h"
#include "support/fixture.h"

namespace lork::core {
namespace {

using test::Fixture;

// Keeps the text of every row of the page written when a wait first shows
// the screen, so a test can read a prompt while it is up.
class RowSpy : public platform::Presenter {
 public:
  // Only the first frame is kept, since MenuPrompt blanks its row before it returns. Reading
  // kMaxRows rows lets the same spy serve 25-row and 43-row screens.
  void Present(const platform::Screen& s) override {
    if (!rows.empty()) return;
    for (int r = 1; r <= platform::Screen::kMaxRows; ++r) rows.push_back(s.TextRow(s.ActivePage(), r));
  }
  std::vector<std::string> rows;  // rows[0] is row 1
};

// The fixture owns the spy; the reference is good until f gets another presenter or ends.
RowSpy& Spy(Fixture& f) {
  auto spy = std::make_unique<RowSpy>();
  RowSpy& ref = *spy;
  f.pf.presenter = std::move(spy);
  return ref;
}

TEST(WaitKey, GivesUpAfterTwentySecondsOfProgramTime) {
  Fixture f;
  const double start = f.pf.clock.Now();
  // An old answer is left here to show that a timeout clears it too.
  f.lk.core.forceSend = "Q";
  EXPECT_EQ(WaitKey(f.lk), "");
  const double waited = f.pf.clock.Now() - start;
  EXPECT_GE(waited, 20.0);
  EXPECT_LT(waited, 20.1);
  EXPECT_EQ(f.lk.core.forceSend, "");
}

TEST(WaitKey, TimesOutAcrossMidnight) {
  test::FixtureOptions o;
  o.startSeconds = 86400 - 5;
  Fixture f(o);
  EXPECT_EQ(WaitKey(f.lk), "");
  // 86395 + 20 passes 86400, so the wait ends 15 s into the new day.
  EXPECT_NEAR(f.pf.clock.Now(), 15, 0.1);
}

// Enter returns the same empty string as a timeout, so a caller cannot tell the two apart by the
// result. forceSend ends up with the same value as the result.
TEST(WaitKey, UpperCasesAndEnterIsNoKey) {
  Fixture f;
  f.keys.Push("s");
  EXPECT_EQ(WaitKey(f.lk), "S");
  EXPECT_EQ(f.lk.core.forceSend, "S");
  f.keys.Push("\r");
  EXPECT_EQ(WaitKey(f.lk), "");
  EXPECT_EQ(f.lk.core.forceSend, "");
  f.keys.Push(platform::Key::kF7);
  EXPECT_EQ(WaitKey(f.lk), std::string("\0A", 2));
}

TEST(WaitKey, EndsAtOnceWhenTheRunEnds) {
  Fixture f;
  f.pf.exitRequested = true;
  const double start = f.pf.clock.Now();
  EXPECT_EQ(WaitKey(f.lk), "");
  EXPECT_LT(f.pf.clock.Now() - start, 0.1);
  std::string answer;
  TextPrompt(f.lk, "Name", answer);
  EXPECT_EQ(answer, "");
}

TEST(MenuPrompt, PrintsTheLineOnTheLastRowAndBlanksItAfter) {
  for (int rows : {25, 43}) {
    Fixture f;
    if (rows == 43) {
      // The core keeps its own row count and character height, so they are set along with the
      // screen: 43 rows of 8 pixels take 344 lines, 25 rows of 14 take 350.
      ASSERT_TRUE(f.pf.screen.SetTextRows(43));
      f.lk.core.textRows = 43;
      f.lk.core.charHeight = 8;
    }
    RowSpy& spy = Spy(f);  // sees the row while the menu waits
    EXPECT_EQ(MenuPrompt(f.lk, "WEATHER:  Alarms"), "");
    ASSERT_FALSE(spy.rows.empty());
    EXPECT_EQ(spy.rows[rows - 1], PadTo(" WEATHER:  Alarms ? _", 80)) << rows;
    EXPECT_EQ(f.Row(rows), Spaces(80));
    f.keys.Push("w");
    EXPECT_EQ(MenuPrompt(f.lk, "WEATHER:  Alarms"), "W");
  }
}

TEST(MenuPrompt, FrameIsYellowWhileWaiting) {
  Fixture f;
  struct FrameSpy : platform::Presenter {
    void Present(const platform::Screen& s) override {
      if (colour < 0) colour = s.Point(0, 24 * 14), bottom = s.Point(639, 25 * 14 - 1);
    }
    int colour = -1, bottom = -1;
  };
  auto spy = std::make_unique<FrameSpy>();
  FrameSpy& ref = *spy;
  f.pf.presenter = std::move(spy);
  MenuPrompt(f.lk, "MAPcmds");
  EXPECT_EQ(ref.colour, 14);
  EXPECT_EQ(ref.bottom, 14);
}

TEST(PromptRow, BlanksFramesAndPlacesTheCursor) {
  Fixture f;
  // Without old text here, a blanked row could not be told from an untouched one.
  f.pf.screen.Locate(23, 1);
  f.pf.screen.Print(std::string(80, '#'));
  PromptRow(f.lk);
  EXPECT_EQ(f.Text(23, 1, 79), Spaces(79));
  EXPECT_EQ(f.Text(23, 80, 1), "#");  // 79 columns only
  EXPECT_EQ(f.Pixel(0, 22 * 14), 14);
  EXPECT_EQ(f.Pixel(639, 23 * 14 - 1), 14);
  EXPECT_EQ(f.pf.screen.Row(), 23);
  EXPECT_EQ(f.pf.screen.Col(), 2);
}

TEST(TextPrompt, ReadsEditsAndUpperCases) {
  Fixture f;
  f.keys.Type("n0cqx");
  f.keys.Push(platform::Key::kBackspace);
  f.keys.Push(platform::Key::kBackspace);
  f.keys.Type("all");
  f.keys.Push(platform::Key::kF1);  // not text: ignored
  f.keys.Push("\r");
  std::string answer;
  TextPrompt(f.lk, "Your call", answer);
  EXPECT_EQ(answer, "N0CALL");
  // The question fills columns 2 to 10, so the echo starts at 11. The Backspaces take back x and
  // q, and the next letters are written over them; only the answer is upper-cased.
  EXPECT_EQ(f.Text(23, 2, 20), PadTo("Your calln0call", 20));  // echoed as typed
}

TEST(TextPrompt, PresetXReadsNoLine) {
  Fixture f;
  f.keys.Type("abc\r");
  std::string answer = "X";
  TextPrompt(f.lk, "Ignored", answer);
  EXPECT_EQ(answer, "X");
  // All four keys, Enter included, are left for the next reader.
  EXPECT_EQ(f.keys.Waiting(), 4u);
}

TEST(TextPrompt, LongInputIsCutToTheRow) {
  Fixture f;
  // Marks the row below, so that an echo running past column 80 would show.
  f.pf.screen.Locate(24, 1);
  f.pf.screen.Print(std::string(80, '='));
  f.keys.Type(std::string(300, 'z'));
  f.keys.Push("\r");
  std::string answer;
  TextPrompt(f.lk, "Q?", answer);
  // The question ends at column 3; the answer fills columns 4-79.
  EXPECT_EQ(answer, std::string(76, 'Z'));
  EXPECT_EQ(f.Text(23, 4, 76), std::string(76, 'z'));
  EXPECT_EQ(f.Text(23, 80, 1), " ");
  EXPECT_EQ(f.Row(24), std::string(80, '='));
}

TEST(TextPrompt, ALongQuestionStillLeavesRoomAndNeverWraps) {
  Fixture f;
  f.keys.Type(std::string(10, 'a'));
  f.keys.Push("\r");
  std::string answer;
  TextPrompt(f.lk, std::string(120, 'q'), answer);
  // Even a question longer than the row leaves two places for the answer; the other eight letters
  // are dropped.
  EXPECT_EQ(answer, "AA");
  EXPECT_EQ(f.Row(24), Spaces(80));
}

TEST(InputLine, TimeoutGivesUp) {
  Fixture f;
  f.keys.Type("ab");
  // No Enter follows, so the letters typed so far are thrown away rather than returned.
  EXPECT_EQ(InputLine(f.lk, 10, 5), "");
}

TEST(Notices, RowsColumnsAndFrames) {
  Fixture f;
  TopNotice(f.lk, "NEW BULLETIN! CK B-PAGE", 13);
  EXPECT_EQ(f.Text(1, 17, 34), PadTo(" NEW BULLETIN! CK B-PAGE", 34));
  EXPECT_EQ(f.Pixel(132, 0), 13);
  EXPECT_EQ(f.Pixel(402, 14), 13);

  StatusNotice(f.lk, " Sending to TNC and far too long", 14);
  // The text is cut to 20 characters and column 80 is blank. The frame starts at x 404, just right
  // of the top notice's edge at 402, so both can stand together.
  EXPECT_EQ(f.Text(1, 60, 21), " Sending to TNC and  ");
  EXPECT_EQ(f.Pixel(404, 0), 14);
  EXPECT_EQ(f.Pixel(639, 14), 14);

  BottomNotice(f.lk, std::string(90, 'b'), 12);
  EXPECT_EQ(f.Row(24), std::string(80, 'b'));
  // Of the 90 characters 80 are printed; the rest would have run on into row 25.
  EXPECT_EQ(f.Row(25), Spaces(80));
  EXPECT_EQ(f.Pixel(0, 23 * 14), 12);
  EXPECT_EQ(f.Pixel(639, 24 * 14 - 1), 12);
}

TEST(Notices, TopNoticeWithoutColourDrawsNoFrame) {
  Fixture f;
  TopNotice(f.lk, "", 0);
  EXPECT_EQ(f.Text(1, 17, 34), Spaces(34));
  EXPECT_EQ(f.Pixel(132, 0), 0);
}

TEST(Notices, NothingOnTheTopLineWhileDozing) {
  Fixture f;
  f.lk.core.dozing = true;
  TopNotice(f.lk, "hidden", 14);
  StatusNotice(f.lk, "hidden", 14);
  EXPECT_EQ(f.Row(1), Spaces(80));
  EXPECT_EQ(f.Pixel(404, 0), 0);
}

TEST(TextScreen, ClearsPageZeroAndKeepsTheMapPage) {
  Fixture f;
  ASSERT_TRUE(f.pf.screen.SetPages(1, 1));
  f.pf.screen.PSet(5, 5, 9);
  f.lk.core.activePage = 1;
  f.lk.core.mapPageStale = false;
  f.pf.screen.SetPages(0, 1);
  f.pf.screen.Locate(3, 1);
  f.pf.screen.Print("old list");
  TextScreen(f.lk);
  EXPECT_EQ(f.pf.screen.ActivePage(), 0);
  EXPECT_EQ(f.pf.screen.VisualPage(), 0);
  EXPECT_EQ(f.Row(3), Spaces(80));
  // Pixels are stored line by line, 640 to a line, so this is the point 5,5 drawn on page 1. The
  // page still counts as current, with mapPageStale false, so its contents must survive.
  EXPECT_EQ(f.pf.screen.Pixels(1)[5 * 640 + 5], 9);
  EXPECT_FALSE(f.lk.core.mapPageStale);
}

TEST(TextScreen, LeavesDozing) {
  Fixture f;
  f.lk.core.dozing = true;
  f.lk.core.mapPageStale = false;
  TextScreen(f.lk);
  EXPECT_FALSE(f.lk.core.dozing);
  EXPECT_TRUE(f.lk.core.mapPageStale);  // the mode set again cleared the map page
}

}  // namespace
}  // namespace lork::core
