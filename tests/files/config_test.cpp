// The configuration file: layout, round trip, damaged files, file names.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/lork.h"
#include "core/text.h"
#include "files/settings.h"
#include "stations/table.h"
#include "support/fixture.h"

namespace lork::files {
namespace {

namespace fs = std::filesystem;

// Checks the settings code by pushing text through it and comparing the state or the text that
// comes out. SettingsText turns a station's state into lines, which Lines splits, a test alters or
// cuts, and Join puts back together for ReadSettingsText. Other tests place the text in a
// fixture's own directory and call LoadSettings, so the file name and the error code are checked
// too. Tests address a line by its place in the layout, so a line added before the end shifts the
// numbers they use. A second fixture stands for a fresh start and shares nothing with the first
// but the file content.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start < text.size()) {
    // Only CR LF separates lines. A last line without it is still returned: "a\r\nb" gives "a" and
    // "b", then start is 6, past the size of 4, and the loop ends. Text that ends in CR LF adds no
    // empty element, so the size is the number of lines.
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    out.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return out;
}

// Reverses Lines for the first count lines, ending each with CR LF. A smaller count makes a cut
// file; a larger one stops at the last line.
std::string Join(const std::vector<std::string>& lines, size_t count) {
  std::string out;
  for (size_t i = 0; i < count && i < lines.size(); ++i) out += lines[i] + "\r\n";
  return out;
}

// Binary mode keeps the CR LF pairs as stored, which the byte for byte comparison needs. A file
// that cannot be opened gives an empty string.
std::string ReadHostFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Replaces any file of that name. The stream closes on return, so the content is on disk before
// the caller loads it.
void WriteHostFile(const fs::path& p, const std::string& content) {
  std::ofstream out(p, std::ios::binary);
  out << content;
}

// A station whose every file setting differs from its default, each number
// distinct so that two swapped fields would show.
void SetEverySetting(Lork& lk) {
  core::Settings& c = lk.cfg;
  // The stamps must be made before head is built from them.
  stations::MakeStamps(lk);
  const std::string head = "W1AW-9    " + lk.stations.stampRecved + lk.stations.stampEntered;
  // Padded to the record width of 80, and 120 for the next, because that is what loading gives
  // back. The quotes and commas show that a record line is taken whole and not split into fields.
  lk.stations.PositsTable[0] = PadTo(head + "4140.11N/07243.22W>Mobile \"quoted\", comma", 80);
  lk.stations.LatestTable[0] = PadTo(head + "Beacon text with, commas and \"quotes\"", 120);
  c.mapListName = "MAPLIST.EUR";
  c.tncPortName = "KISSTCP:127.0.0.1:8001";
  c.portDevice = "GPS";
  c.tncType = 9;
  c.dualBandType = 2;
  c.tncPortUsed = -1;
  c.tncBaud = "9600";
  c.lowBaudDevice = -1;
  c.mapCentreLat = 41.67;
  c.mapCentreLon = 72.72;
  c.viewRange = 32.5;
  c.maxPeriod = 1800;
  c.digiPath = " VIA WIDE2-2,WIDE1-1";
  c.hfBand = -1;
  c.gpsPortEnabled = -1;
  c.otherPortName = "/dev/ttyUSB1";
  c.singlePortGps = -1;
  c.hspMode = -1;
  c.otherBaud = "2400";
  c.wxStationDevice = -1;
  c.wxRainCal = 1.25;
  c.useWxSymbols = -1;
  c.acarsDevice = -1;
  c.dfspEnabled = -1;
  c.streetAtlasLink = -1;
  c.delormeLink = -1;
  c.gridSquareMode = -1;
  c.spaceMode = -1;
  c.refreshPeriod = 45;
  c.sensorPeriod = 240;
  c.dgpsEnabled = -1;
  c.arnavEnabled = -1;
  c.utcOffsetHours = 3.5;
  c.zuluClock = -1;
  c.showOthers = 0;
  c.quietAlerts = -1;
  c.screenSaver = -1;
  c.dxClusterMode = -1;
  c.cwSpeed = 22;
  c.logEnabled = -1;
  c.cwFreqDx = -1;
  c.dxBandFilter = 2;
  c.amtorMode = -1;
  c.magVariation = -14;
  c.groundLevelFeet = 1234;
  c.wxHighTempLimit = 101;
  c.wxLowTempLimit = -20;
  c.wxRainLimit = 3;
  c.wxWindLimit = 55;
  c.wxMetricEntry = -1;
  c.wxAlarmRange = 50;
  c.digiRole = "ECHO/WIDE";
  lk.core.maxTextRows = 43;
  c.altNetTo = "NET1";
  c.redrawAfterBeacon = -1;
  c.wxDisplayMode = 9;
  c.justWx = -1;
  c.masterSlaveRole = 1;
  c.netPeriod = 600;
  c.netDataPath = "NET\\";
  c.refLat = 41.5;
  c.refLon = 72.25;
  c.altPathName = " VIA WIDE3-3";
  c.altPathPercent = 25;
  // The default here is -1, so 0 is the value that differs.
  c.deadReckoning = 0;
  c.junkFilter = -1;
  c.twoPortMode = -1;
  c.gateFilter = -1;
  for (int i = 1; i <= 12; ++i) lk.tx.DigiPathTable[i] = PadTo("P" + std::to_string(i) + " VIA RELAY", 64);
  // Slot 3 becomes 43, 73.5, 48 and slot 9 becomes 49, 79.5, 144. These values are exact in
  // binary, so the round trip can compare them with plain equality.
  for (int slot = 3; slot <= 9; ++slot)
    lk.core.savedViews[slot] = {40.0 + slot, 70.5 + slot, 16.0 * slot};
}

TEST(ConfigFile, DefaultsAreWrittenInTheFileLayout) {
  test::Fixture f;
  ApplyDefaults(f.lk);
  const std::vector<std::string> expected = {
      "", "", "\"MAPLIST.USA\"", "\"NONE\",\"TNC\"", "0,0", "0,\"4800\",0", "0,0,8192",
      " 1200 , Maximum time period between packets", " VIA RELAY", "0", "0,\"NONE\"",
      "0,0,\"4800\"", "0,0,0", "0,0", "0,0", "0,0", "30,540", "0,0", "-5,0,-1", "0,0", "0,15,0",
      "0,0", "0,0,0", "999,-99,99,99,0,1024", "\"RELAY\",25,\"\"", "0,0,0,0", "0,0,\"\"", "0,0,\"\"",
      "\"\",0,-1,0,0,0", "*", "*", "*", "*", "*", "*", "*", "*", "*", "*", "*", "*", "0,0,0",
      "0,0,0", "0,0,0", "0,0,0", "0,0,0", "0,0,0", "0,0,0"};
  const std::string text = SettingsText(f.lk);
  EXPECT_EQ(Lines(text), expected);
  // Lines accepts an unterminated last line, so the final CR LF needs a check of its own.
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
}

TEST(ConfigFile, EverySettingSurvivesSaveAndLoadByteForByte) {
  test::Fixture a;
  ApplyDefaults(a.lk);
  SetEverySetting(a.lk);
  const std::string name = ConfigFileName("LRK");
  ASSERT_TRUE(WriteSettingsFile(a.lk, name));
  const std::string first = ReadHostFile(a.dir.path() / "CFIGacar.LRK");
  ASSERT_EQ(Lines(first).size(), static_cast<size_t>(kConfigLines));
  EXPECT_EQ(Lines(first)[7], " 1800 , Maximum time period between packets");

  test::Fixture b;
  WriteHostFile(b.dir.path() / "CFIGacar.LRK", first);
  // Cleared first so that the check after the load sees only what LoadSettings leaves.
  b.lk.core.lastError = 0;
  LoadSettings(b.lk);
  EXPECT_EQ(b.lk.core.lastError, 0);
  // The comparison of cfg does not reach the records, text rows, digi paths and saved views, which
  // live in other parts of the state and are compared one by one.
  EXPECT_TRUE(b.lk.cfg == a.lk.cfg);
  EXPECT_EQ(b.lk.stations.PositsTable[0], a.lk.stations.PositsTable[0]);
  EXPECT_EQ(b.lk.stations.LatestTable[0], a.lk.stations.LatestTable[0]);
  EXPECT_EQ(b.lk.core.maxTextRows, 43);
  for (int i = 1; i <= 12; ++i) EXPECT_EQ(b.lk.tx.DigiPathTable[i], a.lk.tx.DigiPathTable[i]);
  for (int slot = 3; slot <= 9; ++slot) {
    EXPECT_EQ(b.lk.core.savedViews[slot].lat, a.lk.core.savedViews[slot].lat);
    EXPECT_EQ(b.lk.core.savedViews[slot].lon, a.lk.core.savedViews[slot].lon);
    EXPECT_EQ(b.lk.core.savedViews[slot].range, a.lk.core.savedViews[slot].range);
  }
  // Writing the loaded state again covers the whole file, including a value the checks above might
  // miss.
  EXPECT_EQ(SettingsText(b.lk), first);
}

TEST(ConfigFile, OwnRecordTakesTheCurrentReceiveStamp) {
  test::Fixture f;
  ApplyDefaults(f.lk);
  stations::MakeStamps(f.lk);
  const std::string text =
      "N0CALL    999999 @000000/0000.00N/00000.00W/x\r\n" + Join(Lines(SettingsText(f.lk)), 48).substr(2);
  ReadSettingsText(f.lk, text);
  // Columns 11 to 16 held 999999 in the text. Reading replaces them with the first six characters
  // of the current stamp and leaves the callsign columns alone.
  EXPECT_EQ(Cols(f.lk.stations.PositsTable[0], 11, 17), Left(f.lk.stations.stampRecved, 6) + " ");
  EXPECT_EQ(Cols(f.lk.stations.PositsTable[0], 1, 10), "N0CALL    ");
}

TEST(ConfigFile, CutAfterLine20KeepsLaterDefaultsAndAsksForSetup) {
  test::Fixture a;
  ApplyDefaults(a.lk);
  SetEverySetting(a.lk);
  const std::string cut = Join(Lines(SettingsText(a.lk)), 20);

  test::Fixture b;
  WriteHostFile(b.dir.path() / "CFIGacar.LRK", cut);
  LoadSettings(b.lk);
  // 62 marks a file that ends before its lines do, and the empty file below gives it too. A
  // missing file gives 53 instead.
  EXPECT_EQ(b.lk.core.lastError, 62);
  // Lines up to 20 were read...
  EXPECT_EQ(b.lk.cfg.tncPortName, "KISSTCP:127.0.0.1:8001");
  EXPECT_EQ(b.lk.cfg.utcOffsetHours, 3.5);
  EXPECT_EQ(b.lk.cfg.screenSaver, -1);
  // ...the rest kept their defaults.
  const core::Settings d;
  EXPECT_EQ(b.lk.cfg.dxClusterMode, d.dxClusterMode);
  EXPECT_EQ(b.lk.cfg.cwSpeed, d.cwSpeed);
  EXPECT_EQ(b.lk.cfg.digiRole, "RELAY");
  EXPECT_EQ(b.lk.cfg.deadReckoning, -1);
  EXPECT_EQ(b.lk.core.maxTextRows, 25);
  EXPECT_EQ(b.lk.tx.DigiPathTable[1], PadTo("*", 64));
  EXPECT_EQ(b.lk.core.savedViews[3].lat, 0);
}

TEST(ConfigFile, MissingFileLeavesFileNotFound) {
  test::Fixture f;
  f.lk.core.configExt = "GPS";
  LoadSettings(f.lk);
  EXPECT_EQ(f.lk.core.lastError, 53);
  EXPECT_EQ(f.lk.core.errorContext, "\\CFIGacar.GPS");
  // LoadSettings is called without ApplyDefaults here, yet cfg must still equal the built-in
  // values when there is no file to read.
  EXPECT_TRUE(f.lk.cfg == core::Settings{});
}

// One line of a default file replaced, and what reading it gives.
struct LineCase {
  // Counted from 1, as in the layout; the loop subtracts 1 for the index.
  int line;
  // Given without a line end, which Join adds.
  std::string text;
  std::function<void(const Lork&)> check;
};

TEST(ConfigFile, FieldLinesAreReadFieldByField) {
  // A map list name that does not fit, holds path parts or is empty leaves MAPLIST.USA in place.
  // Out of range numbers are not all treated alike: a sensor period of 2 is raised to 10, not set
  // to its default of 540, while a speed of -3 does return to 15.
  const std::vector<LineCase> cases = {
      {3, "\"MAPLIST.EUR\"", [](const Lork& lk) { EXPECT_EQ(lk.cfg.mapListName, "MAPLIST.EUR"); }},
      {3, "\"WORLD.LST\"", [](const Lork& lk) { EXPECT_EQ(lk.cfg.mapListName, "MAPLIST.USA"); }},
      {3, "\"MAPLIST\\..\\X\"", [](const Lork& lk) { EXPECT_EQ(lk.cfg.mapListName, "MAPLIST.USA"); }},
      {3, "", [](const Lork& lk) { EXPECT_EQ(lk.cfg.mapListName, "MAPLIST.USA"); }},
      // A quoted value ends at its closing quote; what follows up to the comma is dropped.
      {4, "  \"COM2:, x\"junk ,  GPS  ",
       [](const Lork& lk) {
         // The comma inside the quotes belongs to the value. Blanks around the unquoted second
         // field are trimmed.
         EXPECT_EQ(lk.cfg.tncPortName, "COM2:, x");
         EXPECT_EQ(lk.cfg.portDevice, "GPS");
       }},
      // An unclosed quote runs to the end of the line.
      {4, "\"TCP:host:1234", [](const Lork& lk) { EXPECT_EQ(lk.cfg.tncPortName, "TCP:host:1234"); }},
      // Non-numbers read as 0; any decimal form is accepted.
      {5, "abc, 9", [](const Lork& lk) {
         EXPECT_EQ(lk.cfg.tncType, 0);
         EXPECT_EQ(lk.cfg.dualBandType, 9);
       }},
      {7, " 38.5 , -.5e1,1E3", [](const Lork& lk) {
         // The forms work out as -.5e1 = -5 and 1E3 = 1000.
         EXPECT_EQ(lk.cfg.mapCentreLat, 38.5);
         EXPECT_EQ(lk.cfg.mapCentreLon, -5);
         EXPECT_EQ(lk.cfg.viewRange, 1000);
       }},
      // Missing fields keep their defaults; extra ones are ignored.
      {6, "-1", [](const Lork& lk) {
         EXPECT_EQ(lk.cfg.tncPortUsed, -1);
         EXPECT_EQ(lk.cfg.tncBaud, "4800");
       }},
      {20, "-1,-1,7,8,9", [](const Lork& lk) { EXPECT_EQ(lk.cfg.screenSaver, -1); }},
      {8, "900", [](const Lork& lk) { EXPECT_EQ(lk.cfg.maxPeriod, 900); }},
      {9, " VIA WIDE   ", [](const Lork& lk) { EXPECT_EQ(lk.cfg.digiPath, " VIA WIDE"); }},
      {27, "-1,12.6,\"X\\\"", [](const Lork& lk) {
         EXPECT_EQ(lk.cfg.masterSlaveRole, -1);
         // The period is kept as a whole number, so 12.6 rounds to 13. In the next field the
         // backslash is no escape: the quote after it closes the value.
         EXPECT_EQ(lk.cfg.netPeriod, 13);
         EXPECT_EQ(lk.cfg.netDataPath, "X\\");
       }},
      // Values the program cannot work with fall back to their defaults.
      {7, "95,200,0", [](const Lork& lk) {
         // Latitude 95 is past 90, longitude 200 is past 180 and a range must be above 0.
         EXPECT_EQ(lk.cfg.mapCentreLat, 0);
         EXPECT_EQ(lk.cfg.mapCentreLon, 0);
         EXPECT_EQ(lk.cfg.viewRange, 8192);
       }},
      {8, "0", [](const Lork& lk) { EXPECT_EQ(lk.cfg.maxPeriod, 1200); }},
      {17, "30,2", [](const Lork& lk) { EXPECT_EQ(lk.cfg.sensorPeriod, 10); }},
      {21, "0,-3,0", [](const Lork& lk) { EXPECT_EQ(lk.cfg.cwSpeed, 15); }},
      // Text fields are cut to their field, records to their width.
      {25, "\"RELAY\",25,\"ABCDEFGHIJKLMNOP\"", [](const Lork& lk) { EXPECT_EQ(lk.cfg.altNetTo, "ABCDEFGHI"); }},
      {30, std::string(200, 'p'), [](const Lork& lk) { EXPECT_EQ(lk.tx.DigiPathTable[1], std::string(64, 'p')); }},
      {2, std::string(300, 'b'), [](const Lork& lk) { EXPECT_EQ(lk.stations.LatestTable[0], std::string(120, 'b')); }},
      {44, "1.5,2.5,3.5", [](const Lork& lk) {
         EXPECT_EQ(lk.core.savedViews[5].lat, 1.5);
         EXPECT_EQ(lk.core.savedViews[5].range, 3.5);
       }},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE("line " + std::to_string(c.line) + ": " + Left(c.text, 40));
    // A new fixture for each case keeps one case's values from reaching the next.
    test::Fixture f;
    ApplyDefaults(f.lk);
    std::vector<std::string> lines = Lines(SettingsText(f.lk));
    lines[c.line - 1] = c.text;
    // A bad field is not a failed read: the result is true as long as the lines are there.
    EXPECT_TRUE(ReadSettingsText(f.lk, Join(lines, lines.size())));
    c.check(f.lk);
  }
}

TEST(ConfigFile, FortyThreeRowsOnlyWhereTheDisplayHasThem) {
  test::FixtureOptions cga;
  cga.adapter = platform::Adapter::Cga();
  test::Fixture f(cga);
  f.lk.core.screenMode = 8;
  ApplyDefaults(f.lk);
  std::vector<std::string> lines = Lines(SettingsText(f.lk));
  lines[24] = "\"RELAY\",43,\"\"";
  ReadSettingsText(f.lk, Join(lines, lines.size()));
  EXPECT_EQ(f.lk.core.maxTextRows, 25);
}

TEST(ConfigFile, DamagedFilesNeverCrashAndGiveDefaults) {
  // A fixed seed makes the same bytes on every run, so a failure can be repeated.
  std::mt19937 rng(7);
  std::string binary;
  for (int i = 0; i < 20000; ++i) binary += static_cast<char>(rng() & 0xFF);
  const std::vector<std::pair<std::string, std::string>> files = {
      {"empty", ""},
      {"binary", binary},
      {"megabyte line", std::string(1 << 20, 'x') + "\r\n"},
      {"megabyte lines", std::string(1 << 20, '"') + "\n" + std::string(1 << 20, ',') + "\n"},
      {"only line ends", std::string(100, '\n')},
      {"ctrl-z first", "\x1a" + std::string(100, '\n')},
      // Numbers no setting can hold would be written back as "inf".
      {"numbers past single precision",
       "\n\n\"MAPLIST.USA\"\n\"NONE\",\"TNC\"\n1e39,-1e300\n0,\"4800\",0\n" + std::string(60, '9') + ",9e99,1e39\n" +
           std::string(50, '9') + " , comment\n"},
  };
  for (const auto& [what, content] : files) {
    SCOPED_TRACE(what);
    test::Fixture f;
    WriteHostFile(f.dir.path() / "CFIGacar.LRK", content);
    LoadSettings(f.lk);
    const auto& st = f.lk.stations;
    // Records and paths must have their fixed widths whatever was read, since other code addresses
    // them by column.
    EXPECT_EQ(st.PositsTable[0].size(), 80u);
    EXPECT_EQ(st.LatestTable[0].size(), 120u);
    for (int i = 1; i <= 12; ++i) EXPECT_EQ(f.lk.tx.DigiPathTable[i].size(), 64u);
    EXPECT_GT(f.lk.cfg.viewRange, 0);
    EXPECT_GT(f.lk.cfg.maxPeriod, 0);
    EXPECT_LE(f.lk.cfg.tncPortName.size(), 128u);
    // Whatever was read saves as a well-formed file that reads back the same.
    const std::string saved = SettingsText(f.lk);
    EXPECT_EQ(Lines(saved).size(), static_cast<size_t>(kConfigLines));
    test::Fixture g;
    // Reading puts the receive stamp into the own record, so the stamps must exist first.
    stations::MakeStamps(g.lk);
    ReadSettingsText(g.lk, saved);
    EXPECT_EQ(SettingsText(g.lk), saved);
  }
  // The loop checks only limits and stability. For the empty file the exact outcome is known:
  // error 62 and untouched defaults.
  test::Fixture e;
  WriteHostFile(e.dir.path() / "CFIGacar.LRK", "");
  LoadSettings(e.lk);
  EXPECT_EQ(e.lk.core.lastError, 62);
  EXPECT_TRUE(e.lk.cfg == core::Settings{});
}

TEST(ConfigFile, DefaultsCoverTheBuiltInValues) {
  test::Fixture f;
  // These start away from their defaults to show that ApplyDefaults overwrites old state, also
  // outside cfg.
  f.lk.cfg.beaconPeriod = 8;
  f.lk.cfg.transmitEnabled = 0;
  f.lk.stations.hookedPosit = 4;
  f.lk.tx.tncPath = " VIA WIDE";
  ApplyDefaults(f.lk);
  EXPECT_EQ(f.lk.cfg.beaconPeriod, 120);
  EXPECT_EQ(f.lk.cfg.positPeriod, 30);
  EXPECT_EQ(f.lk.cfg.transmitEnabled, -1);
  EXPECT_EQ(f.lk.cfg.ssidSymbols, "aUfbYX's>SOjRkv");
  EXPECT_EQ(f.lk.cfg.queryText, "?LORK?");
  EXPECT_EQ(f.lk.stations.hookedPosit, -1);
  EXPECT_EQ(f.lk.stations.alarmPosit, -1);
  EXPECT_EQ(f.lk.tx.tncPath, " VIA RELAY");
  EXPECT_EQ(f.lk.map.OverlayGlyphs[0], "c0bm-3,-2er3fd3gl3hu2");
  EXPECT_EQ(f.lk.map.OverlayGlyphs[21], "ne4nf4ng4nh4");
}

TEST(ConfigFile, ExtensionRule) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "LRK"},      {"/gps", "gps"}, {"GPS", "GPS"},  {"/HF", "HF"},
      {"mobile", "mob"}, {"/", "LRK"},  {"a\\b", "ab"}, {"..", "LRK"},
  };
  // Slashes, backslashes and dots are dropped, the rest is cut to three characters with its case
  // kept, and an empty result becomes LRK. So "mobile" gives "mob" and ".." gives "LRK".
  for (const auto& [answer, ext] : cases) EXPECT_EQ(ExtensionFromAnswer(answer), ext) << answer;
  EXPECT_EQ(ConfigFileName("LRK"), "\\CFIGacar.LRK");
  EXPECT_EQ(ConfigFileName("HF "), "\\CFIGacar.HF");
}

TEST(ConfigFile, SaveDialogueNamesTheFileInTheCaseTyped) {
  test::Fixture f;
  ApplyDefaults(f.lk);
  f.lk.cfg.mapCentreLat = 39;
  // Queued before the call, because SaveSettings takes its answer from the keys.
  f.keys.Type("/gps\r");
  SaveSettings(f.lk);
  EXPECT_EQ(f.lk.core.configExt, "gps");
  EXPECT_TRUE(fs::exists(f.dir.path() / "CFIGacar.gps"));
  EXPECT_EQ(f.lk.files.dxReturnLat, 39);
  EXPECT_NE(f.Row(f.lk.core.textRows - 2).find("Saving Config to \\CFIGacar.gps..."), std::string::npos);

  // Read back under the extension the command line gives (upper case).
  test::Fixture g;
  fs::copy_file(f.dir.path() / "CFIGacar.gps", g.dir.path() / "CFIGacar.gps");
  // The file on disk is CFIGacar.gps, so the load must find it without regard to case, even where
  // the host's file names are case sensitive.
  g.lk.core.configExt = "GPS";
  LoadSettings(g.lk);
  EXPECT_EQ(g.lk.core.lastError, 0);
  EXPECT_EQ(g.lk.cfg.mapCentreLat, 39);
}

TEST(ConfigFile, DemoConfiguration) {
  test::Fixture f;
  // Only the disk is passed, so the values checked below can reach the station only through the
  // file.
  ASSERT_TRUE(WriteDemoConfig(f.pf.disk));
  LoadSettings(f.lk);
  EXPECT_EQ(f.lk.core.lastError, 0);
  EXPECT_EQ(Cols(f.lk.stations.PositsTable[0], 1, 9), "N0CALL   ");
  EXPECT_EQ(f.lk.cfg.tncPortName, "SIM:");
  EXPECT_EQ(f.lk.cfg.tncPortUsed, -1);
  EXPECT_EQ(f.lk.cfg.mapCentreLat, 38.9);
  EXPECT_EQ(f.lk.cfg.mapCentreLon, 76.5);
  EXPECT_EQ(f.lk.cfg.viewRange, 64);
}

}  // namespace
}  // namespace lork::files
