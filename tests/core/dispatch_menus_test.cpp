// The core's lettered sub-menus.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/dispatch.h"
#include "core/menus.h"
#include "core/text.h"
#include "support/fixture.h"

namespace lork::core {
namespace {

using test::Fixture;

// A menu and its answers are read within one dispatch, so everything is queued first. A menu left
// without an answer waits until its time is up.
void Command(Fixture& f, std::initializer_list<std::string> keys) {
  for (const std::string& k : keys) f.keys.Push(k);
  DispatchCommand(f.lk);
}

// Every menu row shown while a prompt waits, in order.
class MenuRowSpy : public platform::Presenter {
 public:
  // Keeps a reference to the program state, because the menu row depends on the current number of
  // text rows and that can change after the spy is made.
  explicit MenuRowSpy(const Lork& lk) : lk_(lk) {}
  void Present(const platform::Screen& s) override {
    std::string row = s.TextRow(s.ActivePage(), lk_.core.textRows);
    // Only a change against the last entry is recorded, so repeated presents of the same row count
    // once. A row that returns after a different one is recorded again.
    if (seen.empty() || seen.back() != row) seen.push_back(row);
  }
  std::vector<std::string> seen;

 private:
  const Lork& lk_;
};

// The platform takes ownership of the spy, so the reference has to be taken before the move. It
// stays usable as long as the presenter is not replaced.
MenuRowSpy& Spy(Fixture& f) {
  auto spy = std::make_unique<MenuRowSpy>(f.lk);
  MenuRowSpy& ref = *spy;
  f.pf.presenter = std::move(spy);
  return ref;
}

// The whole row as the prompt shows it: a leading blank, the menu line, the question mark and
// cursor, then blanks up to column 80.
std::string MenuRow(std::string_view line) { return PadTo(" " + std::string(line) + " ? _", 80); }

TEST(Menus, EachKeyPrintsItsMenuLine) {
  struct Case {
    std::vector<std::string> keys;
    std::string_view line;
  };
  const std::vector<Case> cases = {{{"f"}, kFileMenu},       {{"i"}, kInputsMenu},
                                   {{"m"}, kMapMenu},        {{"m", "p"}, kPlotsMenu},
                                   {{"o"}, kOperationsMenu}, {{"j"}, kShowJustMenu}};
  for (const Case& c : cases) {
    Fixture f;
    MenuRowSpy& spy = Spy(f);
    for (const auto& k : c.keys) f.keys.Push(k);
    DispatchCommand(f.lk);  // the last menu waits its 20 s
    ASSERT_FALSE(spy.seen.empty());
    // The first row seen is already the innermost menu. For "m" then "p" the second key is waiting
    // when the map menu opens, so that menu never has to wait and is not presented.
    EXPECT_EQ(spy.seen.front(), MenuRow(c.line)) << c.line;
    EXPECT_EQ(f.Row(25), Spaces(80));  // blanked after the answer
  }
}

// The key of each entry is the first capital of its word ("U/D/G": three).
std::string EntryKeys(std::string_view line) {
  std::string keys, word;
  // Entries begin after the title's colon. Without a colon, find gives npos, and adding 1 wraps to
  // 0, so the entire line is searched.
  const std::string rest(line.substr(line.find(':') + 1));
  // Runs one step past the end with a made-up blank, which closes the last word; without it the
  // last entry's key would be lost.
  for (size_t i = 0; i <= rest.size(); ++i) {
    const char ch = i < rest.size() ? rest[i] : ' ';
    if (ch == ' ' || ch == ',' || ch == '/') {
      // Stops at the first capital, so a word such as "reSet" gives S. A word with no capital adds
      // nothing.
      for (char w : word)
        if (w >= 'A' && w <= 'Z') {
          keys += w;
          break;
        }
      word.clear();
    } else {
      word += ch;
    }
  }
  return keys;
}

TEST(Menus, EveryLineFitsTheRowWithUniqueKeys) {
  const std::vector<std::pair<std::string_view, std::string>> menus = {
      {kFileMenu, "ADLMORSZ"},  {kInputsMenu, "ADHMPSU"},     {kMapMenu, "ABCFHLOPSWUDG"},
      {kPlotsMenu, "CDFGHNPR"}, {kOperationsMenu, "CDFPQRU"}, {kShowJustMenu, "ACLMOSW"}};
  for (const auto& [line, keys] : menus) {
    EXPECT_LE(MenuRow(line).size(), 80u);
    // The length check cannot notice a line that was cut to fit. Comparing with the untrimmed
    // source text does, as the ending would then be missing.
    EXPECT_EQ(RTrim(MenuRow(line)), " " + std::string(line) + " ? _") << line;  // nothing cut
    // The expected letters stand in the order of the entries and none is repeated, so a changed
    // entry or a doubled key breaks the match.
    EXPECT_EQ(EntryKeys(line), keys) << line;
  }
}

TEST(Menus, MenuLinesOnTheLastOfFortyThreeRows) {
  Fixture f;
  // The screen itself is switched as well as the core's two fields. The spy reads the row named by
  // textRows, so both sides must have 43 rows.
  ASSERT_TRUE(f.pf.screen.SetTextRows(43));
  f.lk.core.textRows = 43;
  f.lk.core.charHeight = 8;
  MenuRowSpy& spy = Spy(f);
  Command(f, {"o"});
  ASSERT_FALSE(spy.seen.empty());
  EXPECT_EQ(spy.seen.front(), MenuRow(kOperationsMenu));
}

TEST(Menus, UnlistedLetterEnterOrSilenceDoesNothing) {
  for (const char* answer : {"q", "\r", ""}) {
    for (const char* menu : {"f", "i", "m", "j", "o"}) {
      Fixture f;
      f.lk.core.screenName = "LSL";
      f.lk.cfg.viewRange = 64;
      f.lk.map.showJust = "DoW";
      f.lk.map.showJustOff = 0;
      f.lk.stations.positCount = 2;
      // Taken before the command, so that the silent case can show that the prompt really let its
      // 20 seconds pass.
      const double start = f.pf.clock.Now();
      if (*answer) {
        Command(f, {menu, answer});
      } else {
        Command(f, {menu});
      }
      EXPECT_EQ(f.lk.core.screenName, "LSL") << menu << answer;
      EXPECT_EQ(f.lk.cfg.viewRange, 64);
      EXPECT_EQ(f.lk.stations.positCount, 2);
      EXPECT_FALSE(f.lk.core.endProgram);
      if (!*answer) {
        EXPECT_GE(f.pf.clock.Now() - start, 20.0);
      }
    }
  }
}

TEST(Menus, ShowJustSelections) {
  struct Case {
    const char* key;
    std::string showJust;
    double off;
  };
  for (const Case& c : {Case{"w", "DoW", 0}, Case{"m", "DoM", 0}, Case{"l", "DoL", 0},
                        Case{"a", "", -1}, Case{"s", "spcl", 0}}) {
    Fixture f;
    // The starting values differ from the results expected below: "x" must be replaced or cleared,
    // and fadeGray must turn to -1 for "l" alone.
    f.lk.cfg.fadeGray = 0;
    f.lk.map.showJust = "x";
    Command(f, {"j", c.key});
    EXPECT_EQ(f.lk.core.screenName, "MAP") << c.key;  // the map drawn with the selection
    EXPECT_EQ(f.lk.map.showJust, c.showJust) << c.key;
    // With a selection active the value is 0; "a" lifts the selection, leaving the text empty and
    // the value at -1.
    EXPECT_EQ(f.lk.map.showJustOff, c.off) << c.key;
    EXPECT_EQ(f.lk.cfg.fadeGray, std::string(c.key) == "l" ? -1 : 0);
  }
}

TEST(Menus, ShowJustOnThePositsListFiltersTheList) {
  Fixture f;
  f.lk.core.screenName = "POSITS";
  Command(f, {"j", "w"});
  // From the list the selection leads to the filtered list, whereas the other selections above end
  // on the map.
  EXPECT_EQ(f.lk.core.screenName, "POSITS-J");
}

TEST(Menus, FileZeroMemoryEmptiesTheListsAndShowsLatest) {
  Fixture f;
  auto& st = f.lk.stations;
  st.positCount = 2;
  st.latestCount = 2;
  st.PositsTable[0] = PadTo("N0CALL", 80);
  f.lk.core.mapPageStale = false;
  Command(f, {"f", "z"});
  EXPECT_EQ(st.positCount, 0);
  EXPECT_EQ(st.latestCount, 0);
  // Only the counts go to zero. The own station's row in slot 0 must survive the emptying.
  EXPECT_EQ(Left(st.PositsTable[0], 6), "N0CALL");
  EXPECT_TRUE(f.lk.core.mapPageStale);
  EXPECT_EQ(f.lk.core.screenName, "LSL");
}

TEST(Menus, FileNetDataSetup) {
  Fixture g;
  for (const char* k : {"f", "n"}) g.keys.Push(k);
  // The path is typed in lower case and stored in upper case; the second line is the period.
  g.keys.Type("\\shared\\\r60\r");
  DispatchCommand(g.lk);
  EXPECT_EQ(g.lk.cfg.netDataPath, "\\SHARED\\");
  EXPECT_EQ(g.lk.cfg.netPeriod, 60);
  Fixture h;
  h.lk.cfg.netPeriod = 300;
  for (const char* k : {"f", "n"}) h.keys.Push(k);
  // The two empty answers differ in effect: the path ends up empty, while the period stays at 300.
  h.keys.Type("\r\r");
  DispatchCommand(h.lk);
  EXPECT_EQ(h.lk.cfg.netDataPath, "");
  EXPECT_EQ(h.lk.cfg.netPeriod, 300);  // an empty answer keeps the period
  Fixture e;
  e.lk.cfg.netDataPath = "\\KEEP\\";
  // When the run ends during the prompt there is no answer, and that must not be taken for an
  // empty one, which would wipe the path.
  e.pf.exitRequested = true;  // the run ends while the prompt waits
  Command(e, {"f", "n"});
  EXPECT_EQ(e.lk.cfg.netDataPath, "\\KEEP\\");
}

TEST(Menus, FileMaplistsListsTheFiles) {
  Fixture f;
  std::filesystem::create_directory(f.dir.path() / "MAPLISTS");
  std::ofstream(f.dir.path() / "MAPLISTS" / "MAPLIST.USA") << "x\r\n";
  std::ofstream(f.dir.path() / "MAPLISTS" / "MAPLIST.EUR") << "x\r\n";
  Command(f, {"f", "m"});
  // The files were created with USA first, so EUR on row 1 shows that the list is in name order.
  EXPECT_EQ(f.Text(1, 1, 11), "MAPLIST.EUR");
  EXPECT_EQ(f.Text(2, 1, 11), "MAPLIST.USA");
}

TEST(Menus, DosShellRunsLinesInTheStationDirectoryUntilExit) {
  Fixture f;
  f.lk.core.mapPageStale = false;
  f.lk.core.textRows = 25;
  for (const char* k : {"f", "d"}) f.keys.Push(k);
  f.keys.Type("echo made > shell.txt\r");
  f.keys.Type("\r");  // an empty line runs nothing
  // Blanks around the word do not keep it from ending the shell.
  f.keys.Type("  exit  \r");
  f.keys.Type("p");  // the next command, not typed into the shell
  DispatchCommand(f.lk);
  // The file was named without a path, so finding it here proves that the line ran in the station
  // directory.
  std::ifstream made(f.dir.path() / "shell.txt");
  std::string word;
  made >> word;
  EXPECT_EQ(word, "made");
  // The "p" is still in the queue, so the shell stopped reading at exit and left the next command
  // alone.
  EXPECT_EQ(f.keys.Waiting(), 1u);
  EXPECT_TRUE(f.lk.core.mapPageStale);
  EXPECT_EQ(f.lk.core.textRows, 25);
  EXPECT_EQ(f.lk.core.charHeight, 14);
}

TEST(Menus, DosShellPrintsTheNoticeAndTheOutput) {
  Fixture f;
  struct TextSpy : platform::Presenter {
    void Present(const platform::Screen& s) override {
      // Overwritten at every present, so it ends with the last state of row 25. The hello flag
      // below stays set once found, even if the output later leaves the screen.
      notice = s.TextRow(0, 25);
      for (int r = 1; r <= 24; ++r) {
        const std::string row = s.TextRow(0, r);
        if (row.find("hello") != std::string::npos) hello = true;
      }
    }
    std::string notice;
    bool hello = false;
  };
  auto spy = std::make_unique<TextSpy>();
  TextSpy& ref = *spy;
  f.pf.presenter = std::move(spy);
  for (const char* k : {"f", "d"}) f.keys.Push(k);
  f.keys.Type("echo hello\r");
  f.lk.core.runLimit = 5;  // the shell then waits for its next line until the run ends
  DispatchCommand(f.lk);
  EXPECT_EQ(Left(ref.notice, 69), "To return to LORK, be sure you are in LORK directory and type EXIT...");
  EXPECT_TRUE(ref.hello);
}

TEST(Menus, ShellWaitEndsWhenTheRunEnds) {
  Fixture f;
  // Set before the command, so the shell's wait ends without a typed line. The map page still has
  // to be marked stale on this way out.
  f.pf.exitRequested = true;
  Command(f, {"f", "d"});
  EXPECT_TRUE(f.lk.core.mapPageStale);
}

TEST(Menus, FileOrderListsShowsLatest) {
  Fixture f;
  Command(f, {"f", "o"});
  EXPECT_EQ(f.lk.core.screenName, "LSL");
  EXPECT_EQ(f.lk.core.forceSend, "");  // cleared after the one-key command
}

}  // namespace
}  // namespace lork::core
