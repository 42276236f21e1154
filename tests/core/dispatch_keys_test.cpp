// The command dispatcher: key tables, paging, views, rows, doze, quit and
// the common tail.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "core/dispatch.h"
#include "core/text.h"
#include "core/views.h"
#include "map/maplist.h"
#include "support/fixture.h"

namespace lork::core {
namespace {

using platform::Key;
using test::Fixture;

// Builds the two-character code of an extended key, a NUL followed by the scan character. The NUL
// has to come from the count constructor, because a string made from the literal "\0" would stop
// at the NUL and be empty.
std::string Ext(char scan) { return std::string(1, '\0') + scan; }

// Queues one key and runs one dispatch. A two-character extended code goes in as a single entry,
// so it counts as one key press.
void Press(Fixture& f, const std::string& key) {
  f.keys.Push(key);
  DispatchCommand(f.lk);
}
void Press(Fixture& f, Key key) { Press(f, platform::PcCode(key)); }
// A command and the answers to its prompts, typed ahead.
void Command(Fixture& f, std::initializer_list<std::string> keys) {
  // The answers must be queued before the call, because the prompts are read inside the same
  // dispatch. With a list that is too short, the last prompt has to wait out its time.
  for (const std::string& k : keys) f.keys.Push(k);
  DispatchCommand(f.lk);
}

// A small station table: own station plus `n` others.
void Stations(Fixture& f, int n) {
  // positCount is n while slots 0 to n are filled, so n = 3 gives four rows, with the own station
  // in slot 0. Padding each row to 80 columns lets tests overwrite single columns in place without
  // running past the end of a short name.
  auto& st = f.lk.stations;
  st.positCount = n;
  for (int i = 0; i <= n; ++i) st.PositsTable[i] = PadTo("STN" + std::to_string(i), 80);
}

TEST(Dispatch, LowerCaseActsLikeUpperCase) {
  const std::vector<std::pair<char, std::string>> screens = {
      {'a', "ALL"}, {'b', "BLTNS"}, {'d', "LSD"}, {'h', "LSH"}, {'l', "LSL"},
      {'p', "POSITS"}, {'r', "MSGS"}, {'t', "MAIL"}, {'v', "VIEW"}};
  for (const auto& [key, screen] : screens) {
    // For 'd' the sum is 100 - 97 + 65 = 68, which is 'D'. The cast is needed because the
    // arithmetic yields an int, and the braced list must hold one type.
    for (char k : {key, static_cast<char>(key - 'a' + 'A')}) {
      // A new fixture for each key, so a screen name left by the previous key cannot make the
      // check pass.
      Fixture f;
      Press(f, std::string(1, k));
      EXPECT_EQ(f.lk.core.screenName, screen) << k;
      // A lettered command leaves both key fields empty; compare the extended F6 key below, whose
      // code stays in forceSend.
      EXPECT_EQ(f.lk.core.currentKey, "");
      EXPECT_EQ(f.lk.core.forceSend, "");
    }
  }
}

TEST(Dispatch, GreaterThanShowsTheLatestList) {
  Fixture f;
  Press(f, ">");
  EXPECT_EQ(f.lk.core.screenName, "LSL");
}

TEST(Dispatch, NoKeyRunsNoTail) {
  Fixture f;
  // A marker for the time of an earlier key. Since no key is queued, finding the 5 again shows
  // that the tail did not run.
  f.lk.core.lastKeyTime = 5;
  DispatchCommand(f.lk);
  EXPECT_EQ(f.lk.core.lastKeyTime, 5);
}

TEST(Dispatch, PendingKeyReplacesTheKeyboardOnce) {
  Fixture f;
  f.lk.core.pendingKey = "P";
  // Both a pending key and a typed one are present here. The pending "P" wins and is used up,
  // while "l" stays in the queue for the next dispatch.
  Press(f, "l");
  EXPECT_EQ(f.lk.core.screenName, "POSITS");
  EXPECT_EQ(f.lk.core.pendingKey, "");
  DispatchCommand(f.lk);  // the typed key was not lost
  EXPECT_EQ(f.lk.core.screenName, "LSL");
}

TEST(Dispatch, HookSteppingForwardAndBack) {
  // Forward: "+" and "."; back: "-", "<" and ","; wrapping over slot 0..3.
  const std::vector<std::pair<std::string, int>> steps = {
      {"+", 2}, {".", 3}, {"+", 0}, {"-", 3}, {"<", 2}, {",", 1}, {",", 0}, {"-", 3}};
  // One fixture serves all the steps, so each expected slot follows from the one before it.
  // Starting at 1, the keys give 2, 3, then 0 past the upper end, and "-" from 0 goes back to 3.
  Fixture f;
  Stations(f, 3);
  f.lk.core.screenName = "MAP";
  f.lk.stations.hookedPosit = 1;
  for (const auto& [key, slot] : steps) {
    Press(f, key);
    EXPECT_EQ(f.lk.stations.hookedPosit, slot) << key;
    // The current station moves together with the hook, so both must name the same slot after
    // every step.
    EXPECT_EQ(f.lk.stations.curPosit, slot) << key;
  }
}

TEST(Dispatch, LeavingTheMapUnhooksAndClearsMapModes) {
  Fixture f;
  Stations(f, 2);
  f.lk.core.screenName = "MAP";
  // The hook is set by a real key, and the assertion below makes sure there is something to unhook
  // before the screen changes.
  Press(f, "+");
  ASSERT_EQ(f.lk.stations.hookedPosit, 0);
  // These three are set to values other than their resting ones (0, empty and -1), so each check
  // after the key proves a reset.
  f.lk.map.borderMode = -1;
  f.lk.map.showJust = "DoW";
  f.lk.map.showJustOff = 0;
  Press(f, "l");
  EXPECT_EQ(f.lk.stations.hookedPosit, -1);
  EXPECT_EQ(f.lk.map.borderMode, 0);
  EXPECT_EQ(f.lk.map.showJust, "");
  EXPECT_EQ(f.lk.map.showJustOff, -1);
}

TEST(Paging, ZoomOnTheMap) {
  struct Case {
    Key key;
    double range;
  };
  // From a range of 64, PgUp doubles and PgDn halves, while the Ctrl forms work by a factor of
  // eight: 64 * 8 = 512 and 64 / 8 = 8. Home keeps the range, so it only re-centres.
  for (const Case& c : {Case{Key::kPgUp, 128}, Case{Key::kPgDn, 32}, Case{Key::kCtrlPgUp, 512},
                        Case{Key::kCtrlPgDn, 8}, Case{Key::kHome, 64}}) {
    Fixture f;
    f.lk.core.screenName = "MAP";
    f.lk.cfg.viewRange = 64;
    // Centre and cursor start at different places; otherwise the re-centring could not be told
    // from no change at all.
    f.lk.cfg.mapCentreLat = 38.9;
    f.lk.cfg.mapCentreLon = 76.5;
    f.lk.map.cursorLat = 39.25;
    f.lk.map.cursorLon = 77;
    Press(f, c.key);
    EXPECT_EQ(f.lk.cfg.viewRange, c.range) << static_cast<int>(c.key);
    // Re-centred on the cursor and drawn.
    EXPECT_EQ(f.lk.cfg.mapCentreLat, 39.25);
    EXPECT_EQ(f.lk.cfg.mapCentreLon, 77);
    EXPECT_EQ(f.lk.core.screenName, "MAP");
  }
}

TEST(Paging, RangeStaysWithinItsLimits) {
  Fixture f;
  f.lk.core.screenName = "MAP";
  f.lk.cfg.viewRange = 4096;
  // Eight times 4096 would be 32768, so the result shows the upper limit of 8192 at work.
  Press(f, Key::kCtrlPgUp);
  EXPECT_EQ(f.lk.cfg.viewRange, 8192);
  f.lk.cfg.viewRange = 0.0625;
  f.lk.map.MapSlotScale[0] = 2400;  // a map fine enough for the closest view
  // An eighth of 0.0625 would be about 0.0078, so the range stops at the lower limit of 0.03125.
  Press(f, Key::kCtrlPgDn);
  EXPECT_EQ(f.lk.cfg.viewRange, 0.03125);
}

TEST(Paging, ListsScrollInsteadOfZooming) {
  for (const char* screen : {"POSITS", "LSL", "LSH", "LSD", "ALL", "DXmsgs"}) {
    Fixture f;
    f.lk.core.screenName = screen;
    f.lk.cfg.viewRange = 64;
    // On the map this key would halve 64 to 32. On a list screen both the range and the screen
    // name have to stay as they are.
    Press(f, Key::kPgDn);
    EXPECT_EQ(f.lk.cfg.viewRange, 64) << screen;
    EXPECT_EQ(f.lk.core.screenName, screen);
  }
}

TEST(Paging, MapMenuLettersActAsPageKeys) {
  Fixture f;
  f.CopyData("maps/station");  // the map is drawn after each key
  f.lk.cfg.mapListName = "MAPLIST.TST";
  map::LoadMapList(f.lk);
  f.lk.core.screenName = "MAP";
  f.lk.cfg.viewRange = 64;
  // Each zoom opens the map menu anew, because one dispatch handles one menu choice. The range
  // goes from 64 to 128 with "u", then through 64 to 32 with the two "d" answers.
  Command(f, {"m", "u"});
  EXPECT_EQ(f.lk.cfg.viewRange, 128);
  Command(f, {"m", "d"});
  Command(f, {"m", "d"});
  EXPECT_EQ(f.lk.cfg.viewRange, 32);
}

TEST(Cursor, ArrowsMoveFiveUnitsShiftDigitsTwenty) {
  struct Case {
    std::string key;
    double dLat, dLon;  // degrees, west positive
  };
  // viewRange 100: 100 pixels per degree, one unit 0.01 degree.
  const std::vector<Case> cases = {
      {platform::PcCode(Key::kUp), 0.05, 0},    {platform::PcCode(Key::kDown), -0.05, 0},
      {platform::PcCode(Key::kRight), 0, -0.05}, {platform::PcCode(Key::kLeft), 0, 0.05},
      {"8", 0.2, 0}, {"2", -0.2, 0}, {"6", 0, -0.2}, {"4", 0, 0.2}};
  // An arrow moves 5 * 0.01 = 0.05 degree and a digit 20 * 0.01 = 0.2 degree. Longitude counts
  // positive to the west, so moving right makes it smaller.
  for (const Case& c : cases) {
    Fixture f;
    f.lk.core.screenName = "MAP";
    f.lk.cfg.viewRange = 100;
    f.lk.map.cursorLat = 38;
    f.lk.map.cursorLon = 76;
    Press(f, c.key);
    // Compared with a tolerance, since steps such as 0.05 have no exact binary form and the
    // subtraction adds rounding.
    EXPECT_NEAR(f.lk.map.cursorLat - 38, c.dLat, 1e-9) << c.key;
    EXPECT_NEAR(f.lk.map.cursorLon - 76, c.dLon, 1e-9) << c.key;
  }
}

TEST(Cursor, EscapeReturnsToTheMapCentre) {
  Fixture f;
  f.lk.cfg.mapCentreLat = 38.9;
  f.lk.cfg.mapCentreLon = 76.5;
  // The cursor is put far from the centre, so only a real return can satisfy the checks.
  f.lk.map.cursorLat = 1;
  f.lk.map.cursorLon = 2;
  Press(f, "\x1b");
  EXPECT_EQ(f.lk.map.cursorLat, 38.9);
  EXPECT_EQ(f.lk.map.cursorLon, 76.5);
}

TEST(Cursor, ArrowsOnAListLeaveTheCursor) {
  Fixture f;
  f.lk.core.screenName = "POSITS";
  f.lk.map.cursorLat = 38;
  Press(f, Key::kUp);
  Press(f, Key::kRight);
  EXPECT_EQ(f.lk.map.cursorLat, 38);
  // The longitude was not set in this test; it is still the fixture's starting 0 after the right
  // arrow.
  EXPECT_EQ(f.lk.map.cursorLon, 0);
}

TEST(Views, SavedViewRecallAndAnEmptySlot) {
  Fixture f;
  f.lk.cfg.mapCentreLat = 38.9;
  f.lk.cfg.mapCentreLon = 76.5;
  f.lk.cfg.viewRange = 16;
  f.lk.core.screenName = "MAP";
  Command(f, {"m", "s", "3"});  // MAP, Save, slot 3
  // A failed save stops the test here, as the recall below would otherwise fail for a misleading
  // reason.
  ASSERT_EQ(f.lk.core.savedViews[3].lat, 38.9);
  EXPECT_EQ(f.lk.core.savedViews[3].lon, 76.5);
  EXPECT_EQ(f.lk.core.savedViews[3].range, 16);

  // Centre, range and screen are all moved away from the saved state, so the recall has to bring
  // back each of them by itself.
  f.lk.cfg.mapCentreLat = 40;
  f.lk.cfg.mapCentreLon = 80;
  f.lk.cfg.viewRange = 512;
  f.lk.core.screenName = "LSL";
  Press(f, "3");
  EXPECT_EQ(f.lk.cfg.mapCentreLat, 38.9);
  EXPECT_EQ(f.lk.cfg.mapCentreLon, 76.5);
  EXPECT_EQ(f.lk.cfg.viewRange, 16);
  EXPECT_EQ(f.lk.core.screenName, "MAP");

  // Back on a list, so that a recall of the empty slot would be noticed by its switch to the map.
  f.lk.core.screenName = "LSL";
  Press(f, "5");  // empty: nothing at all
  EXPECT_EQ(f.lk.cfg.mapCentreLat, 38.9);
  EXPECT_EQ(f.lk.core.screenName, "LSL");
}

TEST(Views, SaveRefusesSlotOneAndOtherKeys) {
  for (const char* key : {"1", "4", "\r", ""}) {
    Fixture f;
    // A centre other than 0, because a slot with latitude 0 counts as unused below and a wrong
    // save must leave a trace.
    f.lk.cfg.mapCentreLat = 38.9;
    // The empty string stands for no key at all; it is not pushed, so the slot prompt runs into
    // its time limit.
    if (*key) {
      Command(f, {"m", "s", key});
    } else {
      Command(f, {"m", "s"});  // no answer: 20 s go by
    }
    // All ten slots are looked at, not just the one typed, so a refused answer that lands in
    // another slot is caught as well.
    for (int slot = 0; slot < 10; ++slot) EXPECT_EQ(f.lk.core.savedViews[slot].lat, 0) << key;
  }
}

TEST(Views, EndGoesBackToTheHomeView) {
  Fixture f;
  f.lk.core.screenName = "LSL";
  Press(f, Key::kEnd);  // no home view noted yet: nothing
  EXPECT_EQ(f.lk.core.screenName, "LSL");
  f.lk.cfg.mapCentreLat = 38.9;
  f.lk.cfg.mapCentreLon = 76.5;
  f.lk.cfg.viewRange = 64;
  // Takes down the centre and range as they are at this moment. The changes to 10 and 2 that
  // follow do not touch the noted view, which is what End then restores.
  RecordHomeView(f.lk);
  f.lk.cfg.mapCentreLat = 10;
  f.lk.cfg.viewRange = 2;
  Press(f, Key::kEnd);
  EXPECT_EQ(f.lk.cfg.mapCentreLat, 38.9);
  EXPECT_EQ(f.lk.cfg.viewRange, 64);
  EXPECT_EQ(f.lk.core.screenName, "MAP");
}

TEST(Space, ShowsTheKeptMapPageWithoutDrawing) {
  Fixture f;
  // With a page that is not stale, the space bar may show the kept picture. The modes and range
  // set next check that the state is still brought into line without a drawing.
  f.lk.core.mapPageStale = false;
  f.lk.core.screenName = "LSL";
  f.lk.map.borderMode = -1;
  f.lk.map.dfPlotOn = -1;
  f.lk.cfg.viewRange = 32;
  Press(f, " ");
  EXPECT_EQ(f.pf.screen.VisualPage(), 1);
  EXPECT_EQ(f.lk.core.activePage, 1);
  EXPECT_EQ(f.lk.core.screenName, "MAP");
  EXPECT_EQ(f.lk.map.borderMode, 0);
  EXPECT_EQ(f.lk.map.dfPlotOn, 0);
  // The map size takes over the view range of 32 even though nothing was drawn.
  EXPECT_EQ(f.lk.map.mapSize, 32);
}

TEST(Space, DrawsWhenThePageIsStaleOrMissing) {
  for (bool stale : {true, false}) {
    test::FixtureOptions o;
    // The flag selects one of two separate reasons to draw. When true, page 1 exists but is stale.
    // When false, the page is not stale but there is no second page, so staleness cannot be what
    // triggers the drawing.
    if (!stale) o.adapter.secondPage = false;
    Fixture f(o);
    f.lk.core.hasSecondPage = stale;
    f.lk.core.mapPageStale = stale;
    Press(f, " ");
    // Drawn (the scale line is there), on page 1 when there is one.
    EXPECT_EQ(f.pf.screen.VisualPage(), stale ? 1 : 0);
    EXPECT_EQ(f.VisibleText(25, 16, 4), "|<--");
    EXPECT_EQ(f.lk.core.screenName, "MAP");
  }
}

TEST(Rows, F7SwitchesBetween25And43Rows) {
  Fixture f;
  // The 43-row mode is open only when maxTextRows allows it.
  f.lk.core.maxTextRows = 43;
  f.lk.core.mapPageStale = false;
  Press(f, Key::kF7);
  EXPECT_EQ(f.lk.core.textRows, 43);
  EXPECT_EQ(f.lk.core.charHeight, 8);
  EXPECT_EQ(f.pf.screen.TextRows(), 43);
  // The last pixel row is 43 * 8 - 1 = 343, counted from 0.
  EXPECT_EQ(f.lk.core.lastPixelRow, 43 * 8 - 1);
  EXPECT_EQ(f.Text(15, 10, 66), "HIGH RESOLUTION 43 LINE MODE.  Hit any LORK command to continue...");
  // Changing the row count makes the kept map page unusable, so the next space bar has to draw it
  // again.
  EXPECT_TRUE(f.lk.core.mapPageStale);
  Press(f, Key::kF7);
  EXPECT_EQ(f.lk.core.textRows, 25);
  EXPECT_EQ(f.lk.core.charHeight, 14);
  EXPECT_EQ(f.pf.screen.TextRows(), 25);
  EXPECT_EQ(f.Text(15, 10, 58), "LOW res 25 line mode.  Hit any LORK command to continue...");
}

TEST(Rows, F7WithoutFortyThreeRowsChangesNothing) {
  test::FixtureOptions o;
  o.adapter = platform::Adapter::Cga();
  Fixture f(o);
  auto& c = f.lk.core;
  // Mode and character height are set in the core's fields and the mode again on the screen itself
  // below, because the two must agree before the key is handled.
  c.screenMode = 8;
  c.yScale = 0.5714286;
  c.charHeight = 8;
  c.mapPageStale = false;
  f.pf.screen.SetMode(8);
  Press(f, Key::kF7);
  EXPECT_EQ(c.textRows, 25);
  EXPECT_EQ(c.charHeight, 8);
  // No switch took place, so the kept map page remains valid and the notice row stays blank.
  EXPECT_FALSE(c.mapPageStale);
  EXPECT_EQ(f.Row(15), Spaces(80));
}

TEST(Doze, F10DozesAndTheTailSaysSo) {
  Fixture f;
  f.lk.core.mapPageStale = false;
  Press(f, Key::kF10);
  EXPECT_TRUE(f.lk.core.dozing);
  EXPECT_EQ(f.lk.core.screenName, "DOZ");
  EXPECT_EQ(f.Text(1, 60, 20), " SCREEN is DOZing...");
  // Dozing marks the map page stale, which is why a space bar afterwards draws the map instead of
  // showing the old page.
  EXPECT_TRUE(f.lk.core.mapPageStale);
  Press(f, Key::kF10);  // dozing: the LATEST list, which wakes the screen
  EXPECT_FALSE(f.lk.core.dozing);
  EXPECT_EQ(f.lk.core.screenName, "LSL");
}

TEST(Doze, SpaceWakesAndDrawsTheMap) {
  Fixture f;
  Press(f, Key::kF10);
  Press(f, " ");
  EXPECT_FALSE(f.lk.core.dozing);
  EXPECT_EQ(f.lk.core.screenName, "MAP");
  EXPECT_EQ(f.VisibleText(25, 16, 4), "|<--");  // drawn, not the stale page shown
}

TEST(Quit, MissingRestoreFileIsReportedAndTheQuitGoesOn) {
  Fixture f;
  Command(f, {"q", "Q", "\r", "\r"});  // quit, beacon and backup name as proposed
  EXPECT_EQ(f.Text(21, 2, 37), "File SYSTEM\\RESTORE.TNC not found!...");
  // The missing file is only reported; the quit is still carried out to its end.
  EXPECT_TRUE(f.lk.core.endProgram);
}

TEST(Quit, WithTheRestoreFileNoNotice) {
  Fixture f;
  std::filesystem::create_directory(f.dir.path() / "SYSTEM");
  // The file is written in lower case while the notice names it in upper case, so finding it needs
  // a lookup that ignores case.
  std::ofstream(f.dir.path() / "SYSTEM" / "restore.tnc") << "ECHO ON\r\n";
  Command(f, {"Q", "Q", "\r", "\r"});
  EXPECT_EQ(f.Row(21), Spaces(80));
  EXPECT_TRUE(f.lk.core.endProgram);
}

TEST(Tail, NetconCautionOnEveryCommand) {
  Fixture f;
  f.lk.tx.netconPointer = 1;
  const std::string caution =
      " ***  CAUTION!  NETCON is enabled!  You control ALL POSITS!  (^N to cancel)  *** ";
  for (const std::string& key : {std::string("z"), std::string("l"), platform::PcCode(Key::kF6)}) {
    // The row is blanked before each key; a caution left over from the previous one would
    // otherwise pass the check.
    f.pf.screen.Locate(24, 1);
    f.pf.screen.Print(Spaces(80));
    Press(f, key);
    // The text is 81 characters long, so the row holds all but its final blank.
    EXPECT_EQ(f.Row(24), Left(caution, 80)) << key;
    // Pixel row 23 * 14 = 322 is the top of text row 24, where the colour shows.
    EXPECT_EQ(f.Pixel(0, 23 * 14), 12);
  }
  f.lk.tx.netconPointer = 0;
  f.pf.screen.Locate(24, 1);
  f.pf.screen.Print(Spaces(80));
  Press(f, "z");
  EXPECT_EQ(f.Row(24), Spaces(80));
}

TEST(Tail, BulletinWarningAtMostEveryTenSeconds) {
  Fixture f;
  f.lk.rx.newBulletin = true;
  std::vector<int> warnings;
  for (int i = 0; i < 5; ++i) {  // commands 5 s apart: at 0, 5, 10, 15, 20 s
    // Cleared each time, so that a sound counts only for the command just given.
    f.speaker.Clear();
    Press(f, "z");
    warnings.push_back(f.speaker.tones.empty() ? 0 : 1);
    f.Advance(5);
  }
  // The interval must be exceeded, not just reached: at 10 s there is still no warning, at 15 s
  // there is, and 20 s is only 5 s after that one.
  EXPECT_EQ(warnings, (std::vector<int>{1, 0, 0, 1, 0}));
  EXPECT_EQ(f.Text(1, 17, 34), PadTo(" NEW BULLETIN! CK B-PAGE", 34));
  // With 8 pixels to a column, column 17 starts at 128, so 132 lies inside the first cell of the
  // message.
  EXPECT_EQ(f.Pixel(132, 0), 13);
  f.speaker.Clear();
  // The loop ended at 25 s, so this command comes at 31 s, 16 s after the last warning, and sounds
  // again.
  f.Advance(6);
  Press(f, "z");
  const std::vector<platform::headless::ToneRecord> alert8 = {{200, 3}, {700, 3}, {1500, 3}};
  EXPECT_EQ(f.speaker.tones, alert8);
}

TEST(Tail, NetMinimizedWarningReplacesTheBulletinOne) {
  Fixture f;
  // Both conditions hold at once, and the text on row 1 must be the net one, in colour 14 rather
  // than 13.
  f.lk.rx.newBulletin = true;
  f.lk.tx.netMinimizedTime = 100;
  Press(f, "z");
  EXPECT_EQ(f.Text(1, 17, 34), PadTo(" NET MINIMIZED!  Overide with C-X)", 34));
  EXPECT_EQ(f.Pixel(132, 0), 14);
  EXPECT_FALSE(f.speaker.tones.empty());
}

TEST(Tail, NoWarningWithoutABulletin) {
  Fixture f;
  Press(f, "z");
  EXPECT_TRUE(f.speaker.tones.empty());
  EXPECT_EQ(f.Row(1), Spaces(80));
}

TEST(Tail, ViewScreenStaysInView) {
  Fixture f;
  Press(f, "v");
  // The tail runs after this key too and must leave the VIEW screen alone.
  Press(f, "z");
  EXPECT_EQ(f.lk.core.screenName, "VIEW");
}

TEST(Keys, DeleteWithAHookedStationRemovesIt) {
  Fixture f;
  Stations(f, 3);
  f.lk.core.screenName = "MAP";
  f.lk.stations.hookedPosit = 2;
  // The same letter shows the LSD list in the first test. With a hooked station on the map it
  // removes that station instead and the screen stays.
  Press(f, "d");
  EXPECT_EQ(f.lk.stations.positCount, 2);
  // The slot above moves down to close the gap: STN3 goes from slot 3 to 2, and the count from 3
  // to 2.
  EXPECT_EQ(Left(f.lk.stations.PositsTable[2], 4), "STN3");
  EXPECT_EQ(f.lk.stations.hookedPosit, -1);
  EXPECT_EQ(f.lk.core.screenName, "MAP");
}

TEST(Keys, YTogglesThePerspectiveView) {
  Fixture f;
  Press(f, "y");
  // The flag uses -1 for on and 0 for off.
  EXPECT_EQ(f.lk.map.perspectiveView, -1);
  Press(f, "Y");
  EXPECT_EQ(f.lk.map.perspectiveView, 0);
}

TEST(Keys, F3AndF4HalveAndDoubleTheMapSize) {
  Fixture f;
  f.lk.map.mapSize = 64;
  Press(f, Key::kF3);
  EXPECT_EQ(f.lk.map.mapSize, 32);
  // Two presses take the size from 32 through 64 to 128, so the doubling goes beyond the starting
  // value.
  Press(f, Key::kF4);
  Press(f, Key::kF4);
  EXPECT_EQ(f.lk.map.mapSize, 128);
}

TEST(Keys, F6TogglesQrtAndTheExtendedKeyStaysInForceSend) {
  Fixture f;
  Press(f, Key::kF6);
  EXPECT_EQ(f.lk.tx.qrtMode, -1);
  // The scan code of F6 is hexadecimal 40, the character '@'.
  EXPECT_EQ(f.lk.core.forceSend, Ext('@'));
  Press(f, Key::kF6);
  EXPECT_EQ(f.lk.tx.qrtMode, 0);
}

TEST(Keys, GoesToTheLastTrackedStationWithinThirtyTwoMiles) {
  Fixture f;
  Stations(f, 3);
  auto& st = f.lk.stations;
  // Index 9 is the tenth column, where 'T' marks a tracked station. Two stations carry it, so the
  // result of 2 shows that the later slot wins.
  st.PositsTable[1][9] = 'T';
  st.PositsTable[2][9] = 'T';
  SetCols(st.PositsTable[2], 26, "3830.00N/07615.00W");
  f.lk.cfg.viewRange = 256;
  Press(f, "g");
  EXPECT_EQ(st.curPosit, 2);
  EXPECT_EQ(f.lk.cfg.viewRange, 32);
  // The position is in degrees and minutes: 3830.00N is 38 + 30/60 = 38.5 and 07615.00W is 76 +
  // 15/60 = 76.25, west positive.
  EXPECT_NEAR(f.lk.cfg.mapCentreLat, 38.5, 1e-6);
  EXPECT_NEAR(f.lk.cfg.mapCentreLon, 76.25, 1e-6);
  EXPECT_EQ(f.lk.core.screenName, "MAP");
}

}  // namespace
}  // namespace lork::core
