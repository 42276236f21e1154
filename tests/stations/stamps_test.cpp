/*
 * Tests the time stamps put on records and the work done when a new hour begins. MakeStamps turns
 * the clock, band and zone settings into day, hour and minute texts. HourTick follows it and opens
 * a column of heard counts, writes a tick line to the mail log and ends an expired beam heading.
 * The hour tests move a virtual clock and run both in that order.
 */
#include <gtest/gtest.h>

#include "stations/stations_fixture.h"

namespace lork::stations::testing {
namespace {

struct StampCase {
  const char* what;
  int day;
  double seconds;
  bool hf, zulu;
  double zone;
  const char* ddhhmm;
  char suffix;
  int hour;
};

TEST(MakeStamps, LocalAndUtcStamps) {
  // Local time less the zone gives UTC: 21:30 with zone -5 is 02:30 on day 15. Going back from day
  // 1 gives day 00, since the month is not consulted.
  const StampCase cases[] = {
      {"HF evening turns into the next UTC day", 14, 21 * 3600 + 30 * 60, true, false, -5, "150230", 'z', 2},
      {"HF 19:00 gives hour 00, never 24", 14, 19 * 3600, true, false, -5, "150000", 'z', 0},
      {"HF east of Greenwich goes back a day", 1, 3600 + 5 * 60, true, false, 2, "002305", 'z', 23},
      {"HF half-hour zone", 14, 21 * 3600 + 30 * 60, true, false, -3.5, "150100", 'z', 1},
      {"VHF keeps local time", 14, 21 * 3600 + 30 * 60 + 59, false, false, -5, "142130", '/', 21},
      {"UTC PC clock is not converted", 14, 21 * 3600 + 30 * 60, true, true, -5, "142130", 'z', 21},
      {"UTC PC clock on VHF", 9, 7 * 3600 + 5 * 60, false, true, -5, "090705", 'z', 7},
  };
  for (const auto& c : cases) {
    platform::Platform pf(platform::Adapter::Ega(), TestDir(),
                          platform::Clock::Virtual(c.seconds, {2026, 12, c.day}, 0));
    Lork lk(pf);
    lk.cfg.hfBand = c.hf ? -1 : 0;
    lk.cfg.zuluClock = c.zulu ? -1 : 0;
    lk.cfg.utcOffsetHours = c.zone;
    MakeStamps(lk);
    EXPECT_EQ(lk.stations.stampDDHHMM, c.ddhhmm) << c.what;
    EXPECT_EQ(lk.stations.stampRecved, std::string(c.ddhhmm) + " ") << c.what;
    EXPECT_EQ(lk.stations.stampEntered, "@" + std::string(c.ddhhmm) + c.suffix) << c.what;
    EXPECT_EQ(lk.stations.stampHour, c.hour) << c.what;
  }
}

class HourTickTest : public StationsTest {
 protected:
  // The tick of hour `h` (stamps made at h:00:05).
  void TickAt(int h) {
    pf.clock.SetTimeOfDay(h * 3600 + 5);
    // The stamps must be made first, or the tick would work with those of the previous hour.
    MakeStamps(lk);
    HourTick(lk);
  }
};

TEST_F(HourTickTest, OpensHourColumnsAndKeepsTheNewest23) {
  auto& st = lk.stations;
  FillLatest(2);
  st.HeardCounts[1][2] = 4;  // left by an earlier use of the column
  TickAt(0);
  // Index 0 of a column holds the hour it stands for, the others the counts per list slot. Opening
  // a column has to clear what an earlier use left there.
  EXPECT_EQ(st.hourCount, 1);
  EXPECT_EQ(st.HeardCounts[1][2], 0);
  st.HeardCounts[1][1] = 5;  // heard in the oldest hour
  for (int h = 1; h <= 22; ++h) TickAt(h);
  EXPECT_EQ(st.hourCount, 23);
  EXPECT_EQ(st.HeardCounts[23][0], 22);
  st.HeardCounts[23][2] = 9;

  TickAt(23);
  EXPECT_EQ(st.hourCount, 23);
  // The 24th tick shifts the columns down by one. The 5 from hour 0 disappears, the 9 moves from
  // column 23 to 22, and column 23 starts empty.
  for (int c = 1; c <= 23; ++c) ASSERT_EQ(st.HeardCounts[c][0], c) << c;  // hour 0 dropped
  EXPECT_EQ(st.HeardCounts[1][1], 0);
  EXPECT_EQ(st.HeardCounts[22][2], 9);
  EXPECT_EQ(st.HeardCounts[23][2], 0);
}

TEST_F(HourTickTest, TickLinesOverwriteTheNewerOfTwo) {
  auto& st = lk.stations;
  TickAt(13);
  EXPECT_EQ(st.mailIndex, 1);
  EXPECT_EQ(st.MailLog[1], PadTo("TIME * TICK:12-14-2026 13:00:05", 80));
  TickAt(14);
  EXPECT_EQ(st.mailIndex, 2);
  TickAt(15);
  // When the last two lines are both ticks, the newer is overwritten. A quiet spell therefore
  // takes two lines, its first and its latest tick, and does not push traffic out of the log.
  EXPECT_EQ(st.mailIndex, 2);
  EXPECT_EQ(Trim(st.MailLog[1]), "TIME * TICK:12-14-2026 13:00:05");
  EXPECT_EQ(Trim(st.MailLog[2]), "TIME * TICK:12-14-2026 15:00:05");

  // Traffic in between: the next tick follows it.
  st.MailLog[3] = PadTo("K1ABC>W1AW:hello", 80);
  st.mailIndex = 3;
  TickAt(16);
  EXPECT_EQ(st.mailIndex, 4);

  // The ring wraps after slot 23, and two ticks across the wrap still pair.
  st.mailIndex = 23;
  st.MailLog[23] = PadTo("K1ABC>W1AW:late", 80);
  TickAt(17);
  EXPECT_EQ(st.mailIndex, 1);
  TickAt(18);
  EXPECT_EQ(st.mailIndex, 2);
  // Slots 23 and 1 are now both ticks, so the look at the line before slot 1 has to go round to
  // slot 23.
  st.MailLog[23] = st.MailLog[1];
  st.mailIndex = 1;
  TickAt(19);
  EXPECT_EQ(st.mailIndex, 1);
}

TEST_F(HourTickTest, TemporaryBeamHeadingExpiresAfterThreeHours) {
  auto& own = lk.stations.PositsTable[0];
  own = Report("N0CALL", "3900.00N/07700.00W", '\\', "DFS2360/bearing 120 comment text up to wX");
  // The last column is filled so that the check of the whole record shows whether the notice
  // replaces all of the old text.
  own[79] = 'w';
  const std::string head = Left(own, 44);
  double& t = lk.special.beamHeadingTime;

  t = 10 * 3600 + 30;
  TickAt(12);  // two hours on
  EXPECT_EQ(Left(own, 52), head + "DFS2360/");
  TickAt(13);
  EXPECT_EQ(Left(own, 52), head + "DFS2360/");
  TickAt(14);  // four hours on
  EXPECT_EQ(own, PadTo(head + "Beam heading canceled after 3 hours", 80));
  EXPECT_EQ(t, 0);

  // Entered before midnight: still on an hour after it.
  own = Report("N0CALL", "3900.00N/07700.00W", '\\', "DFS2360/");
  // The clock reads less than the start time after midnight. The elapsed time must wrap: 23:00 to
  // 01:00 is two hours, and 03:00 is past the limit.
  t = 23 * 3600;
  TickAt(1);
  EXPECT_EQ(Mid(own, 45, 8), "DFS2360/");
  TickAt(3);
  EXPECT_EQ(Mid(own, 45, 35), "Beam heading canceled after 3 hours");

  // A permanent heading (time 0) stays.
  own = Report("N0CALL", "3900.00N/07700.00W", '\\', "DFS2360/");
  TickAt(20);
  EXPECT_EQ(Mid(own, 45, 8), "DFS2360/");
}

}  // namespace
}  // namespace lork::stations::testing
