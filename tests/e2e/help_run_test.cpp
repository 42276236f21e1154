// The help screens as an operator meets them: F1 and its menu, the key
// summary, the path page, the new-user help and the summary after it, the
// document list with a document, a missing one and the pager's time-out,
// each read back from the text the run wrote.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lork_run.h"

namespace lork::e2e {
namespace {

std::vector<std::string> Screen(const TempDir& t, const std::string& name) {
  std::vector<std::string> rows = TextLines(ReadFile(t.path() / name));
  rows.resize(25);
  return rows;
}

// The text at 1-based column `col` of a row, as long as `text`.
std::string At(const std::string& row, size_t col, const std::string& text) {
  return row.size() >= col ? row.substr(col - 1, text.size()) : std::string();
}
#define EXPECT_AT(row, col, text) EXPECT_EQ(At(row, col, text), text)

TEST(HelpRun, EveryHelpScreen) {
  TempDir t;
  ASSERT_TRUE(InitStation(t.path()));
  WriteFile(t.path() / "keys",
            "# first-run questions: call, no TNC port, local clock, zone, no other port\n"
            "wait 1\ntext n0test\nenter\ntext N\nenter\nenter\nenter\nenter\nwait 1\n"
            "f1\nscreen-text menu.txt\nkey h\nwait 1\nscreen-text summary.txt\n"
            "key ?\nkey d\nscreen-text digi.txt\nkey u\nscreen-text unproto.txt\nenter\nwait 1\n"
            "f1\nkey n\nscreen-text new1.txt\npgdn\nscreen-text newbox.txt\nkey x\n"
            "screen-text sum1.txt\ndown\nscreen-text sum2.txt\npgdn\nscreen-text sum3.txt\nkey q\nwait 1\n"
            "f1\nkey f\nscreen-text docs.txt\ntext start\nenter\nscreen-text start.txt\nkey q\nwait 1\n"
            "f1\nkey f\ntext nosuch\nenter\nwait 1\nscreen-text missing.txt\n"
            "f1\nkey f\ntext maps\nenter\nwait 80\nscreen-text timeout.txt\nquit\n");
  RunSpec run;
  run.args = {"--headless", "--dir", "station", "--keys", "keys", "--exit-after", "400"};
  run.cwd = t.path();
  RunResult r = RunLork(run);
  ASSERT_EQ(r.exitCode, 0) << r.err;

  EXPECT_AT(Screen(t, "menu.txt")[24], 1, " HELPs:  Digi, Files, Help, Logo, NEW, Symbols ? _");

  const auto summary = Screen(t, "summary.txt");
  EXPECT_AT(summary[0], 3, " HELP vr ACARS ");
  EXPECT_AT(summary[0], 52, " Memory:");
  EXPECT_AT(summary[2], 1, " DISPLAY SCREENS:    OTHER COMMANDS:       TAB - Shows CONTROLS and SETUP ");
  EXPECT_AT(summary[5], 1, " D - Digi's used     N - Next WX stn              ");
  EXPECT_AT(summary[22], 1, " ENTER or +/-,<> - Hook/Unhook. +/- cycles thru all objects. <> on-screen only.");

  // HELP Digi: the path page under the flags bar; U: the page, then the question.
  const auto digi = Screen(t, "digi.txt");
  EXPECT_AT(digi[0], 1, " DIGIPEATER PATHS: how your packets travel");
  EXPECT_AT(digi[23], 1, " xmt |");
  const auto unproto = Screen(t, "unproto.txt");
  EXPECT_AT(unproto[0], 1, " DIGIPEATER PATHS: how your packets travel");
  EXPECT_NE(unproto[22].find("Enter a new path, or NONE?"), std::string::npos) << unproto[22];

  EXPECT_AT(Screen(t, "new1.txt")[24], 1,
            " F1(HELP)-FILES:   Use Down arrow key and PgDN to scroll.  Q to QUIT.          ");
  const auto box = Screen(t, "newbox.txt");
  EXPECT_AT(box[1], 3, " SIMPLIFIED HELP FOR NEW USERS ");
  EXPECT_AT(box[24], 1, " Hit any key to continue...");
  EXPECT_NE(box[22].find("Next comes the full key summary."), std::string::npos) << box[22];

  // SUMMARY.sys: 23 lines, one more after Down, 23 more after PgDn.
  const auto file = TextLines(ReadFile(t.path() / "station" / "SYSTEM" / "SUMMARY.sys"));
  ASSERT_GT(file.size(), 47u);
  const auto Row = [](std::string line) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line + std::string(80 - line.size(), ' ');
  };
  const auto sum1 = Screen(t, "sum1.txt"), sum2 = Screen(t, "sum2.txt"), sum3 = Screen(t, "sum3.txt");
  for (int r = 0; r < 23; ++r) {
    EXPECT_EQ(sum1[r], Row(file[r])) << "row " << r + 1;
    EXPECT_EQ(sum2[r], Row(file[r + 1])) << "row " << r + 1 << " after Down";
    EXPECT_EQ(sum3[r], Row(file[r + 24])) << "row " << r + 1 << " after PgDn";
  }

  const auto docs = Screen(t, "docs.txt");
  EXPECT_AT(docs[0], 1, "The following TXT files are available in the LORK\\README directory.  You may");
  bool listed = false, asked = false;
  for (const auto& row : docs) {
    listed = listed || row.find("START.TXT") != std::string::npos;
    asked = asked || row.find("Enter filename (or END)? ") == 0;
  }
  EXPECT_TRUE(listed && asked);
  EXPECT_AT(Screen(t, "start.txt")[0], 1, "GETTING STARTED AND PORTS");

  EXPECT_AT(Screen(t, "missing.txt")[0], 52, "README\\NOSUCH.TXT-NotFound");

  const auto timeout = Screen(t, "timeout.txt");
  EXPECT_AT(timeout[0], 1, "MAPS");
  EXPECT_EQ(timeout[24].find("F1(HELP)-FILES"), std::string::npos) << "the pager ended by itself";
}

}  // namespace
}  // namespace lork::e2e
