// The HELPs menu and its screens: the key summary, the document list, the
// new-user help and the title screen.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "help/help.h"
#include "core/text.h"
#include "help/title.h"
#include "help_fixture.h"
#include "support/golden.h"

namespace lork::help::test {
namespace {

// Small system pages, each naming itself on its first line.
void SystemPages(HelpFixture& f) {
  // Three empty lines come first, so the naming line lands on row 4, where the tests look for it,
  // below the box that the new-user help draws at the top.
  for (const char* name : {"UNPROTO.sys", "SUMMARY.sys", "HELPNEW.sys", "WIDE.sys"})
    f.Write(std::string("SYSTEM/") + name, std::string("\r\n\r\n\r\npage ") + name + "\r\n");
}

// The 21 entries fill rows 3 to 23 in order. Keep each within 80 characters, because Padded
// subtracts the length from 80. They describe the page with GPS and DX cluster off, hence the
// blank third column beside "Next WX stn".
const char* const kSummaryRows[] = {
    " DISPLAY SCREENS:    OTHER COMMANDS:       TAB - Shows CONTROLS and SETUP",
    " A - ALL BCNS        G - Goto TRACK        F1  - HELP menu (or ?)",
    " B - BULLETINS       J - Just some symbols F3/4- More or fewer map labels",
    " D - Digi's used     N - Next WX stn       ",
    " H - HEARD log       Q - Quit              F7  - Toggle VGA/EGA mode",
    " L - LATEST Bcns     U - Unproto via digi  F8  - Force instant HSP/GPS fix",
    " P - POSITIONS       X - XMT packets       F9  - Center map on all stations",
    " V - VIEW Packets    Y - Yaxis to 3D       F10 - Doz mode for WINDOZ",
    " MAJOR MENUS:        MSG TRAFFIC CMDS:     ALTERNATE KEYS:      ",
    " C - CONTROLS        E - Erase TO          alt-A ALL DX call areas",
    " F - FILES           K - Kill FROM         alt-B Alter BEACON text",
    " I - INPUT POS/DF    S - Send              alt-S SETUP and CONFIG save",
    " M - MAP FUNCTIONS   R - READ Messages     alt-T TELEMETRY PAGE",
    " O - OPERATIONS      T - Traffic    ",
    " W - WEATHER CMDS    F2- Reply             For DX Cluster, use alt-S-MODES-DX",
    " SpaceBar        - Display MAP (Use JUST command to select some symbols) ",
    " White Arrows    - Move cursor (shift moves 5 times faster)    ",
    " Home            - Home screen to cursor.   ESC - Escape cursor to center     ",
    " PgDn/Up  (ctrl) - ZOOM in/out (ctrl zooms by factor of 8)     ",
    " End (or 1,3...9)- Draw Map in Ur configFile or saved in keys 1,3,5,7 and 9 ",
    " ENTER or +/-,<> - Hook/Unhook. +/- cycles thru all objects. <> on-screen only.",
};

TEST(KeySummary, EveryRowAsGiven) {
  HelpFixture f;
  KeySummary(f.lk);
  EXPECT_EQ(f.lk.core.screenName, "HELP");
  EXPECT_EQ(f.Text(1, 3, 15), " HELP vr ACARS ");
  EXPECT_EQ(f.Text(1, 52, 8), " Memory:");
  // The figure depends on the run, so it only has to read as a positive number.
  EXPECT_GT(Val(f.Text(1, 60, 21)), 0) << f.Row(1);
  // row++ has already moved on when the message is built, so row - 1 names the row that failed.
  int row = 3;
  for (const char* text : kSummaryRows) EXPECT_EQ(f.Row(row++), Padded(text)) << "row " << row - 1;

  // Band, rules and frame.
  EXPECT_EQ(f.Pixel(600, 3), 14);
  EXPECT_EQ(f.Pixel(100, 10 * 14), 15);
  EXPECT_EQ(f.Pixel(100, 17 * 14), 15);
  EXPECT_EQ(f.Pixel(330, 5 * 14), 15);
  EXPECT_EQ(f.Pixel(330, 20 * 14), 0) << "the column rule ends under row 17";
  EXPECT_EQ(f.Pixel(639, 22 * 14), 15);
}

TEST(KeySummary, GpsRowAndDxClusterWords) {
  struct Case { double gpsPort, singlePort, dx; int row; int col; const char* text; };
  // Flags are on at -1. Either GPS setting alone must bring up the F6 words, and DX mode rewrites
  // rows 4, 6 and 16. Column 44 is where the third column of the summary starts.
  const Case cases[] = {
      {-1, 0, 0, 6, 1, " D - Digi's used     N - Next WX stn       F6  - Speed=0 for mobile"},
      {0, -1, 0, 6, 1, " D - Digi's used     N - Next WX stn       F6  - Speed=0 for mobile"},
      {0, 0, -1, 4, 1, " A - ALL DX spots    G - Goto TRACK"},
      {0, 0, -1, 6, 1, " D - DX Message List N - Next WX stn       "},
      {0, 0, -1, 16, 44, "alt-F Filter DX spots"},
  };
  for (const Case& c : cases) {
    HelpFixture f;
    f.lk.cfg.gpsPortEnabled = c.gpsPort;
    f.lk.cfg.singlePortGps = c.singlePort;
    f.lk.cfg.dxClusterMode = c.dx;
    KeySummary(f.lk);
    // Only as many characters as the expected text are compared, so what follows it on the row is
    // left unchecked.
    EXPECT_EQ(f.Text(c.row, c.col, static_cast<int>(std::string(c.text).size())), c.text);
  }
}

TEST(HelpMenu, EachKeyOpensItsScreen) {
  // The menu key, then what its screen asks for: a key for the new-user
  // box, Enter at the document prompt.
  struct Case { std::deque<std::string> keys; const char* screen; int row; int col; const char* text; };
  // Only D, H and N set a screen name; the others must leave the planted "OTHR". After N, the "x"
  // closes the box and the summary page follows, yet the name stays HELPNEW. Z belongs to no
  // screen and must leave the text alone.
  const Case cases[] = {
      {{"D"}, "VIA", 4, 1, "page UNPROTO.sys"},
      {{"H"}, "HELP", 1, 3, " HELP vr ACARS "},
      {{"L"}, "OTHR", 13, 12, "*** WARNING!   NOT TO BE USED AS AN AID TO NAVIGATION! ***"},
      {{"N", "x"}, "HELPNEW", 4, 1, "page SUMMARY.sys"},
      {{"S"}, "OTHR", 2, 1, "LORK  SYMBOLS: "},
      {{"F", "\r"}, "OTHR", 1, 1, "The following TXT files are available in the LORK\\README directory."},
      {{"Z"}, "OTHR", 1, 1, "untouched"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys.front());
    HelpFixture f;
    SystemPages(f);
    // The name and the text are planted before the menu runs, so a key that does nothing can be
    // told from one that redraws.
    f.lk.core.screenName = "OTHR";
    f.pf.screen.Locate(1, 1);
    f.pf.screen.Print("untouched");
    NotingKeyboard& kb = f.Noting();
    kb.keys = c.keys;
    HelpMenu(f.lk);
    // The first screen is noted as the menu takes its key, so index 24, row 25, still holds the
    // question.
    EXPECT_EQ(Padded(" HELPs:  Digi, Files, Help, Logo, NEW, Symbols ? _"), kb.seen[0][24]);
    EXPECT_EQ(f.lk.core.screenName, c.screen);
    EXPECT_EQ(f.Text(c.row, c.col, static_cast<int>(std::string(c.text).size())), c.text);
  }
}

TEST(DocumentList, ListingThenTheNameTyped) {
  struct Case { const char* typed; int row; const char* text; };
  // A plain name is looked up in README and gets .TXT, while one with a leading backslash starts
  // at the station directory. END, a bare Enter and a missing file all leave the listing up.
  const Case cases[] = {
      {"notes", 1, "notes first line"},
      {"\\docs\\a.txt", 1, "a in docs"},
      {"END", 1, "The following TXT files are available"},
      {"", 1, "The following TXT files are available"},
      {"missing", 1, "The following TXT files are available"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    HelpFixture f;
    f.Write("README/NOTES.TXT", "notes first line\r\nsecond\r\n");
    f.Write("README/GPS.TXT", "gps\r\n");
    f.Write("DOCS/A.TXT", "a in docs\r\n");
    // The fixture's own key queue serves here, which works because Noting is not called in this
    // test.
    f.keys.Type(c.typed);
    f.keys.Push("\r");
    DocumentList(f.lk);
    EXPECT_EQ(f.Text(c.row, 1, static_cast<int>(std::string(c.text).size())), c.text);
    if (std::string(c.typed) == "missing") {
      // The notice starts at column 52, clear of the 37 characters of heading checked above, so
      // both can stand on row 1. It also shows that the typed name is put in capitals.
      EXPECT_EQ(f.Text(1, 52, 27), "README\\MISSING.TXT-NotFound");
    }
    if (std::string(c.typed) == "END") {
      // Names come sorted, in columns 16 wide: GPS.TXT leads although NOTES.TXT was written first.
      EXPECT_EQ(f.Text(6, 1, 32), "GPS.TXT         NOTES.TXT       ");
      EXPECT_EQ(f.Text(8, 1, 25), "Enter filename (or END)? ");
    }
  }
}

TEST(NewUserHelp, BoxOverThePageThenAKey) {
  HelpFixture f;
  SystemPages(f);
  NotingKeyboard& kb = f.Noting();
  kb.keys = {"x"};
  NewUserHelp(f.lk);
  // The page and box must be checked from the noted screen, as row 25 is blanked once the key is
  // taken; the ASSERT guards the indexing of seen[0].
  ASSERT_EQ(kb.seen.size(), 1u);
  // Index 1 is row 2, and offset 2 is column 3.
  EXPECT_EQ(kb.seen[0][1].substr(2, 31), " SIMPLIFIED HELP FOR NEW USERS ");
  EXPECT_EQ(kb.seen[0][3].substr(0, 16), "page HELPNEW.sys");
  EXPECT_EQ(kb.seen[0][24], Padded(" Hit any key to continue..."));
  EXPECT_EQ(f.lk.core.screenName, "HELPNEW");
  EXPECT_EQ(f.Pixel(600, 10), 14);
  EXPECT_EQ(f.Pixel(0, 100), 15) << "the white frame";
  EXPECT_EQ(f.Row(25), Padded(""));
}

TEST(TitleScreen, Golden) {
  HelpFixture f;
  TitleScreen(f.lk);
  // The caption is checked as text as well, so a wrong wording shows up in words and not only as a
  // picture that differs.
  EXPECT_EQ(f.Text(11, 29, 24), " HAM Radio Version ACARS");
  lork::test::ExpectGolden(f.pf.screen, "help/title.png");
}

}  // namespace
}  // namespace lork::help::test
