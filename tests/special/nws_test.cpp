// Weather-service sites: the range bounds, adding and showing sites, the
// observations written into them, damaged files, and the shipped site list.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "core/run.h"
#include "core/text.h"
#include "map/draw.h"
#include "map/maplist.h"
#include "platform/disk.h"
#include "special/nws.h"
#include "stations/table.h"
#include "support/fixture.h"
#include "support/golden.h"
#include "support/table_checks.h"

namespace lork::special {
namespace {

// Two sites around Baltimore, one far off, one written with a leading zero.
constexpr const char* kSites =
    "KBWI   3910  7641  Baltimore-Washington International, MD\r\n"
    "KNAK   3859  7629  Annapolis, Naval Academy, MD\r\n"
    "KSFO   3737 12223  San Francisco International, CA\r\n"
    "KZER   3900 07645  Written with a zero\r\n";

// Gives each test a running station with its view at 39 N 76.5 W and range 64. That places the
// KBWI and KNAK lines of kSites in range, while KSFO is too far off and KZER fails on its leading
// zero. Site and observation text goes in through an in-memory InFile, so most tests need no file
// on disk.
class Nws : public ::testing::Test {
 protected:
  Nws() {
    core::StartDisplay(lk);
    // Slot 0 is filled without touching positCount, so the tests count added sites from slot 1.
    lk.stations.PositsTable[0] = PadTo("N0CALL    141200 @141200z3900.00N/07700.00W-", 80);
    stations::MakeStamps(lk);
    lk.cfg.mapCentreLat = 39;
    lk.cfg.mapCentreLon = 76.5;
    lk.cfg.viewRange = 64;
    // The cursor sits 0.01 degree off the map centre, so the expected bounds show which of the two
    // they are measured from.
    lk.map.cursorLat = 38.99;
    lk.map.cursorLon = 76.49;
  }
  void Write(const std::string& name, const std::string& text) {
    // Names such as SYSTEM/NWSposns.dat need their directory made first; binary mode keeps the CR
    // LF line ends as given.
    std::filesystem::create_directories((f.dir.path() / name).parent_path());
    std::ofstream(f.dir.path() / name, std::ios::binary) << text;
  }
  // With add at 1 the sites in range are stored in the tables; with 0 they are only shown.
  void Sites(int add, const std::string& text = kSites) {
    platform::InFile in(text);
    NwsSitesFrom(lk, in, add);
  }
  void Observations(const std::string& text) {
    platform::InFile in(text);
    NwsObservationsFrom(lk, in);
  }
  // Returns the 80-column record, or "-" when the unit is not in the table. The lookup moves
  // curPosit as a side effect.
  std::string Posit(const std::string& unit) {
    stations::FindPosit(lk, unit);
    return lk.stations.curPosit < 0 ? "-" : lk.stations.PositsTable[lk.stations.curPosit];
  }

  // The fixture must stay declared ahead of lk, which is a reference bound to its member.
  test::Fixture f;
  Lork& lk = f.lk;
};

TEST_F(Nws, BoundsAroundTheCursor) {
  lk.cfg.viewRange = 60;
  const NwsBounds b = NwsRangeBounds(lk);
  // Bounds are hundredths of a degree written as text: 38.99 - 60/60 = 37.99 gives "3799".
  // Longitudes are padded to five columns with a blank, as in the site lines.
  EXPECT_EQ(b.latLow, "3799");
  EXPECT_EQ(b.latHigh, "3999");
  EXPECT_EQ(b.lonLow, " 7520");  // 76.49 - 60 / (cos 39 x 60)
  EXPECT_EQ(b.lonHigh, " 7777");
  EXPECT_TRUE(NwsInRange(b, "KBWI   3910  7641  x"));
  EXPECT_FALSE(NwsInRange(b, "KZER   3900 07645  x"));  // a leading zero never sorts between
  EXPECT_FALSE(NwsInRange(b, "KSHT"));

  // A range outside 32 to 256 is pulled to the nearer limit, and the new value stays in the
  // configuration.
  lk.cfg.viewRange = 500;
  NwsRangeBounds(lk);
  EXPECT_EQ(lk.cfg.viewRange, 256);
  lk.cfg.viewRange = 4;
  NwsRangeBounds(lk);
  EXPECT_EQ(lk.cfg.viewRange, 32);
}

TEST_F(Nws, AddedSitesBecomeWeatherStations) {
  Sites(1);
  EXPECT_EQ(lk.stations.positCount, 2);
  EXPECT_EQ(lk.stations.latestCount, 2);
  // The site's 3910 is 39 degrees 10 minutes. The hundredths of a minute stay blank, and the
  // longitude's leading blank becomes a zero. The second W is the symbol in column 44, with the
  // text after it.
  EXPECT_EQ(Posit("KBWI"),
            PadTo("KBWI      " + lk.stations.stampRecved + "*" + lk.stations.stampDDHHMM +
                      "/3910.  N/07641.  WW NWS in Baltimore-Washington International, MD",
                  80));
  stations::FindLatest(lk, "KNAK");
  ASSERT_GT(lk.stations.curLatest, 0);
  EXPECT_EQ(RTrim(Mid(lk.stations.LatestTable[lk.stations.curLatest], 26)), "Annapolis, Naval Academy, MD");
  // The blank hundredths must still read as whole minutes, so 3910 comes back as 39 + 10/60.
  const auto pos = stations::RecordToLatLon(Posit("KBWI"));
  EXPECT_NEAR(pos.lat, 39 + 10 / 60.0, 1e-9);
  EXPECT_NEAR(pos.lon, 76 + 41 / 60.0, 1e-9);

  Sites(1);  // again: brought up to date, not added twice
  EXPECT_EQ(lk.stations.positCount, 2);
  EXPECT_EQ(lk.stations.latestCount, 2);
  EXPECT_EQ(test::TableFault(lk), "");
}

TEST_F(Nws, ShowOnlyLeavesTheTablesAsTheyWere) {
  Sites(0);
  EXPECT_EQ(lk.stations.positCount, 0);
  EXPECT_EQ(lk.stations.latestCount, 0);
  // The count alone would miss a record written to slot 1 but not counted, so the slot itself is
  // checked too.
  EXPECT_EQ(Trim(lk.stations.PositsTable[1]), "");
  EXPECT_EQ(test::TableFault(lk), "");
}

TEST_F(Nws, AFullTableTakesNoMoreThanItHolds) {
  // Both tables are filled to the limit, so neither site has a free slot to go to.
  for (int i = 1; i <= stations::kMaxPosits; ++i) {
    stations::AddPosit(lk, "S" + std::to_string(i));
    stations::AddLatest(lk, "S" + std::to_string(i));
  }
  Sites(1);
  EXPECT_EQ(lk.stations.positCount, stations::kMaxPosits);
  // KNAK, the later of the two sites in range, ends up in the last slot, and the count stays at
  // the limit.
  EXPECT_EQ(Left(lk.stations.PositsTable[stations::kMaxPosits], 4), "KNAK");
  EXPECT_EQ(test::TableFault(lk), "");
}

// Fields are found by their slashes, so extra words such as "15" do no harm. In 123/58/41/3615/017
// the 58 becomes T058, 41 becomes D041, 3615 splits into 360 degrees and speed 015, and 017
// becomes B017.
TEST(NwsWeather, TheExtensionOfAnObservation) {
  struct Case {
    const char* line;
    const char* text;
  } cases[] = {
      {"KBWISA 1250 CLR 15 123/58/41/3615/017 more", "360/015/T058/D041/B017/NWS data"},  // a north wind is no fault
      {"KBWISA 1250 CLR 123/5/-4/0907/998", "090/007/T005/D0-4/B998/NWS data"},
      {"KBWISA 1250 CLR 123/58/41/3715/017", "NWS Wx garbled..."},   // 370 degrees
      {"KBWISA 1250 CLR 123/131/41/2005/017", "NWS Wx garbled..."},  // temperature above 130
      {"KBWISA 1250 CLR 123/58/M05/2005/017", "NWS Wx garbled..."},  // dew point text above 130
  };
  for (const Case& c : cases) {
    const std::string t = NwsWeatherText(c.line);
    EXPECT_EQ(RTrim(t), c.text) << c.line;
    // A full extension is 31 characters long and fills columns 45 to 75; the garbled text is
    // padded to at least that length.
    EXPECT_GE(t.size(), 31u);
  }
  // Without the separators the fields come from the wrong places; never out of bounds.
  for (const std::string& line : {std::string(), std::string("K"), std::string("KBWISA 1250"),
                                  std::string("KBWISA 1250 ////////"), std::string("KBWI/"), std::string(500, '/')})
    EXPECT_GE(NwsWeatherText(line).size(), 31u) << line;
}

TEST_F(Nws, ObservationsFillTheSitesInTheTable) {
  Sites(1);
  // The first four letters name the unit. The two after them lead the LATEST text, and the time
  // moves from the text into columns 21 to 24.
  Observations("KBWISA 1250 CLR 15 123/58/41/3615/017\r\nKSFOSA 1250 FOG 130/50/49/2705/012\r\n"
               "KNAKSP 1310 RAIN 101/58/M05/2005/017\r\n");
  const std::string bwi = Posit("KBWI");
  EXPECT_EQ(Cols(bwi, 21, 24), "1250");
  EXPECT_EQ(Cols(bwi, 45, 75), "360/015/T058/D041/B017/NWS data");
  // The blanks up to column 80 show that the site name which stood there is gone.
  EXPECT_EQ(Cols(Posit("KNAK"), 45, 80), "NWS Wx garbled..." + std::string(19, ' '));
  stations::FindLatest(lk, "KBWI");
  ASSERT_GT(lk.stations.curLatest, 0);
  const std::string latest = lk.stations.LatestTable[lk.stations.curLatest];
  EXPECT_EQ(RTrim(Mid(latest, 26)), "SA CLR 15 123/58/41/3615/017");
  EXPECT_EQ(Cols(latest, 21, 24), "1250");
  EXPECT_EQ(Posit("KSFO"), "-");  // not in the table: nothing added
  EXPECT_EQ(RTrim(f.Row(lk.core.textRows - 1)), "");
}

TEST_F(Nws, DamagedFilesLeaveTheTablesWhole) {
  std::string binary;
  // 7919 is odd, so any 256 steps in a row produce each byte value once, line ends and zero bytes
  // included.
  for (int i = 0; i < 20000; ++i) binary += static_cast<char>((i * 7919) % 256);
  Sites(1, binary);
  Sites(1);
  Observations(binary);
  std::string lines;
  // The lines carry 0 to 39 slashes, so some end before the columns the parsers read.
  for (int i = 0; i < 10000; ++i) lines += (i % 2 ? "KBWI" : "KNAK") + std::string(i % 40, '/') + "\n";
  Observations(lines);
  Sites(0, lines);
  EXPECT_EQ(test::TableFault(lk), "");
  // Two is the count from the good site list alone: the damaged input added nothing and removed
  // nothing.
  EXPECT_EQ(lk.stations.positCount, 2);
}

TEST_F(Nws, FilesByNameAndMissingFiles) {
  Write("SYSTEM/NWSposns.dat", kSites);
  NwsSites(lk, 1);
  EXPECT_EQ(lk.stations.positCount, 2);
  Write("WX1.TXT", "KBWISA 1250 CLR 15 123/58/41/3615/017\r\n");
  // The name is typed in lower case while the file on disk is in upper case.
  f.keys.Type("wx1.txt\r");
  NwsObservations(lk);
  EXPECT_EQ(Cols(Posit("KBWI"), 45, 51), "360/015");

  f.keys.Type("\r");  // the default name, which is not there
  // Cleared so that the error checked below can only come from this call.
  lk.pf.errors.last = 0;
  NwsObservations(lk);
  EXPECT_EQ(lk.pf.errors.last, platform::kErrFileNotFound);
  EXPECT_EQ(lk.core.errorContext, "");
}

TEST_F(Nws, TheShippedSitesAroundBaltimore) {
  f.UseShippedData();
  lk.cfg.viewRange = 32;
  NwsSites(lk, 1);
  const std::string bwi = Posit("KBWI");
  // Stops here if the site is absent, since "-" holds no position to read.
  ASSERT_NE(bwi, "-");
  const auto p = stations::RecordToLatLon(bwi);
  EXPECT_NEAR(p.lat, 39.18, 0.05);
  EXPECT_NEAR(p.lon, 76.67, 0.05);
  EXPECT_EQ(Mid(bwi, 44, 1), "W");
  EXPECT_GT(lk.stations.positCount, 3);

  // Every line keeps the layout the range test reads.
  std::string text = *lk.pf.disk.ReadAll("SYSTEM\\NWSposns.dat");
  platform::InFile in(text);
  std::string line;
  int n = 0;
  while (in.ReadLine(line)) {
    ++n;
    ASSERT_GE(line.size(), 20u) << n;
    // Columns 6-7, 12 and 18-19 are the blanks around latitude (8-11) and longitude (13-17), five
    // in all.
    EXPECT_EQ(Cols(line, 6, 7) + Cols(line, 12, 12) + Cols(line, 18, 19), "     ") << line;
    // Values are degrees and minutes run together, so 1700 is 17 degrees.
    EXPECT_GT(Val(Cols(line, 8, 11)), 1700) << line;
    EXPECT_GT(Val(Cols(line, 13, 17)), 6400) << line;
  }
  // An empty file would pass the loop without one check.
  EXPECT_GT(n, 1000);
}

TEST_F(Nws, SitesShownOverTheMap) {
  f.UseShippedData();
  lk.map.MapSlotScale[0] = 600;
  lk.map.autoMap = -1;
  map::LoadMapList(lk);
  lk.cfg.mapCentreLat = 39;
  lk.cfg.mapCentreLon = 77;
  lk.cfg.viewRange = 128;
  lk.map.mapSize = 128;
  // The map is drawn first so that the sites land on top of it.
  map::DrawMap(lk);
  // The site range is measured from the cursor, so it is moved to the new map centre as well.
  lk.map.cursorLat = 39;
  lk.map.cursorLon = 77;
  NwsSites(lk, 0);
  EXPECT_EQ(lk.stations.positCount, 0);
  test::ExpectGolden(f.pf.screen, "special/golden/nws_show_128.png");
}

}  // namespace
}  // namespace lork::special
