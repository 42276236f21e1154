/*
 * Checks the calendar arithmetic and the ways a clock can move. A virtual clock of speed 0 stands
 * still until Wait or Advance moves it, one with a positive speed runs at that multiple of real
 * time, and a default-constructed one follows local system time. Stepped clocks are therefore
 * compared almost exactly, while cases that touch real time allow for delays. The last test takes
 * stepped clocks over to real time in both ways on offer.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <string>

#include "platform/clock.h"

namespace lork::platform {
namespace {

TEST(DayNumber, RoundTripsAndKnownDays) {
  EXPECT_EQ(DayNumber({1970, 1, 1}), 0);
  // 30 years of 365 days and 7 leap days make 10957 for 1 January 2000; 31 and 29 more days reach
  // 1 March.
  EXPECT_EQ(DayNumber({2000, 3, 1}), 11017);
  EXPECT_EQ(DayNumber({1969, 12, 31}), -1);
  // Month and day out of range carry over.
  EXPECT_EQ(DateOfDay(DayNumber({2023, 13, 1})), (Date{2024, 1, 1}));
  // Day 0 of March is the day before 1 March, which a leap year makes the 29th.
  EXPECT_EQ(DateOfDay(DayNumber({2024, 3, 0})), (Date{2024, 2, 29}));
  // The range takes in 1900 and 2100, which have no 29 February, and 2000, which has one; days
  // before 1970 test negative numbers.
  for (int64_t d = DayNumber({1899, 12, 25}); d < DayNumber({2101, 1, 5}); d += 7) {
    Date date = DateOfDay(d);
    ASSERT_EQ(DayNumber(date), d) << date.year << "-" << date.month << "-" << date.day;
  }
}

struct MidnightCase {
  Date before, after;
};

class ClockMidnight : public ::testing::TestWithParam<MidnightCase> {};

TEST_P(ClockMidnight, WrapsTimeAndMovesTheDate) {
  const auto& c = GetParam();
  // Half a second before midnight, so one second on is 0.5 of the next day; speed 0 keeps real
  // time out of it.
  Clock clock = Clock::Virtual(86399.5, c.before, 0);
  EXPECT_DOUBLE_EQ(clock.Now(), 86399.5);
  EXPECT_EQ(clock.Today(), c.before);
  clock.Advance(1.0);
  EXPECT_NEAR(clock.Now(), 0.5, 1e-6);
  EXPECT_EQ(clock.Today(), c.after);
}

INSTANTIATE_TEST_SUITE_P(MonthEnds, ClockMidnight,
                         ::testing::Values(MidnightCase{{2023, 2, 28}, {2023, 3, 1}},
                                           MidnightCase{{2024, 2, 28}, {2024, 2, 29}},
                                           MidnightCase{{2024, 2, 29}, {2024, 3, 1}},
                                           MidnightCase{{2100, 2, 28}, {2100, 3, 1}},
                                           MidnightCase{{2000, 2, 28}, {2000, 2, 29}},
                                           MidnightCase{{2024, 4, 30}, {2024, 5, 1}},
                                           MidnightCase{{2026, 12, 31}, {2027, 1, 1}}),
                         [](const auto& info) {
                           // The starting date names the case, such as 2023_2_28, since gtest
                           // takes only letters, digits and underscores; two cases starting on one
                           // date would clash.
                           const Date& d = info.param.before;
                           return std::to_string(d.year) + "_" + std::to_string(d.month) + "_" +
                                  std::to_string(d.day);
                         });

TEST(VirtualClock, SteppedMovesOnlyWhenTold) {
  Clock clock = Clock::Virtual(3600, {2024, 1, 1}, 0);
  EXPECT_TRUE(clock.IsVirtual());
  EXPECT_TRUE(clock.IsStepped());
  EXPECT_EQ(clock.Weekday(), 1);  // a Monday
  double epoch = clock.Epoch();
  EXPECT_DOUBLE_EQ(clock.Now(), 3600);
  clock.Wait(2.5);
  EXPECT_DOUBLE_EQ(clock.Now(), 3602.5);
  clock.Advance(-100);  // never backwards
  EXPECT_DOUBLE_EQ(clock.Now(), 3602.5);
  // The wait counts 2.5 and the refused step back counts nothing.
  EXPECT_DOUBLE_EQ(clock.Epoch() - epoch, 2.5);
  // Five days on across the month's days: the weekday follows.
  clock.Advance(5 * 86400);
  // 3602.5 seconds into 1 January plus five whole days is the same time on the 6th, and weekday 1
  // becomes 6.
  EXPECT_EQ(clock.Today(), (Date{2024, 1, 6}));
  EXPECT_EQ(clock.Weekday(), 6);
}

TEST(VirtualClock, SetTimeOfDayKeepsTheDate) {
  Clock clock = Clock::Virtual(86000, {2024, 12, 31}, 0);
  // Going from 86000 to 10 is not taken as passing midnight, so the date must stay.
  clock.SetTimeOfDay(10);
  EXPECT_NEAR(clock.Now(), 10, 1e-6);
  EXPECT_EQ(clock.Today(), (Date{2024, 12, 31}));
  clock.SetTimeOfDay(86390);
  // 86390 + 20 is 86410, which is 10 seconds into the next day; here the date does move.
  clock.Advance(20);
  EXPECT_NEAR(clock.Now(), 10, 1e-6);
  EXPECT_EQ(clock.Today(), (Date{2025, 1, 1}));
}

TEST(VirtualClock, RunningClockMovesWithScaledRealTime) {
  Clock clock = Clock::Virtual(100, {2024, 6, 1}, 1000);
  EXPECT_FALSE(clock.IsStepped());
  double before = clock.Now();
  clock.Wait(2);  // about 2 ms of real time
  EXPECT_GE(clock.Now() - before, 2.0);
  // At speed 1000 this bound lets a loaded machine stall for 3.6 real seconds.
  EXPECT_LT(clock.Now() - before, 3600.0);
  // A copy keeps running on the same time line.
  Clock copy = clock;
  EXPECT_NEAR(copy.Now(), clock.Now(), 50);
}

double LocalSecondsOfDay() {
  time_t t = time(nullptr);
  tm local{};
  localtime_r(&t, &local);
  return local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
}

// Difference of two times of day, across midnight.
double DayDistance(double a, double b) {
  double d = std::fabs(a - b);
  // For 86399 and 1 the plain difference is 86398, the way across midnight 2.
  return std::min(d, 86400 - d);
}

TEST(RealClock, FollowsLocalTimeAndSetsOnlyAnOffset) {
  Clock clock;
  EXPECT_FALSE(clock.IsVirtual());
  EXPECT_LT(DayDistance(clock.Now(), LocalSecondsOfDay()), 2.0);
  time_t t = time(nullptr);
  tm local{};
  localtime_r(&t, &local);
  Date today = clock.Today();
  // The date is read at two moments, which could fall on either side of midnight.
  if (clock.Now() > 2 && clock.Now() < 86398) {  // not at midnight
    EXPECT_EQ(today, (Date{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday}));
    EXPECT_EQ(clock.Weekday(), local.tm_wday);
  }

  // The remainder keeps the target inside one day: 82800 + 10800 gives 7200.
  double target = std::fmod(clock.Now() + 3 * 3600, 86400);
  clock.SetTimeOfDay(target);
  EXPECT_LT(DayDistance(clock.Now(), target), 1.0);
  clock.Advance(1000);  // ignored by the real clock
  EXPECT_LT(DayDistance(clock.Now(), target), 1.0);
  // The system's time was not touched.
  EXPECT_LT(DayDistance(Clock().Now(), LocalSecondsOfDay()), 2.0);
}

}  // namespace

// A stepped clock handed a real port: waits take real time from then on.
TEST(VirtualClock, SteppedClockLeavesSteppingForRealTime) {
  Clock toSystem = Clock::Virtual(100, {2024, 6, 1}, 0);
  // The virtual date lies behind the system's, so following it is a jump forward.
  toSystem.FollowSystemClock();
  EXPECT_FALSE(toSystem.IsStepped());
  EXPECT_LT(DayDistance(toSystem.Now(), LocalSecondsOfDay()), 2.0);
  // Stepped ahead of the system clock: never set back.
  Clock ahead = Clock::Virtual(Clock().Now(), Clock().Today(), 0);
  ahead.Advance(3600);
  // Epoch is compared because Now would wrap if the extra hour crossed midnight.
  const double before = ahead.Epoch();
  ahead.FollowSystemClock();
  EXPECT_FALSE(ahead.IsStepped());
  EXPECT_GE(ahead.Epoch(), before);

  Clock running = Clock::Virtual(100, {2024, 6, 1}, 0);
  running.Advance(50);
  // Unlike FollowSystemClock this keeps the virtual date and time, and only lets them run: 100 +
  // 50 + 0.05 is the time expected below.
  running.RunAtRealSpeed();
  EXPECT_FALSE(running.IsStepped());
  EXPECT_EQ(running.Today(), (Date{2024, 6, 1}));
  const auto start = std::chrono::steady_clock::now();
  running.Wait(0.05);
  const double real = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_GE(real, 0.04);
  EXPECT_NEAR(running.Now(), 150.05, 1.0);
}

}  // namespace lork::platform
