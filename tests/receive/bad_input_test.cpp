// Lines of any bytes end with a status code and leave every table whole.
#include <random>
#include <string>

#include "rx_fixture.h"
#include "support/table_checks.h"

namespace lork::receive::testing {
namespace {

// Runs arbitrary lines through Rx and checks the tables after each one. Store does the caller's
// half of the work, so that decoded positions really reach the station table and can do harm there
// if they are malformed.
class BadInputTest : public RxTest {
 protected:
  // Every table keeps its size, widths and counts; the indices point into it.
  void ExpectConsistent() {
    // A fatal failure only leaves this helper, not the test that called it; a caller that must
    // stop wraps the call in ASSERT_NO_FATAL_FAILURE.
    ASSERT_EQ(test::TableFault(lk), "");
    ASSERT_FALSE(lk.rx.rxStatus.empty());
    ASSERT_EQ(lk.core.traceText, "Finished RcvPkt");
  }

  // The receive loop's part: store what a decoder left.
  void Store() {
    // Slot 0 is the own station and counts as valid; only a negative index means there is nothing
    // to store.
    if (lk.stations.positReady && lk.stations.curPosit >= 0) {
      lk.stations.NewPosit = out;
      stations::StorePosit(lk);
    }
  }

  void FillStations(int n) {
    for (int i = 1; i <= n; ++i) {
      // The calls run from ST101 upwards, all different, so each report takes a slot of its own.
      Rx("ST" + std::to_string(100 + i) + ">LORK:@141200/3859.11N/07629.22W>station");
      Store();
    }
  }
};

TEST_F(BadInputTest, ShapelessLinesAreRejectedWithoutTrace) {
  struct Case {
    std::string line;
    const char* status;
  };
  // The explicit length 17 keeps the NULs in the string, the literal's closing one included. The
  // statuses follow the order of the checks: no usable source, no usable colon, then an unknown
  // destination.
  const Case cases[] = {
      {"", "No>:"},
      {std::string("W1AW>LORK:\0\0\0abc", 17), "New:"},
      {"W1AW>LORK:one\rtwo\rthree", "New:"},
      {std::string(10000, 'A'), "Long"},
      {"W1AW LORK hello there, no header", "No>:"},
      {"W1AW>LORK hello there no colon", "Hdr?"},
      {":W1AW>LORK hello", "Hdr?"},
      {">>>>>>>>>>>>>>>>:>>>>", "To?"},
      {"W1AW>,,,,*,,:xyz", "To?"},
      {"W1AW>*:hello there", "To?"},
      {"***>***:***", "To?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line.substr(0, 40));
    EXPECT_EQ(Rx(c.line), c.status);
    ExpectConsistent();
  }
  EXPECT_EQ(lk.stations.positCount, 0);
}

TEST_F(BadInputTest, RandomBytesOnFullAndHalfFullTables) {
  for (int fill : {39, 78}) {
    // Init starts the tables afresh, so the own record has to go back into slot 0 before stations
    // are added.
    lk.stations.Init();
    lk.stations.PositsTable[0] = PadTo(kOwnRecord, 80);
    stations::MakeStamps(lk);
    stations::HourTick(lk);
    FillStations(fill);
    ASSERT_EQ(lk.stations.positCount, fill);
    // The seed is the fill count, so a failure at some i comes back with the same line on the next
    // run.
    std::mt19937 rng(static_cast<unsigned>(fill));
    // Pieces of real traffic carry many lines past the header checks and into the decoders, where
    // pure noise would seldom get.
    const std::string pieces[] = {"W1AW", ">", "LORK", ",", "*", ":", "!", "@", "/", "_", "3859.11N",
                                  "07629.22W", "$GPGGA,", "cmd:", "p1 ", "?LORK?", "\x1c", "\x02", "\x03",
                                  "         ", "FLOOD    ", "WIDE", "GATE", "T#", "DGPS", "LORK DE "};
    for (int i = 0; i < 3000; ++i) {
      std::string line;
      const int parts = static_cast<int>(rng() % 24);
      for (int p = 0; p < parts; ++p) {
        if (rng() % 3 == 0) {
          line += static_cast<char>(rng() % 256);
        } else {
          line += pieces[rng() % std::size(pieces)];
        }
      }
      // The periods 7, 5 and 11 share no factor, so all eight combinations of the three settings
      // turn up within 385 lines.
      lk.cfg.tncType = (i % 7 == 0) ? -1 : 0;
      lk.cfg.directOnly = (i % 5 == 0) ? -1 : 0;
      lk.cfg.gridSquareMode = (i % 11 == 0) ? -1 : 0;
      Rx(line);
      Store();
      ASSERT_NO_FATAL_FAILURE(ExpectConsistent()) << i;
    }
  }
}

TEST_F(BadInputTest, NotPacketsOfTheGpsAndTheTnc) {
  lk.cfg.singlePortGps = -1;
  EXPECT_EQ(Rx("$GPGGA,120000,3859.11,N,07629.22,W,1,05"), "GGA:");  // own GPS, decoder's business
  EXPECT_EQ(lk.stations.curPosit, 0);
  EXPECT_EQ(lk.stations.latestCount, 0);

  lk.core.gpsHoldIndex = 0;
  lk.core.gpsHoldTime = 1;
  EXPECT_EQ(Rx("$GPVTG,054.7,T,034.4,M,005.5,N"), "LN2:");
  EXPECT_EQ(lk.stations.curPosit, 0);

  // The hold is taken off again, so that the next line is judged without it.
  lk.core.gpsHoldIndex = -1;
  lk.core.gpsHoldTime = 0;
  EXPECT_EQ(Rx("*** CONNECTED to W1AW"), "Hrd:");
  EXPECT_EQ(lk.stations.latestCount, 0);
}

TEST_F(BadInputTest, OwnNavigationBurstIsReportedUnderTheOwnCall) {
  lk.cfg.singlePortGps = -1;
  lk.cfg.arnavEnabled = -1;
  // The literal is split because a hex escape would swallow the "A" after it. The burst gives 38
  // degrees 59.11 minutes and no longitude, hence 3859.11N and 00000.00W in the report.
  std::string line = "\x03\x02" "AN 38 5911";
  Rx(line);
  const std::string report = lk.stations.stampEntered + "3859.11N/00000.00W-/00/000/ARNAV/ARNAV data";
  EXPECT_EQ(cleaned, "N0CALL   >LORK:" + report);
  EXPECT_TRUE(lk.stations.positReady);
  EXPECT_EQ(lk.stations.curPosit, 0);
  EXPECT_EQ(Left(out, 17), Left(kOwnRecord, 17));
  EXPECT_EQ(Mid(out, 18, static_cast<int>(report.size())), report);
  EXPECT_EQ(lk.rx.rxStatus, "ARN:" + Left(kOwnRecord, 17) + report);
}

}  // namespace
}  // namespace lork::receive::testing
