/*
 * Follows NMEA sentences from the text to the station record, first by direct calls of the
 * decoder, then through the receive and main loops. A position is not stored at once: it waits in
 * the gpsHold fields of lk.core until a course line completes it, a newer position pushes it out
 * or its time runs out. The gpsPosTaken flag keeps a second position of the same burst out. These
 * fields outlast a call, so Own clears them before its sentence, and tests about a running burst
 * call the decoder themselves. Other tests cover logging, replaying and sending sentences.
 */
#include "gps/nmea.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/run.h"
#include "gps_fixture.h"
#include "receive/dispatch.h"
#include "tnc/reader.h"

namespace lork::gps::testing {
namespace {

// --- sentences and the records they give ----------------------------------

struct DecodeCase {
  // Becomes part of the test's name, so it has to be unique and made of letters and digits.
  const char* name;
  std::string sentence;
  std::string cols18;  // record columns 18 on, trailing blanks removed; "" none
};

// Joins the GPS fixture with one table entry per test, so each sentence starts with a fresh
// station.
class Decode : public GpsTest, public ::testing::WithParamInterface<DecodeCase> {};

TEST_P(Decode, RecordColumns) {
  const DecodeCase& c = GetParam();
  const std::string rec = Own(c.sentence);
  // No record is not enough for a rejected sentence: had it set gpsPosTaken, the next good
  // position of that burst would be ignored.
  if (c.cols18.empty()) {
    EXPECT_EQ(rec, "");
    EXPECT_FALSE(lk.gps.gpsPosTaken) << "a failed position must not block the burst";
    return;
  }
  ASSERT_EQ(rec.size(), 80u);
  // The received stamp is the station's own clock, day 14 at 12:00. The time inside the sentence
  // goes into the columns from 18 on.
  EXPECT_EQ(Left(rec, 17), "N0CALL    141200 ");
  EXPECT_EQ(RTrim(Mid(rec, 18)), c.cols18);
}

// Digits beyond the record's two decimals are cut, not rounded: 15112.9876 becomes 15112.98, and
// the short 3859.1 is filled up to 3859.10. Altitude goes from metres to whole feet the same way:
// 123.4 m is 404.8 feet and gives 000404, and -12.5 m gives -00041. A GGA without time gets
// asterisks in place of the stamp, while the GLL without one takes the station's clock. A fix
// quality of 0 still gives a position, marked as the last fix.
INSTANTIATE_TEST_SUITE_P(
    Sentences, Decode,
    ::testing::Values(
        DecodeCase{"Gga", Nmea("GPGGA,123456,3859.1234,N,07629.2345,W,1,08,1.2,123.4,M,-34.0,M,,"),
                   "@141234z3859.12N/07629.23W-GGA/NUL/LORK/good GGA FIX/A=000404"},
        DecodeCase{"GgaSouthEastNoFixBelowSea", Nmea("GPGGA,235959.00,3352.1299,S,15112.9876,E,0,05,2.0,-12.5,M,,,,"),
                   "@142359z3352.12S/15112.98E-GGA/NUL/LORK/Last gps fix/A=-00041"},
        // Counted fields: a one-digit satellite count cannot shift the altitude.
        DecodeCase{"GgaOneDigitSatellitesShortDecimals", Nmea("GNGGA,160203,3859.1,N,07629,W,1,8,1,30.0,M,,M,,"),
                   "@141602z3859.10N/07629.00W-GGA/NUL/LORK/good GGA FIX/A=000098"},
        DecodeCase{"GgaFeet", "$GPGGA,120000,3859.11,N,07629.22,W,1,05,1.0,404,F",
                   "@141200z3859.11N/07629.22W-GGA/NUL/LORK/good GGA FIX/A=000404"},
        DecodeCase{"GgaOfATncGpsPort", "$GPGGA,120000,3859.11,N,07629.22,W,1",
                   "@141200z3859.11N/07629.22W-GGA/NUL/LORK/PACCOMM  3.1"},
        DecodeCase{"GgaWithoutTime", "$GPGGA,,3859.11,N,07629.22,W,1,05,1.0,10,M",
                   "*******/3859.11N/07629.22W-GGA/NUL/LORK/good GGA FIX/A=000032"},
        DecodeCase{"GgaEmptyLatitude", "$GPGGA,120000,,N,07629.22,W,1,05", ""},
        DecodeCase{"GgaMissingLongitude", "$GPGGA,120000,3859.11,N", ""},
        DecodeCase{"GgaBadHemisphere", "$GPGGA,120000,3859.11,X,07629.22,W,1,05", ""},
        DecodeCase{"GgaMinutesOutOfRange", "$GPGGA,120000,3861.11,N,07629.22,W,1,05", ""},
        DecodeCase{"GgaLettersInLatitude", "$GPGGA,120000,38a9.11,N,07629.22,W,1,05", ""},
        DecodeCase{"GgaBadChecksum", "$GPGGA,123456,3859.1234,N,07629.2345,W,1,08,1.2,123.4,M,,,,*00", ""},
        DecodeCase{"Gll", Nmea("GPGLL,3859.11,N,07629.22,W,120000,A,A"),
                   "@141200/3859.11N/07629.22W-GLL/NUL/LORK/Last GLL fix"},
        DecodeCase{"GllLoran", "$LCGLL,3859.11,N,07629.22,W", "@141200/3859.11N/07629.22W-GLL/NUL/LORK/Last LOR fix"},
        DecodeCase{"GllVoid", Nmea("GPGLL,3859.11,N,07629.22,W,120000,V,N"), ""},
        DecodeCase{"Rmc", Nmea("GPRMC,123456,A,3859.1234,N,07629.2345,W,5.5,54.7,141226,,,A"),
                   "@141234z3859.12N/07629.23W-054/005/LORK/good RMC Fix"},
        DecodeCase{"RmcWithoutCourse", Nmea("GNRMC,123456,A,3859.12,S,07629.23,E,,,141226,,,A"),
                   "@141234z3859.12S/07629.23E-NUL/NUL/LORK/good RMC Fix"},
        DecodeCase{"RmcVoid", Nmea("GPRMC,123456,V,3859.12,N,07629.23,W,,,141226,,,N"), ""},
        DecodeCase{"RmcEmptyStatus", "$GPRMC,123456,,3859.12,N,07629.23,W,,,141226", ""},
        DecodeCase{"OtherSentence", Nmea("GPGSV,3,1,11,03,03,111,00,04,15,270,00,06,01,010,00,13,06,292,00"), ""},
        DecodeCase{"NoCommaAfterType", "$GPGGAX123456,3859.11,N,07629.22,W,1", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GpsTest, StatusAndNoticesOfGoodAndBadFixes) {
  std::string line = "$LCGLL,3859.11,N,07629.22,W", out;
  // The talker letters LC make this a Loran fix, which changes the status to LOR: but not the
  // notice about a good GLL.
  NmeaDecode(lk, line, 0, "N0CALL", out);
  EXPECT_EQ(lk.rx.rxStatus, "LOR:");
  EXPECT_EQ(f.Text(1, 60, 20), " Got good GLL fix...");
  EXPECT_EQ(lk.gps.lastGpsFixTime, lk.pf.clock.Now());

  // The longitude is empty. The notice shows the start of the field pair, cut here to the 19
  // columns that are read.
  Own("$GPGGA,120000,3859.11,N,,W,1,05");
  EXPECT_EQ(lk.rx.rxStatus, "GGA:");
  EXPECT_EQ(f.Text(1, 18, 19), "BAD NMEA L/L: 3859.");
}

TEST_F(GpsTest, GgaOnlySettingIgnoresGllAndRmcAndShowsEachGga) {
  lk.cfg.ggaEnabled = -1;
  EXPECT_EQ(Own("$GPGLL,3859.11,N,07629.22,W"), "");
  EXPECT_EQ(Own(Nmea("GPRMC,123456,A,3859.12,N,07629.23,W,5.5,54.7,141226")), "");
  // Taken even while a position of the burst is held.
  lk.gps.gpsPosTaken = true;
  std::string line = "$GPGGA,120000,3859.11,N,07629.22,W,1,05", out;
  // The decoder is called directly because Own would clear the flag that was just set.
  NmeaDecode(lk, line, 0, "N0CALL", out);
  EXPECT_EQ(Mid(lk.core.gpsHoldRecord, 26, 18), "3859.11N/07629.22W");
  EXPECT_EQ(f.Text(lk.core.textRows - 1, 1, 30), " GGA DATA:  120000,3859.11,N,0");
}

// The first sentence sets gpsPosTaken and nothing resets it before the GLL, so the held record
// must keep the GGA's latitude of 3859.11.
TEST_F(GpsTest, OneBurstGivesOnePosition) {
  EXPECT_NE(Own("$GPGGA,120000,3859.11,N,07629.22,W,1,05"), "");
  std::string line = "$GPGLL,3901.00,N,07701.00,W", out;
  NmeaDecode(lk, line, 0, "N0CALL", out);
  EXPECT_EQ(Mid(lk.core.gpsHoldRecord, 26, 7), "3859.11") << "the GLL of the same burst is ignored";
}

// An altitude has no position to wait with, so it is written into columns 70 to 78 of the stored
// row and no report becomes ready. Feet are taken as they are, and 100 metres become 328 feet.
TEST_F(GpsTest, AltitudeSentenceGoesStraightIntoTheStoredRecord) {
  std::string line = Nmea("PGRMZ,93,f,3"), out;
  NmeaDecode(lk, line, 0, "N0CALL", out);
  EXPECT_EQ(Cols(OwnRecord(), 70, 78), "/A=000093");
  EXPECT_FALSE(lk.stations.positReady);
  line = "$PGRMZ,100,M,3";
  NmeaDecode(lk, line, 0, "N0CALL", out);
  EXPECT_EQ(Cols(OwnRecord(), 70, 78), "/A=000328");
}

TEST_F(GpsTest, OwnCourseFollowsTheGpsWhileMoving) {
  Own(Nmea("GPRMC,123456,A,3859.12,N,07629.23,W,5.0,123.4,141226"));
  EXPECT_EQ(lk.map.ownCourse, 123);
  // At 3.9 knots the course of 200 is not taken and the 123 from the sentence before stays.
  Own(Nmea("GPRMC,123456,A,3859.12,N,07629.23,W,3.9,200.0,141226"));
  EXPECT_EQ(lk.map.ownCourse, 123) << "below 4 knots the heading is noise";
  std::string line = "W1ABC>GPS:" + Nmea("GPRMC,123456,A,3859.12,N,07629.23,W,9.0,300.0,141226"), out;
  // The 10 is the offset of the dollar sign: the header W1ABC>GPS: is ten characters long.
  NmeaDecode(lk, line, 10, "W1ABC", out);
  EXPECT_EQ(lk.map.ownCourse, 123) << "another station's course is not ours";
}

// The speed stands in columns 49 to 51. QRT takes its place whether the sentence gave a speed or
// not, and the course part stays.
TEST_F(GpsTest, QrtReplacesTheOwnSpeed) {
  lk.tx.qrtMode = -1;
  EXPECT_EQ(Cols(Own(Nmea("GPRMC,123456,A,3859.12,N,07629.23,W,5.5,54.7,141226")), 45, 51), "054/QRT");
  EXPECT_EQ(Cols(Own("$GPGGA,120000,3859.11,N,07629.22,W,1,05"), 45, 51), "GGA/QRT");
}

// --- the time stamp's day and the clock -------------------------------------

struct DayCase {
  platform::Date date;
  int gpsHour;
  // The zone is in hours from UTC. A zulu of -1 says that the PC clock already runs on UTC.
  double zone, zulu;
  const char* day;
};

// The sentence gives just a time of day, so the day comes from the PC's date. At zone -5, hour 2
// UTC is 21:00 local time on the day before, so the UTC day is one ahead: 14 becomes 15, and
// November 30 becomes 01. At zone 10, hour 22 passes local midnight and the UTC day is one behind,
// 13. With the PC on UTC the date is used as it is.
TEST(GpsDay, FollowsUtcAcrossMidnightAndMonthEnds) {
  const std::vector<DayCase> cases = {
      {{2026, 12, 14}, 12, -5, 0, "14"},  {{2026, 12, 14}, 2, -5, 0, "15"}, {{2026, 11, 30}, 2, -5, 0, "01"},
      {{2026, 12, 31}, 2, -5, 0, "01"},   {{2026, 12, 14}, 2, -5, -1, "14"}, {{2026, 12, 14}, 22, 10, 0, "13"},
      {{2026, 3, 1}, 23, 2, 0, "28"},
  };
  for (const DayCase& c : cases) {
    // The date is fixed when a fixture is built, so each case needs its own.
    lork::test::FixtureOptions o;
    o.date = c.date;
    lork::test::Fixture f(o);
    f.lk.cfg.utcOffsetHours = c.zone;
    f.lk.cfg.zuluClock = c.zulu;
    char hh[8];
    std::snprintf(hh, sizeof hh, "%02d", c.gpsHour);
    std::string line = "$GPGGA," + std::string(hh) + "3000,3859.11,N,07629.22,W,1,05", out;
    NmeaDecode(f.lk, line, 0, "N0CALL", out);
    EXPECT_EQ(Mid(f.lk.core.gpsHoldRecord, 18, 8), "@" + std::string(c.day) + hh + "30z")
        << c.date.year << "-" << c.date.month << "-" << c.date.day << " hour " << c.gpsHour << " zone " << c.zone;
  }
}

TEST_F(GpsTest, TimesyncSetsMinutesAndSecondsOnce) {
  lk.cfg.gpsTimeSync = -1;
  Own("$GPGGA,073456,3859.11,N,07629.22,W,1,05");
  // The sentence says 07:34:56 and the PC 12:00, so the clock becomes 12:34:56.
  EXPECT_NEAR(lk.pf.clock.Now(), 12 * 3600 + 34 * 60 + 56, 0.5) << "the hour stays the PC's";
  EXPECT_EQ(lk.cfg.gpsTimeSync, 0);
  EXPECT_EQ(f.Text(1, 18, 29), "* PC now locked to GPS mins *");
  EXPECT_FALSE(f.speaker.tones.empty());
  // The setting has switched itself off, so this sentence must not turn the clock back to
  // 12:00:00.
  Own("$GPGGA,070000,3859.11,N,07629.22,W,1,05");
  EXPECT_NEAR(lk.pf.clock.Now(), 12 * 3600 + 34 * 60 + 56, 0.5);
}

TEST_F(GpsTest, NextCommaOutOfRangeRestartsAtOne) {
  int p = 150;
  bool error = false;
  // The message is written at the cursor, so the cursor is placed first to know where to read it.
  lk.pf.screen.Locate(5, 1);
  NextComma(lk, "$GPGGA,1", p, error);
  EXPECT_TRUE(error);
  EXPECT_EQ(p, 1);
  EXPECT_EQ(f.Text(5, 1, 18), " Can't find comma ");
  p = 1;
  error = false;
  NextComma(lk, "$GPGGA,,x", p, error);
  // The first comma is character 7 counted from 1, and p comes back as 8, where the field should
  // begin. Another comma stands there, which is what sets the error.
  EXPECT_EQ(p, 8);
  EXPECT_TRUE(error) << "an empty field";
}

// --- the replay of logged sentences -------------------------------------------

TEST_F(GpsTest, LoggedSentencesReplayAsRecords) {
  // The log puts the station in the first nine columns, and the record takes its call from there.
  // A GGA has no course, so the replayed record gets 000/000.
  const std::string ggaRec = NmeaToRecord(lk, "W1ABC-9  " + Nmea("GPGGA,123456,3859.1234,N,07629.2345,W,1,08,1.2,1,M,,,,"));
  EXPECT_EQ(ggaRec, "W1ABC-9   141200 @141234z3859.12N/07629.23W/000/000");
  // A course line has no position of its own and takes the one from the GGA just above, so the
  // order of these calls matters. There is no station in front, so the call columns stay blank.
  EXPECT_EQ(NmeaToRecord(lk, "$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K"),
            "          141200 @141234z3859.12N/07629.23W/054/005");
  EXPECT_EQ(Right(NmeaToRecord(lk, "$GPVTG,,T,,M,,N,,K"), 7), "VTG/ERR");
  // Hour 1 UTC is still the evening before at zone -5, so the day goes from 14 to 15. The carriage
  // return at the end does no harm.
  EXPECT_EQ(NmeaToRecord(lk, Nmea("GPRMC,010000,A,3352.10,S,15112.20,E,,,141226") + "\r"),
            "          141200 @150100z3352.10S/15112.20E/NUL/NUL");
  for (const std::string bad : {"", "hello", "$GPRMC,010000,V,3352.10,S,15112.20,E,,,141226",
                                "$GPGGA,123456,3859.12,N,07629.23,W,1,08*00", "$GPGSV,1,1,0", "$GPGGA,1,2"})
    EXPECT_EQ(NmeaToRecord(lk, bad), "") << bad;
}

// The fixture is new, so there is no earlier position for the course line to borrow.
TEST(NmeaReplay, ACourseWithoutAnyPositionGivesNothing) {
  lork::test::Fixture f;
  EXPECT_EQ(NmeaToRecord(f.lk, "$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K"), "");
}

TEST_F(GpsTest, TheNmeaLogKeepsGoodSentencesUnderTheirStation) {
  lk.files.nmeaLogOpen = true;
  lk.files.nmeaLogName = "LOGS\\NMEA1200.14";
  // The log is marked open by hand here, so the folder it writes to has to be made by hand as
  // well.
  std::filesystem::create_directories(f.dir.path() / "LOGS");
  Own("$GPGGA,120000,3859.11,N,07629.22,W,1,05");
  // This sentence has no latitude and must be missing from the log below.
  Own("$GPGGA,120000,,N,07629.22,W,1,05");
  std::string line = "W1ABC>GPS:$GPRMC,123456,A,3859.12,N,07629.23,W,5.5,54.7,141226", out;
  NmeaDecode(lk, line, 10, "W1ABC", out);
  const auto text = lk.pf.disk.ReadAll(lk.files.nmeaLogName);
  ASSERT_TRUE(text);
  // Each line starts with the station padded to nine columns, the form that NmeaToRecord reads
  // back. For a packet, the header is dropped and the sentence alone is kept.
  EXPECT_EQ(*text,
            "N0CALL   $GPGGA,120000,3859.11,N,07629.22,W,1,05\r\n"
            "W1ABC    $GPRMC,123456,A,3859.12,N,07629.23,W,5.5,54.7,141226\r\n");
}

// --- NMEA out -----------------------------------------------------------------

TEST(NmeaOutTest, WritesTheStationAsGgaAndVtg) {
  lork::test::FixtureOptions o;
  // The clock is set to 15:04:05 so that hours, minutes and seconds differ in the time field that
  // is sent.
  o.startSeconds = 15 * 3600 + 4 * 60 + 5;
  lork::test::Fixture f(o);
  auto port = std::make_unique<platform::MemoryPort>("COM2:");
  auto& p2 = *port;
  f.lk.tnc.port2 = std::move(port);
  auto& table = f.lk.stations.PositsTable;
  // The three rows are a full report, one without course or altitude, and one whose position has
  // not arrived yet.
  table[1] = PadTo("W1ABC-9   141500 @141500z3859.12N/07629.23W>054/005/raw*/good GGA FIX/A=000404", 80);
  table[2] = PadTo("VK2XYZ    141500 @141500z3352.10S/15112.20E>GGA/NUL/comment", 80);
  table[3] = PadTo(std::string("W2NEW     141500 ") + std::string(stations::kFreshPosit), 80);

  NmeaOut(f.lk, 1);
  EXPECT_EQ(p2.TakeSent(), "") << "only with the moving-map link on";

  f.lk.cfg.delormeLink = -1;
  f.lk.cfg.utcOffsetHours = 0;
  // The altitude of 404 feet goes out as 123.2 metres, and the course and speed of the record
  // follow in a VTG sentence.
  NmeaOut(f.lk, 1);
  EXPECT_EQ(p2.TakeSent(), Nmea("GPGGA,150405,3859.12,N,07629.23,W,1,04,,123.2,M,,,,") + "\r\n\n" +
                               Nmea("GPVTG,054,T,,M,005,N,,K") + "\r\n\n");

  f.lk.cfg.utcOffsetHours = -5;  // the PC keeps local time: GGA carries UTC
  NmeaOut(f.lk, 2);
  // At zone -5, 15:04:05 becomes 200405. The record says GGA/NUL and has no altitude, so that
  // field is empty and no VTG follows.
  EXPECT_EQ(p2.TakeSent(), Nmea("GPGGA,200405,3352.10,S,15112.20,E,1,04,,,M,,,,") + "\r\n\n");
  NmeaOut(f.lk, 3);
  // Row 3 has no position yet and row 40 holds no station, so neither sends anything.
  NmeaOut(f.lk, 40);
  EXPECT_EQ(p2.TakeSent(), "");
}

// --- pairing a position with its course line -------------------------------------

class Pairing : public GpsTest {
 protected:
  // Puts the GPS on the TNC's port. The program owns the port, and the plain pointer is kept for
  // feeding it lines.
  Pairing() {
    auto port = std::make_unique<platform::MemoryPort>("COM1:");
    tnc = port.get();
    lk.tnc.tncPort = std::move(port);
    lk.cfg.tncPortUsed = -1;
    lk.cfg.singlePortGps = -1;
  }
  void Lines(const std::string& text) {
    tnc->Inject(text);
    tnc::ReceiveLoop(lk);
  }
  // The main loop's commit of a held update that waited too long.
  void Wait(double seconds) {
    f.Advance(seconds);
    // The periodic work is put at the present time after each advance, so the pass does little
    // more than look at the held position.
    lk.core.nextPeriodicTime = lk.pf.clock.Now();  // no transmit pass with its own waits
    core::MainLoopPass(lk);
  }
  std::string Station(const std::string& unit) {
    stations::FindPosit(lk, unit);
    return lk.stations.curPosit < 0 ? "-" : RTrim(lk.stations.PositsTable[lk.stations.curPosit]);
  }
  platform::MemoryPort* tnc;
};

// This one brings position and altitude but no course; the next brings course and speed but no
// position. Together they make a full report.
const std::string kGga = "$GPGGA,123456,3859.1234,N,07629.2345,W,1,08,1.2,123.4,M,-34.0,M,,";
const std::string kVtg = "$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K";

TEST_F(Pairing, CourseLineCompletesTheHeldPositionAtOnce) {
  Lines(kGga + "\r" + kVtg + "\r");
  EXPECT_EQ(Cols(OwnRecord(), 26, 78), "3859.12N/07629.23W-054/005/LORK/good GGA FIX/A=000404");
  // All three hold values must be back at rest, otherwise the position of the next burst would be
  // refused or stored at the wrong moment.
  EXPECT_EQ(lk.core.gpsHoldIndex, -1);
  EXPECT_EQ(lk.core.gpsHoldTime, 0);
  EXPECT_FALSE(lk.gps.gpsPosTaken);
}

// The position is still held after 2.2 seconds and in the table after 2.4. No course came, so its
// place keeps GGA/NUL.
TEST_F(Pairing, WithoutCourseThePositionIsStoredAfterItsTime) {
  Lines(kGga + "\r");
  EXPECT_EQ(Cols(OwnRecord(), 26, 43), "3900.00N/07700.00W");
  Wait(2.2);
  EXPECT_EQ(Cols(OwnRecord(), 26, 43), "3900.00N/07700.00W");
  Wait(0.2);
  EXPECT_EQ(Cols(OwnRecord(), 26, 56), "3859.12N/07629.23W-GGA/NUL/LORK");
}

// At 2.25 seconds the course line is turned away with the status LN2:, although the position is
// still waiting. The next main-loop pass then stores it without a course, so a late course cannot
// be joined to an old position.
TEST_F(Pairing, ALateCourseLineIsIgnored) {
  Lines(kGga + "\r");
  f.Advance(2.25);
  Lines(kVtg + "\r");
  EXPECT_EQ(lk.rx.rxStatus, "LN2:");
  EXPECT_EQ(Cols(OwnRecord(), 26, 43), "3900.00N/07700.00W") << "still held";
  Wait(0.1);
  EXPECT_EQ(Cols(OwnRecord(), 45, 51), "GGA/NUL");
}

// A VTG with empty fields still ends the wait. VTG/ERR in the course columns tells it from a
// position that had no course line at all, which keeps GGA/NUL.
TEST_F(Pairing, DamagedCourseLineStillCompletesThePosition) {
  Lines(kGga + "\r$GPVTG,,T,,M,,N,,K\r");
  EXPECT_EQ(Cols(OwnRecord(), 26, 51), "3859.12N/07629.23W-VTG/ERR");
}

// GPS and TNC share one line, and DTR says who has it. Handing it back after the position alone
// would cut off the course line that follows, so DTR must stay low until the VTG is in.
TEST_F(Pairing, HspGivesTheLineBackToTheTncOnceTheFixIsComplete) {
  lk.cfg.hspMode = -1;
  tnc->SetDtr(false);  // the shared line lent to the GPS
  Lines(kGga + "\r");
  EXPECT_FALSE(tnc->Dtr()) << "a position alone is not a complete fix";
  Lines(kVtg + "\r");
  EXPECT_TRUE(tnc->Dtr());
  EXPECT_EQ(f.Text(1, 60, 20), " Got complete VTG fi");
  EXPECT_EQ(Cols(OwnRecord(), 45, 51), "054/005");
}

TEST_F(Pairing, TwoSentencePacketOfAnotherStation) {
  // The header stands before the first sentence alone. The second arrives as a line of its own and
  // still has to join the held position of W1ABC-9, not the own station's.
  Lines("W1ABC-9>GPS,WIDE2-1:" + kGga + "\r" + kVtg + "\r");
  EXPECT_EQ(Mid(Station("W1ABC-9"), 18), "@141234z3859.12N/07629.23W>054/005/raw*/good GGA FIX/A=000404");
  EXPECT_EQ(Cols(OwnRecord(), 26, 43), "3900.00N/07700.00W");
}

// There is one hold place for all stations. When W2XYZ's position arrives, W1ABC's goes into the
// table without a course, while W2XYZ has a row with a zero position until its own turn comes.
TEST_F(Pairing, ANewerPositionPushesTheWaitingOneIntoTheTable) {
  // These positions come in packets from other stations, so the port is not treated as the own
  // GPS.
  lk.cfg.singlePortGps = 0;
  lk.cfg.ggaEnabled = -1;  // every position taken, so a second one can come while the first waits
  Lines("W1ABC>GPS:$GPGGA,120000,3859.11,N,07629.22,W,1,05\r");
  Lines("W2XYZ>GPS:$GPGGA,120001,3901.11,N,07701.22,W,1,05\r");
  EXPECT_EQ(Cols(Station("W1ABC"), 26, 51), "3859.11N/07629.22W/GGA/NUL");
  EXPECT_EQ(Cols(Station("W2XYZ"), 26, 32), "0000.00") << "not stored until its course or its time";
  Wait(2.4);
  EXPECT_EQ(Cols(Station("W2XYZ"), 26, 51), "3901.11N/07701.22W/GGA/NUL");
}

// --- the own GPS on the second port ---------------------------------------------

TEST_F(GpsTest, SecondPortGpsMovesTheOwnStation) {
  lk.cfg.gpsPortEnabled = -1;
  auto& p2 = Port2();
  // Garbage first (the port at the wrong speed), then a modern receiver's burst.
  p2.Inject(std::string("\xff\xfe\x80\x00\x13 \r\n", 8) + std::string(300, 'x') + "\r\n$GNGGA," +
            std::string(300, '9') + "\r\n");
  lk.map.qthUnset = -1;  // a first run's
  core::MainLoopPass(lk);
  EXPECT_EQ(Cols(OwnRecord(), 26, 43), "3900.00N/07700.00W");
  EXPECT_EQ(lk.map.qthUnset, -1) << "garbage is no position";
  p2.Inject(Nmea("GNRMC,123456,A,3859.12,N,07629.23,W,5.5,54.7,141226,,,A") + "\r\n" +
            Nmea("GNGSA,A,3,01,02,03,,,,,,,,,,1.0,1.0,1.0") + "\r\n");
  // An RMC brings its own course and speed, so nothing has to be waited for and one pass stores
  // the report. The GSA after it has no position and is ignored.
  core::MainLoopPass(lk);
  EXPECT_EQ(Cols(OwnRecord(), 18, 56), "@141234z3859.12N/07629.23W-054/005/LORK");
  EXPECT_EQ(lk.map.qthUnset, 0) << "the first fix ends the new-user hints";
  p2.Inject(Nmea("GNGGA,123457,3859.20,N,07629.30,W,1,08,1.2,10,M,,,,") + "\r\n" +
            Nmea("GNGLL,3859.20,N,07629.30,W,123457,A,A") + "\r\n" + Nmea("GNVTG,090.0,T,,M,012.0,N,,K,A") +
            "\r\n");
  // The whole burst is read in one pass. The GLL between the two is skipped because the GGA has
  // already given the position, and the VTG then completes it.
  core::MainLoopPass(lk);
  EXPECT_EQ(Cols(OwnRecord(), 26, 69), "3859.20N/07629.30W-090/012/LORK/good GGA FIX");

  // With the own GPS off its lines must still be taken from the port, otherwise they would pile up
  // and be decoded late when it is switched on again.
  lk.cfg.gpsOffFlag = -1;
  p2.Inject(Nmea("GNRMC,123500,A,3800.00,N,07600.00,W,5.5,54.7,141226,,,A") + "\r\n");
  core::MainLoopPass(lk);
  EXPECT_EQ(Cols(OwnRecord(), 26, 32), "3859.20") << "the own GPS switched off";
  EXPECT_EQ(p2.BytesWaiting(), 0) << "its lines are still read";
}

// --- bad input from the air -------------------------------------------------------

TEST_F(GpsTest, BrokenSentencesInPacketsStoreNothing) {
  // These cover missing and overlong fields, a wrong checksum, a void fix, coordinates out of
  // range and stray bytes. The VTG is a sound sentence, but there is no held position for it to
  // complete.
  const std::vector<std::string> infos = {
      "$GPGGA",
      "$GPGGA,,,,,,,,,,,,,,,",
      "$GPGGA,123456,3859.1234,N,07629.2345,W,1,08,1.2,123.4,M,-34.0,M,,*FF",
      "$GPRMC,123456,V,3859.12,N,07629.23,W,,,141226",
      "$GPGLL,99999.99,N,99999.99,W",
      "$GPGGA," + std::string(280, ','),
      "$GPGGA,123456,3859." + std::string(250, '1') + ",N,07629.23,W,1",
      std::string("$GPGGA,12\x01\x02\xff,3859.12,N\x80,07629.23,W,1", 35),
      "$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K",
      "$PGRMZ,,,",
  };
  for (const std::string& info : infos) {
    std::string line = "W1ABC>GPS:" + info, out;
    // Reset for each sentence, so a flag left by one cannot be taken for the result of the next.
    lk.stations.positReady = false;
    receive::DoRcvPkt(lk, line, out);
    EXPECT_FALSE(lk.stations.positReady) << info;
    // The hold has to be checked as well as the table, since a position kept there would be stored
    // later.
    EXPECT_EQ(lk.core.gpsHoldIndex, -1) << info;
    stations::FindPosit(lk, "W1ABC");
    EXPECT_EQ(lk.stations.curPosit, -1) << info;
  }
  // The count is taken after all the sentences, so it would also show a row stored under some
  // other call than W1ABC.
  EXPECT_EQ(lk.stations.positCount, 0);
}

}  // namespace
}  // namespace lork::gps::testing
