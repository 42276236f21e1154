// What reception shows: the bottom-row echo and status on the map, the
// updated record on other screens and on the lists, and VIEW mode.
#include <functional>
#include <string>
#include <vector>

#include "receive/list_line.h"
#include "receive/view_mode.h"
#include "rx_fixture.h"
#include "stations/lists.h"

namespace lork::receive::testing {
namespace {

// Feeds lines to the receive code, or calls its drawing functions directly, and reads the result
// back from the headless screen as text rows and single pixels. The screen name set beforehand
// decides where a line appears: on the bottom row for the map, in a framed row above it or in the
// list itself for other screens, and in a scrolling log for VIEW. Text rows count from 1 and pixel
// rows from 0, so frame checks convert through FrameTop. Screen contents carry over between steps
// of one test, which is why some tests clear the page before the line they look at.
class ScreenTest : public RxTest {
 protected:
  int Rows() const { return lk.core.textRows; }
  int H() const { return lk.core.charHeight; }
  // Top edge of the frame of text row `row`.
  int FrameTop(int row) const { return H() * (row - 1); }
};

TEST_F(ScreenTest, MapShowsTheLineAndItsStatusOnTheBottomRow) {
  lk.core.screenName = "MAP";
  Rx("W1AW>LORK,RELAY:hello there");
  // The status fills columns 2 to 5 and the echoed line starts at column 6; column 1 stays blank.
  EXPECT_EQ(RTrim(f.Row(Rows())), " New:W1AW>LORK,RELAY:hello there");
}

// The bottom row is queued and drawn once for a burst of lines: whatever
// comes between its texts, the page must end as printing each at once does.
TEST_F(ScreenTest, QueuedBottomRowEndsAsPrintingAtOnce) {
  lk.core.screenName = "MAP";
  auto& s = f.pf.screen;
  const int row = Rows();
  // A BottomLine text (col, text), or something else drawn meanwhile.
  struct Step {
    int col;
    std::string text;
    std::function<void(platform::Screen&)> other;
  };
  // Crosses the queued row itself, so the echo must already lie under the line and the later
  // status must cover just its own columns.
  const auto across = [row, this](platform::Screen& sc) { sc.Line(0, FrameTop(row) + 3, 639, FrameTop(row) + 9, 12); };
  // The echo must keep the colours in force when it was queued, while the status after it takes
  // the new ones.
  const auto colours = [](platform::Screen& sc) { sc.Color(14, 1); };
  // Reading the pixels halfway must show what has been queued so far, and a further text must
  // still land properly.
  const auto look = [](platform::Screen& sc) { sc.Pixels(0); };
  // Moves the cursor to row 3, so the status that follows must find its own way back to the bottom
  // row.
  const auto elsewhere = [](platform::Screen& sc) {
    sc.Locate(3, 1);
    sc.Print("another row");
  };
  const std::vector<std::vector<Step>> cases = {
      {{6, "W1AW>LORK:first line", {}}, {2, "Pos:", {}}},
      {{6, "W1AW>LORK:first line", {}}, {2, "Pos:", {}}, {6, "K1AB>LORK:second", {}}, {2, "BCN:", {}}},
      {{6, "W1AW>LORK:first line", {}}, {0, "", across}, {2, "Pos:", {}}},
      {{6, "W1AW>LORK:first line", {}}, {0, "", colours}, {2, "Pos:", {}}},
      {{6, "W1AW>LORK:first line", {}}, {0, "", look}, {2, "Pos:", {}}, {2, "My:", {}}},
      {{6, "W1AW>LORK:first line", {}}, {0, "", elsewhere}, {2, "DUPE[2] a longer status than most", {}}},
      {{2, "Hdr?", {}}, {6, "W1AW>LORK:" + std::string(90, 'x'), {}}, {2, "Long", {}}},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    s.Cls();
    s.Color(15, 0);
    for (const auto& st : cases[i]) st.other ? st.other(s) : BottomLine(lk, st.col, st.text);
    // A copy is needed because the second pass draws into the same page.
    const std::vector<uint8_t> queued(s.Pixels(0), s.Pixels(0) + platform::Screen::kWidth * s.Height());
    const std::string queuedText = s.TextRow(0, row);
    // Both passes must start from the same blank page and colours; the colour step would otherwise
    // leak into the reference.
    s.Cls();
    s.Color(15, 0);
    for (const auto& st : cases[i]) {
      if (st.other) {
        st.other(s);
        continue;
      }
      // The reference for a text beyond column 2 rewrites the whole row. At column 6 that is 5
      // blanks and at most 74 characters, padded to 80, so an earlier status such as "Hdr?" is
      // wiped. A text at column 2 is printed as it is and leaves the rest of the echo standing.
      s.Locate(row, st.col > 2 ? 1 : st.col);
      s.Print(st.col > 2 ? PadTo(Spaces(st.col - 1) + Left(st.text, 80 - st.col), 80) : st.text);
    }
    EXPECT_EQ(queuedText, s.TextRow(0, row)) << i;
    EXPECT_TRUE(queued == std::vector<uint8_t>(s.Pixels(0), s.Pixels(0) + platform::Screen::kWidth * s.Height()))
        << i;
  }
}

TEST_F(ScreenTest, BottomRowStaysAloneOffTheMapOrForShortLines) {
  for (const char* screen : {"OTHR", "LSL", "VIEW"}) {
    lk.core.screenName = screen;
    f.pf.screen.Cls();
    Rx("W1AW>LORK:a much longer line");
    EXPECT_EQ(RTrim(f.Row(Rows())).find("New:"), std::string::npos) << screen;
  }
  // Back on the map, where the echo is normally shown, so that the length of the line alone keeps
  // the row empty.
  lk.core.screenName = "MAP";
  f.pf.screen.Cls();
  Rx("AB>LORK:abcd");  // 12 characters
  EXPECT_EQ(RTrim(f.Row(Rows())), "");
}

TEST_F(ScreenTest, BottomRowWaitsWhileTheMapIsBusy) {
  lk.core.screenName = "MAP";
  lk.map.borderMode = -1;
  Rx("W1AW>LORK:hello there");
  EXPECT_EQ(RTrim(f.Row(Rows())), "");
  // Border mode is cleared first, so the second check rests on the open zoom menu alone.
  lk.map.borderMode = 0;
  lk.core.zoomMenuOpen = true;
  Rx("W1AW>LORK:hello there");
  EXPECT_EQ(RTrim(f.Row(Rows())), "");
}

TEST_F(ScreenTest, JunkFilterHidesControlCharacters) {
  lk.core.screenName = "MAP";
  const std::string line = "W1AW>LORK:bell\x07here";
  Rx(line);
  // With the filter off the control character takes up one cell like any other, so all 19
  // characters are read back from column 6.
  EXPECT_EQ(f.Text(Rows(), 6, static_cast<int>(line.size())), line);
  lk.cfg.junkFilter = -1;
  Rx(line);
  EXPECT_EQ(RTrim(f.Row(Rows())), " BCN:Embedded Ctrl-Chars.  Packet not displayed");
}

TEST_F(ScreenTest, NoBottomEchoWhileTheLineIsWithTheGps) {
  auto port = std::make_unique<platform::MemoryPort>("TNC");
  port->SetDtr(false);
  lk.tnc.tncPort = std::move(port);
  lk.core.screenName = "MAP";
  Rx("W1AW>LORK:hello there");
  // With DTR low on the port the echo is left out, yet the status is still written.
  EXPECT_EQ(RTrim(f.Row(Rows())), " New:");
}

TEST_F(ScreenTest, NewTextOnAnotherScreenGoesAboveTheBottomRow) {
  lk.core.screenName = "OTHR";
  Rx("W1AW>LORK:hello there");
  EXPECT_EQ(RTrim(f.Row(Rows() - 1)), " Bcn:W1AW      " + Stamp() + "hello there");
  // x 320 is the middle of the page, well inside the frame's top edge. New text is framed in
  // colour 10, a position record in 11.
  EXPECT_EQ(f.Pixel(320, FrameTop(Rows() - 1)), 10);
}

TEST_F(ScreenTest, NewTextOnTheLatestListRewritesItsRow) {
  Rx("W1AW>LORK:first");
  Rx("K1ABC>LORK:second");
  lk.core.screenName = "LSL";
  lk.stations.latestFirst = 0;
  f.pf.screen.Cls();
  Rx("K1ABC>LORK:changed");
  // The own entry is slot 0 and W1AW slot 1, so K1ABC is slot 2. With the list starting at slot 0,
  // that slot stands on row 8.
  EXPECT_EQ(RTrim(f.Row(2 + 6)), "K1ABC     " + Stamp() + "changed");
  // The rewritten list row replaces the framed line that other screens get here.
  EXPECT_EQ(RTrim(f.Row(Rows() - 1)), "");
}

TEST_F(ScreenTest, PositionRecordOnAnotherScreen) {
  lk.core.screenName = "OTHR";
  lk.stations.positCount = 1;
  lk.stations.PositsTable[1] = PadTo("W1AW      141200 @141200z3859.11N/07629.22W>", 80);
  ShowListLine(lk, lk.stations.PositsTable[1], " Pos");
  EXPECT_EQ(RTrim(f.Row(Rows() - 1)), " Pos:W1AW      141200 @141200z3859.11N/07629.22W>");
  EXPECT_EQ(f.Pixel(320, FrameTop(Rows() - 1)), 11);
}

TEST_F(ScreenTest, NothingWhileDozing) {
  lk.core.dozing = true;
  ShowListLine(lk, PadTo("W1AW", 80), " Pos");
  EXPECT_EQ(RTrim(f.Row(Rows() - 1)), "");
}

TEST_F(ScreenTest, ViewModeEchoesEveryLineAndFramesTheResult) {
  ViewMode(lk, false);
  EXPECT_EQ(lk.core.screenName, "VIEW");
  // The banner is exactly 80 characters, so the untrimmed row can be compared.
  EXPECT_EQ(f.Row(Rows()), " VIEW MODE!  Colors show results of LORK parsing.  CANCEL WITH ANY OTHER SCREEN.");
  Rx("W1AW>LORK:first line");
  Rx("K1ABC>LORK:second line");
  // The newest line is on the third row from the bottom and older ones move up from there; the row
  // between it and the banner stays blank.
  EXPECT_EQ(RTrim(f.Row(Rows() - 3)), " W1AW>LORK:first line");
  EXPECT_EQ(RTrim(f.Row(Rows() - 2)), " K1ABC>LORK:second line");
  EXPECT_EQ(RTrim(f.Row(Rows() - 1)), "");
  // A new text: frame in colour 10 from x 4.
  EXPECT_EQ(f.Pixel(4, FrameTop(Rows() - 2)), 10);
  EXPECT_EQ(f.Pixel(2, FrameTop(Rows() - 2)), 0);
}

TEST_F(ScreenTest, ViewModeFramesAGatewayPacketInRed) {
  lk.cfg.gateFilter = -1;
  ViewMode(lk, false);
  Rx("W1AW>LORK,GATE:hello");
  EXPECT_EQ(f.Pixel(100, FrameTop(Rows() - 2)), 12);
  // The red frame is a short one: it covers x 100 but ends before x 300.
  EXPECT_EQ(f.Pixel(300, FrameTop(Rows() - 2)), 0);
}

TEST_F(ScreenTest, ViewModeEchoKeeps78Characters) {
  ViewMode(lk, false);
  Rx("W1AW>LORK:" + std::string(100, 'y'));
  // One blank, 78 characters of the line and one blank make up the 80 columns: 10 for the header
  // and 68 of the 100 y's.
  EXPECT_EQ(f.Row(Rows() - 2), " W1AW>LORK:" + std::string(68, 'y') + " ");
}

TEST_F(ScreenTest, ViewListingShowsTheRingOldestFirst) {
  auto& ring = lk.tnc.TncLineRing;
  for (int i = 0; i < 13; ++i) ring[i] = "line " + std::to_string(i);
  lk.tnc.ringIndex = 5;  // entry 5 is the oldest
  ViewMode(lk, true);
  // The 13 entries fill the rows from here down to Rows() - 2, where the newest must end up, and
  // the heading sits one row higher.
  const int first = Rows() - 2 - 12;
  EXPECT_EQ(RTrim(f.Row(first - 1)), " *** LAST 12 packets in VIEW BUFFER:");
  // The heading is 36 characters, or 288 pixels at 8 a column, so x 296 is past its text and shows
  // the frame.
  EXPECT_EQ(f.Pixel(296, FrameTop(first - 1)), 12);
  // The order wraps at the end of the ring: entries 5 to 12 come first, then 0 to 4.
  for (int i = 0; i < 13; ++i) EXPECT_EQ(RTrim(f.Row(first + i)), " line " + std::to_string((5 + i) % 13)) << i;
  // The next line arrives below the newest.
  Rx("W1AW>LORK:after the list");
  EXPECT_EQ(RTrim(f.Row(Rows() - 2)), " W1AW>LORK:after the list");
  EXPECT_EQ(RTrim(f.Row(Rows() - 3)), " line 4");
}

}  // namespace
}  // namespace lork::receive::testing
