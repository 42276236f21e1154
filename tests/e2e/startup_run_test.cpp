// Start-up as the operator sees it, driven by key scripts: the first run's
// hints, the first list of a GPS or backup start, and a run that goes on
// without a usable map list or maps.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "files/settings.h"
#include "lork_run.h"
#include "platform/png_writer.h"

namespace lork::e2e {
namespace {

namespace fs = std::filesystem;

// Rows count from 1. A row outside the text comes back empty, so a short screen text fails a
// comparison instead of being indexed past its end.
std::string Row(const std::vector<std::string>& rows, int row) {
  return row >= 1 && row <= static_cast<int>(rows.size()) ? rows[row - 1] : std::string();
}

// Columns count from 1 as well, and `col` must be at least 1. The length check keeps substr from
// throwing when the row ends before `col`; a row that ends inside the field gives a shorter
// string.
std::string At(const std::vector<std::string>& rows, int row, int col, size_t len) {
  const std::string r = Row(rows, row);
  return col - 1 < static_cast<int>(r.size()) ? r.substr(col - 1, len) : std::string();
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Line n (from 1) of a configuration file replaced.
void SetConfigLine(const fs::path& cfg, size_t n, const std::string& text) {
  std::vector<std::string> lines;
  {
    // Read in binary, so each line keeps its "\r" and goes back unchanged with just "\n" added.
    // The inner scope closes the reader before the same file is truncated for writing.
    std::ifstream in(cfg, std::ios::binary);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
  }
  // A failure here leaves only this helper, with the file untouched; the calling test goes on.
  ASSERT_GE(lines.size(), n);
  lines[n - 1] = text + "\r";
  std::ofstream out(cfg, std::ios::binary);
  for (const auto& line : lines) out << line << "\n";
}

class StartRun : public ::testing::Test {
 protected:
  // A fatal failure here makes gtest skip the test body, so no test runs on a half-made station.
  void SetUp() override { ASSERT_TRUE(InitStation(t_.path())); }

  fs::path Station() const { return t_.path() / "station"; }
  fs::path Config() const { return Station() / "CFIGacar.LRK"; }

  // The demo station (centre 38.9 N 76.5 W) on the simulated TNC, or on no
  // TNC at all.
  void DemoConfig(bool simulatedTnc) {
    // The whole file has to exist first, since SetConfigLine replaces lines of it by number.
    ASSERT_TRUE(files::WriteDemoConfig(Station()));
    if (!simulatedTnc) {
      SetConfigLine(Config(), 4, "\"NONE\",\"TNC\"");
      SetConfigLine(Config(), 6, "0,\"4800\",0");
    }
  }

  // The script and the screen texts lie in the temporary directory, the run's working directory,
  // not in the station below it. The result is returned unchecked, so each test asserts the exit
  // code before it reads any output.
  RunResult Run(const std::string& keys, std::vector<std::string> extra = {}) {
    WriteFile(t_.path() / "keys", keys);
    RunSpec run;
    run.args = {"--headless", "--dir", "station", "--keys", "keys", "--exit-after", "300"};
    for (auto& a : extra) run.args.push_back(a);
    run.cwd = t_.path();
    return RunLork(run);
  }

  std::vector<std::string> Screen(const std::string& name) const {
    return TextLines(ReadFile(t_.path() / name));
  }

  // Empty when the picture cannot be read, so callers assert it before dereferencing.
  std::optional<platform::RgbImage> Picture(const std::string& name) const {
    return platform::ReadPng((t_.path() / name).string());
  }

  TempDir t_;
};

constexpr uint32_t kYellow = 0xFFFF55;

// Pixels of a colour between two pixel rows.
int CountColour(const platform::RgbImage& img, uint32_t colour, int fromY, int toY) {
  // `toY` is exclusive and clipped to the picture's height; `fromY` must not be negative.
  int n = 0;
  for (int y = fromY; y < toY && y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) n += img.At(x, y) == colour;
  return n;
}

TEST_F(StartRun, FirstRunShowsTheNewUserHintsAndTheDefaultMapNotice) {
  const RunResult r = Run(
      "wait 1\ntext n0test\nenter\ntext N\nenter\nenter\nenter\nenter\n"
      "wait 3\nscreen-text first.txt\n"
      // A redraw keeps the hints until the own position is set.
      "key  \nwait 2\nscreen-text redrawn.txt\nquit\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;

  const auto first = Screen("first.txt");
  // 28 characters from column 52 end at column 79, so each hint line is compared over its full
  // width.
  EXPECT_EQ(At(first, 3, 52, 28), "Move cursor to your QTH with");
  EXPECT_EQ(At(first, 4, 52, 28), "(shft)arrows, NumLok off and");
  EXPECT_EQ(At(first, 5, 52, 28), "(ctrl) PgDn.  Then press I M");
  EXPECT_EQ(At(first, 19, 65, 15), "Use F1 for HELP");
  EXPECT_EQ(At(first, 20, 3, 17), "Using MAPLIST.USA");
  EXPECT_EQ(At(first, 21, 3, 17), "use M C to change");
  EXPECT_EQ(At(first, 23, 1, 79), "** MAP is defaulted to Lat/Long/Rng given on 1st 3 lines of MAPLIST.USA file **");

  const auto redrawn = Screen("redrawn.txt");
  EXPECT_EQ(At(redrawn, 3, 52, 28), "Move cursor to your QTH with");
  EXPECT_EQ(At(redrawn, 19, 65, 15), "Use F1 for HELP");
}

TEST_F(StartRun, GpsAndBackupStartsShowTheirListUntouched) {
  DemoConfig(false);
  // A run ended by SIGTERM leaves the backup for the /B start.
  {
    // This run has no key script: the signal after two seconds ends it, and the exit code must
    // still be 0.
    RunSpec first;
    first.args = {"--headless", "--dir", "station", "--time-scale", "30"};
    first.cwd = t_.path();
    first.signalAfterSeconds = 2;
    ASSERT_EQ(RunLork(first).exitCode, 0);
    ASSERT_TRUE(fs::exists(Station() / "BAKS" / "BACKUP.BK"));
  }
  // No key is sent before the capture, so what is read is the list that start-up itself chose.
  // Both blocks below use the same output names, so each reads its files before the next run.
  const std::string look = "wait 3\nscreen-text list.txt\nsnapshot list.png\nquit\n";

  {
    SCOPED_TRACE("/B");
    const RunResult r = Run(look, {"/B"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto rows = Screen("list.txt");
    EXPECT_TRUE(Contains(Row(rows, 2), "LATEST BCNS")) << Row(rows, 2);
    EXPECT_EQ(At(rows, 1, 1, 4), "    ") << Row(rows, 1);
    EXPECT_EQ(At(rows, 3, 1, 4), "    ") << Row(rows, 3);
    EXPECT_EQ(Row(rows, 23), std::string(80, ' '));
    const auto img = Picture("list.png");
    ASSERT_TRUE(img);
    // With 14-pixel text rows this covers pixel rows 84 to 307, which are text rows 7 to 22.
    EXPECT_EQ(CountColour(*img, kYellow, 6 * 14, 22 * 14), 0) << "a cursor circle on the list";
  }
  {
    SCOPED_TRACE("GPS");
    SetConfigLine(Config(), 11, "-1,\"NONE\"");
    const RunResult r = Run(look);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto rows = Screen("list.txt");
    EXPECT_TRUE(Contains(Row(rows, 2), " POSITIONS ")) << Row(rows, 2);
    EXPECT_EQ(At(rows, 4, 1, 4), "UNIT");
    EXPECT_EQ(At(rows, 3, 1, 4), "    ") << Row(rows, 3);
    EXPECT_EQ(At(rows, 23, 1, 16), " ! fixed site   ") << Row(rows, 23);
    EXPECT_EQ(At(rows, 24, 1, 16), " * objs(violet) ") << Row(rows, 24);
    const auto img = Picture("list.png");
    ASSERT_TRUE(img);
    EXPECT_EQ(CountColour(*img, kYellow, 6 * 14, 22 * 14), 0) << "a cursor circle on the list";
  }
}

// Without a usable map list or any map the run goes on: the notice stays
// on the screen, list keys work and the simulated stations are heard.
TEST_F(StartRun, NoMapListOrMapsIsReportedAndTheRunGoesOn) {
  struct Case {
    const char* name;
    // A plain function pointer is enough, as none of the lambdas below captures anything.
    void (*spoil)(const fs::path& station);
    const char* shown;
  };
  const Case cases[] = {
      {"configured list missing", [](const fs::path& st) { SetConfigLine(st / "CFIGacar.LRK", 3, "\"MAPLIST.XYZ\""); },
       "MAPLIST.XYZ FILE NOT FOUND"},
      {"MAPS folder missing", [](const fs::path& st) { fs::remove_all(st / "MAPS"); },
       "Can't find MAPS!  Did you use PKUNZIP -d when you installed LORK???"},
      {"no map in MAPS", [](const fs::path& st) {
         for (const auto& e : fs::directory_iterator(st / "MAPS")) fs::remove(e.path());
       },
       "Can't find MAPS!  Did you use PKUNZIP -d when you installed LORK???"},
      {"empty list", [](const fs::path& st) { WriteFile(st / "MAPLISTS" / "MAPLIST.USA", ""); },
       "Can't find MAPS!  Did you use PKUNZIP -d when you installed LORK???"},
      {"garbage list", [](const fs::path& st) {
         std::string junk;
         // 37 is odd, so any 256 successive steps give each byte value once, control characters
         // and line ends included: 11, 48, 85 and so on. The junk is the same in each run.
         for (int i = 0; i < 4000; ++i) junk += static_cast<char>((i * 37 + 11) % 256);
         WriteFile(st / "MAPLISTS" / "MAPLIST.USA", junk);
       },
       "Can't find MAPS!  Did you use PKUNZIP -d when you installed LORK???"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case damages its station, so the next starts from a new one. The damage comes last: the
    // first case edits the configuration that DemoConfig writes.
    fs::remove_all(Station());
    ASSERT_TRUE(InitStation(t_.path()));
    DemoConfig(true);
    c.spoil(Station());
    const RunResult r = Run("wait 3\nscreen-text map.txt\nwait 30\nkey P\nwait 1\nscreen-text posits.txt\n"
                            "key  \nscreen-text again.txt\nquit\n");
    // A run that fails ends the whole loop, while the expectations below let the remaining cases
    // go on.
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string map = ReadFile(t_.path() / "map.txt");
    EXPECT_TRUE(Contains(map, c.shown)) << map;
    const auto posits = Screen("posits.txt");
    EXPECT_TRUE(Contains(Row(posits, 2), " POSITIONS ")) << Row(posits, 2);
    // Row 7 lies below the list's first entry, so text there shows that a further station was
    // listed.
    EXPECT_NE(Row(posits, 7).substr(0, 9), std::string(9, ' ')) << "no station heard";
    // A redraw without a map says so again (the stations heard since may
    // cover its tail).
    const std::string again = ReadFile(t_.path() / "again.txt");
    // Four of the five cases show this notice; the missing configured list has its own text and is
    // not checked again after the redraw.
    if (std::string(c.shown).starts_with("Can't")) {
      EXPECT_TRUE(Contains(again, "Can't find MAPS!")) << again;
    }
  }
}

}  // namespace
}  // namespace lork::e2e
