// The text-file viewer: the name rules, paging, the time-out and files or
// names that are not what they should be.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "help/help.h"
#include "help_fixture.h"

namespace lork::help::test {
namespace {

using platform::Key;

// Rows `first`..`last` of a noted screen hold lines "L<from>".. in order.
void ExpectLines(const std::vector<std::string>& rows, int first, int last, int from) {
  // Screen row r sits at rows[r - 1], and Padded makes the match cover all 80 columns, so remains
  // of an earlier page fail too. With first 1, last 23 and from 24, row 1 must hold L24 and row 23
  // must hold L46.
  for (int r = first; r <= last; ++r)
    EXPECT_EQ(rows[r - 1], Padded("L" + std::to_string(from + r - first))) << "row " << r;
}

TEST(TextFileName, ExtensionAndFolder) {
  struct Case { int place; const char* given; const char* opened; };
  // The last five characters decide: those of A.TEXT are ".TEXT", so the name stays as given,
  // while those of LONG.NAME1 are "NAME1", so .TXT is added.
  const Case cases[] = {
      {kPlaceDocuments, "NOTES", "README\\NOTES.TXT"},
      {kPlaceSystem, "UNPROTO.sys", "SYSTEM\\UNPROTO.sys"},
      {kPlaceAsTyped, "\\DOCS\\A.TXT", "\\DOCS\\A.TXT"},
      {kPlaceDocuments, "A.TEXT", "README\\A.TEXT"},      // a dot among the last five
      {kPlaceDocuments, "LONG.NAME1", "README\\LONG.NAME1.TXT"},  // none among them
      {kPlaceDocuments, "AB", "README\\AB.TXT"},
      {7, "X", "README\\X.TXT"},  // any place but 0 and 99 is the documents
  };
  for (const Case& c : cases) EXPECT_EQ(TextFileName(c.place, c.given), c.opened) << c.given;
}

TEST(Pager, ShortFileShownWholeAndLeftOnScreen) {
  HelpFixture f;
  f.Write("README/TEN.TXT", HelpFixture::Numbered(10));
  // Time is read from the fixture's clock. No key is queued here, so a pager that asked for one at
  // the end of the file would sit until its 75-second time-out and break the limit of 1.
  const double start = f.pf.clock.Now();
  ShowTextFile(f.lk, kPlaceDocuments, "TEN");
  EXPECT_LT(f.pf.clock.Now() - start, 1) << "waited for a key at the end of the file";
  for (int r = 1; r <= 10; ++r) EXPECT_EQ(f.Row(r), Padded("L" + std::to_string(r)));
  EXPECT_EQ(f.Row(11), Padded(""));
  EXPECT_EQ(f.Row(25), Padded("")) << "the frame row is blanked at the end";
}

TEST(Pager, PageKeysDownArrowAndQuit) {
  HelpFixture f;
  f.Write("README/HUNDRED.TXT", HelpFixture::Numbered(100));
  NotingKeyboard& kb = f.Noting();
  // A screen is noted just before its key is handed over, so seen[i] shows the result of key i - 1
  // and seen[0] the opening page. The "x" after "q" is there to be left over.
  kb.keys = {Code(Key::kPgDn), Code(Key::kDown), "\r", " ", "q", "x"};
  // With 14 pixel lines to a text row, 24 * 14 = 336 is the top line of row 25.
  kb.probeX = 320, kb.probeY = 24 * 14;
  ShowTextFile(f.lk, kPlaceDocuments, "HUNDRED");

  // Must be an ASSERT, since the checks below index seen and probes up to this count.
  ASSERT_EQ(kb.seen.size(), 5u);
  ExpectLines(kb.seen[0], 1, 23, 1);
  EXPECT_EQ(kb.seen[0][24],
            Padded(" F1(HELP)-FILES:   Use Down arrow key and PgDN to scroll.  Q to QUIT.          "));
  EXPECT_EQ(kb.probes[0], 11) << "the frame row is framed in colour 11";
  ExpectLines(kb.seen[1], 1, 23, 24);  // PgDn: 23 more
  ExpectLines(kb.seen[2], 1, 23, 25);  // Down: one more
  ExpectLines(kb.seen[3], 1, 23, 48);  // Enter
  ExpectLines(kb.seen[4], 1, 23, 71);  // Space
  EXPECT_EQ(kb.keys.size(), 1u) << "Q stops the pager at once";
  EXPECT_EQ(f.Row(25), Padded(""));
}

TEST(Pager, PgUpGoesBackOnePageOnly) {
  HelpFixture f;
  f.Write("README/HUNDRED.TXT", HelpFixture::Numbered(100));
  NotingKeyboard& kb = f.Noting();
  const std::string pgUp = Code(Key::kPgUp), pgDn = Code(Key::kPgDn);
  // The top lines of the seven noted screens run 1, 1, 24, 47, 24, 24, 47. The second PgUp in a
  // row changes nothing, and the PgDn after it goes on from 24, not from an earlier page.
  kb.keys = {pgUp, pgDn, pgDn, pgUp, pgUp, pgDn, "Q"};
  ShowTextFile(f.lk, kPlaceDocuments, "HUNDRED");
  ASSERT_EQ(kb.seen.size(), 7u);
  ExpectLines(kb.seen[1], 1, 23, 1);   // PgUp on the first page: nothing
  ExpectLines(kb.seen[3], 1, 23, 47);  // two pages on
  ExpectLines(kb.seen[4], 1, 23, 24);  // one back
  ExpectLines(kb.seen[5], 1, 23, 24);  // never two back
  ExpectLines(kb.seen[6], 1, 23, 47);  // and forward again
}

TEST(Pager, StopsAfter75SecondsWithoutAKey) {
  HelpFixture f;
  f.Write("README/HUNDRED.TXT", HelpFixture::Numbered(100));
  // The new keyboard has an empty queue, so every Poll returns an empty string and only the
  // time-out can end the pager.
  f.Noting();
  const double start = f.pf.clock.Now();
  ShowTextFile(f.lk, kPlaceDocuments, "HUNDRED");
  const double waited = f.pf.clock.Now() - start;
  EXPECT_GT(waited, 75);
  EXPECT_LT(waited, 76);
  EXPECT_EQ(f.Row(23), Padded("L23")) << "the page stays";
}

TEST(Pager, MissingFileGoesToTheErrorTrap) {
  HelpFixture f;
  f.pf.screen.Locate(5, 1);
  f.pf.screen.Print("before");
  // HelpFixture installs the error trap, so the failed open comes back as lastError and a notice
  // on row 1 from column 52. The word on row 5 proves that nothing is cleared for a file that
  // cannot be opened.
  ShowTextFile(f.lk, kPlaceDocuments, "NOPE");
  EXPECT_EQ(f.lk.core.lastError, platform::kErrFileNotFound);
  EXPECT_EQ(f.Text(1, 52, 24), "README\\NOPE.TXT-NotFound");
  EXPECT_EQ(f.Text(5, 1, 6), "before") << "the screen is left as it was";
}

TEST(Pager, FilesOfAnyContentAreShownRowByRow) {
  std::string binary;
  // 7 and 256 share no factor, so each run of 256 steps gives every byte value once, control codes
  // included.
  for (int i = 0; i < 2000; ++i) binary += static_cast<char>(i * 7 % 256);
  std::string big;
  // These lines end in a bare LF, unlike the CR LF of Numbered.
  for (int i = 1; i <= 100000; ++i) big += "L" + std::to_string(i) + "\n";
  const std::string wide(500, 'W');
  // What rows 1 and 3 show ("" for no check).
  struct Case { const char* what; std::string content, row1, row3; };
  // Long lines are cut at column 80, not wrapped: wrapping 500 characters takes 7 rows, which
  // would put END on row 15 instead of row 3. A tab moves to the next multiple of eight, so B
  // lands in column 9.
  const Case cases[] = {
      {"binary bytes", binary, "", ""},
      {"100 000 lines", big, Padded("L1"), Padded("L3")},
      {"500-character lines", wide + "\r\n" + wide + "\r\nEND\r\n", std::string(80, 'W'), Padded("END")},
      {"tabs", "A\tB\r\n", Padded("A       B"), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HelpFixture f;
    f.Write("README/X.TXT", c.content);
    NotingKeyboard& kb = f.Noting();
    // The long files need this key to end; a file that fits one page ends without taking it.
    kb.keys = {"Q"};
    ShowTextFile(f.lk, kPlaceDocuments, "X");
    EXPECT_EQ(f.lk.core.lastError, 0);
    EXPECT_EQ(f.Row(25), Padded(""));
    if (!c.row1.empty()) {
      EXPECT_EQ(f.Row(1), c.row1);
    }
    if (!c.row3.empty()) {
      EXPECT_EQ(f.Row(3), c.row3);
    }
  }
}

TEST(Pager, NamesOutsideTheStationDirectoryAreRefused) {
  lork::test::TempDir outside;
  std::ofstream(outside.path() / "SECRET.TXT") << "secret\r\n";
  const std::string abs = (outside.path() / "SECRET.TXT").string();
  struct Case { int place; std::string name; int error; };
  // The two long names mark different failures: 200 characters pass as a name and the file is
  // merely absent, while 300 are refused as a name.
  const Case cases[] = {
      {kPlaceDocuments, "..\\..\\SECRET.TXT", platform::kErrPathNotFound},
      {kPlaceAsTyped, "\\..\\SECRET.TXT", platform::kErrPathNotFound},
      {kPlaceAsTyped, "C:\\..\\SECRET.TXT", platform::kErrPathNotFound},  // a drive is the station's own
      {kPlaceAsTyped, abs, platform::kErrPathNotFound},  // read from inside the station directory
      {kPlaceDocuments, std::string(200, 'N'), platform::kErrFileNotFound},
      {kPlaceDocuments, std::string(300, 'N'), platform::kErrBadFileName},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HelpFixture f;
    f.Write("README/IN.TXT", "inside\r\n");
    ShowTextFile(f.lk, c.place, c.name);
    EXPECT_EQ(f.lk.core.lastError, c.error);
    // The search is for the lower-case word in the file's content, so the upper-case SECRET.TXT in
    // an error notice does not trip it.
    for (int r = 1; r <= 25; ++r) EXPECT_EQ(f.Row(r).find("secret"), std::string::npos);
    EXPECT_EQ(f.Row(2).find("Loading"), std::string::npos);
  }
}

}  // namespace
}  // namespace lork::help::test
