// A first start driven by a key script: the first-run questions answered,
// the settings saved, then the list keys and the row switch, each screen
// read back from the text the run wrote.
#include <gtest/gtest.h>

#include "lork_run.h"

namespace lork::e2e {
namespace {

namespace fs = std::filesystem;

// Rows count from 1: row 4 skips three newlines and returns what follows, without its own line
// end. A text with too few lines gives an empty string, and a last line that lacks a newline is
// returned up to the end of the text.
std::string Row(const std::string& text, int row) {
  size_t start = 0;
  for (int r = 1; r < row; ++r) {
    start = text.find('\n', start);
    if (start == std::string::npos) return {};
    ++start;
  }
  size_t end = text.find('\n', start);
  return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// Counts line ends, not lines, so a final row without its newline would not be counted.
int Rows(const std::string& text) {
  int n = 0;
  for (char c : text) n += c == '\n';
  return n;
}

TEST(FirstStart, SetupSavedThenListsAndRows) {
  TempDir t;
  ASSERT_TRUE(InitStation(t.path()));

  // Each string serves three times: as the key to press, as the name of the screen file, and as
  // the name the checks below read back.
  const char* screens[] = {"L", "P", "H", "D", "A", "B", "T"};
  std::string keys =
      "# first-run questions: call, TNC port none, local clock, zone, no other port\n"
      "wait 1\ntext n0test\nenter\ntext N\nenter\nenter\nenter\nenter\n"
      "# save the settings under the default extension\n"
      "wait 1\nalt-s\nkey S\nenter\nwait 1\n";
  // The wait between the key and screen-text gives the program time to draw the list before its
  // text is written.
  for (const char* s : screens)
    keys += std::string("key ") + s + "\nwait 1\nscreen-text " + s + ".txt\n";
  // F7 is pressed while list L is showing. The quit step ends the run, so the exit-after limit is
  // only a backstop.
  keys += "key L\nf7\nwait 1\nscreen-text rows43.txt\nquit\n";
  WriteFile(t.path() / "keys", keys);

  RunSpec run;
  run.args = {"--headless", "--dir", "station", "--keys", "keys", "--exit-after", "120"};
  run.cwd = t.path();
  RunResult r = RunLork(run);
  ASSERT_EQ(r.exitCode, 0) << r.err;

  const std::string cfg = ReadFile(t.path() / "station" / "CFIGacar.LRK");
  ASSERT_FALSE(cfg.empty()) << "the settings were not saved";
  // Searching backwards from position 0 can match only at the very start. The call typed as n0test
  // must come out in capitals, padded with spaces.
  EXPECT_EQ(cfg.rfind("N0TEST   ", 0), 0u) << cfg.substr(0, 80);
  EXPECT_NE(cfg.find("\"NONE\""), std::string::npos);

  // Row and column count from 1, as on the screen.
  struct Heading { const char* key; int row; int col; const char* text; };
  const Heading headings[] = {
      {"L", 2, 5, " LATEST BCNS time of latest receipt "},
      {"L", 4, 1, "UNIT      RECVED BEACON  TEXT"},
      {"P", 2, 3, " POSITIONS  (80 yard Pos filter is on)  "},
      {"P", 4, 1, "UNIT      RECVED ENTERED   LAT      LONG    CSE SPD Comments"},
      {"H", 2, 5, " HEARD LOG (per hour for last 24 hrs) "},
      {"H", 4, 1, "Time(Hrs) "},
      {"D", 2, 5, " DIGIPEATERS USED (***  OR ACARS packet headers  ***) "},
      {"D", 5, 1, "--------------------------------------------------------------------------------"},
      {"A", 2, 4, " ALL BEACONS, SHOWN AT TIME OF FIRST RECEIPT "},
      {"A", 4, 1, "STATION   RECVED BEACON TEXT"},
      {"B", 2, 3, " BULLETINS OF GENERAL INTEREST  "},
      {"B", 2, 52, " alt-E to ERASE Bltns "},
  };
  for (const Heading& h : headings) {
    const std::string text = ReadFile(t.path() / (std::string(h.key) + ".txt"));
    EXPECT_EQ(Rows(text), 25) << h.key;
    // Only the heading's own length is compared: for column 5 the first four characters are
    // skipped, and whatever follows the heading on that row is ignored.
    EXPECT_EQ(Row(text, h.row).substr(h.col - 1, std::string(h.text).size()), h.text)
        << h.key << " row " << h.row << ": " << Row(text, h.row);
  }
  const std::string mail = ReadFile(t.path() / "T.txt");
  // The title may stand anywhere in row 24, so no column is checked here.
  EXPECT_NE(Row(mail, 24).find("READING THE MAIL"), std::string::npos) << Row(mail, 24);

  const std::string tall = ReadFile(t.path() / "rows43.txt");
  EXPECT_EQ(Rows(tall), 43);
  EXPECT_NE(tall.find("HIGH RESOLUTION 43 LINE MODE."), std::string::npos);
}

}  // namespace
}  // namespace lork::e2e
