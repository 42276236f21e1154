// Time of day and date. The real clock follows the system clock; the virtual
// clock starts where told and moves with real time times a factor, or only
// when advanced (scale 0: tests and headless runs step it). Setting the time
// (from GPS) moves an offset inside the program; the system clock is never
// touched.
//
// Inside, program time is one number: seconds since 1970-01-01 00:00 of the
// program's local wall clock (no time zone, no daylight saving jumps once
// read). Time of day and date are both cut from it, so they always agree and
// midnight moves the date on with correct month ends and leap years.
#pragma once

#include <chrono>
#include <cstdint>

namespace lork::platform {

struct Date {
  int year = 2000, month = 1, day = 1;
  friend bool operator==(const Date&, const Date&) = default;
};

// Days since 1970-01-01 of a proleptic Gregorian date, and back. Months and
// days out of range are carried over (month 13 is January of the next year,
// day 0 the last day of the month before).
int64_t DayNumber(Date date);
Date DateOfDay(int64_t dayNumber);

class Clock {
 public:
  static constexpr double kSecondsPerDay = 86400;

  // Real time.
  Clock();
  // Virtual time starting at `startSecondsOfDay` on `date`, moving `scale`
  // program seconds per real second (0: only Advance moves it).
  static Clock Virtual(double startSecondsOfDay, Date date, double scale);

  // Seconds since midnight, 0 <= Now() < 86400.
  double Now() const;
  Date Today() const;
  // Day of the week, 0 = Sunday.
  int Weekday() const;
  // Moves the program's time of day to `secondsOfDay` (same date).
  void SetTimeOfDay(double secondsOfDay);
  bool IsVirtual() const { return virtual_; }
  double Scale() const { return scale_; }
  // True for a virtual clock that moves only through Advance and Wait.
  bool IsStepped() const { return virtual_ && scale_ == 0; }
  // Moves virtual time forward; ignored by the real clock.
  void Advance(double seconds);
  // Lets `seconds` of program time go by: sleeps on a running clock,
  // advances a stepped one.
  void Wait(double seconds);
  // Program time as seconds since 1970 (local time of the program).
  double Epoch() const;
  // From now on the clock follows the system clock. A run that reaches the
  // air must not let its schedules race on a stepped clock. A stepped clock
  // already ahead of the system clock is not set back (that would hold up
  // every deadline taken on it): it moves on at real speed from where it is.
  void FollowSystemClock();
  // From now on virtual time moves with real time (scale 1), on from where
  // it is: keeps a chosen date, yet no schedule races.
  void RunAtRealSpeed();

 private:
  bool virtual_ = false;
  double scale_ = 1;
  double base_ = 0;        // virtual: program epoch at realStart_
  double realStart_ = 0;   // virtual: steady-clock seconds when it started
  double offset_ = 0;      // set-time offset and stepped advances
};

}  // namespace lork::platform
