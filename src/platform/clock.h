// Time of day and date. The real clock follows the system clock; the virtual
// clock starts where told and moves with real time times a factor, or only
// when advanced (scale 0: tests and headless runs step it). Setting the time
// (from GPS) moves an offset inside the program; the system clock is never
// touched.
#pragma once

#include <chrono>
#include <cstdint>

namespace lork::platform {

struct Date {
  int year = 2000, month = 1, day = 1;
};

class Clock {
 public:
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
  // Moves virtual time forward; ignored by the real clock.
  void Advance(double seconds);
  // Lets `seconds` of program time go by: sleeps on a running clock,
  // advances a stepped one.
  void Wait(double seconds);
  // Program time as seconds since 1970 (local time of the program).
  double Epoch() const;

 private:
  double RealEpochLocal() const;
  bool virtual_ = false;
  double scale_ = 1;
  double base_ = 0;        // virtual: program epoch at realStart_
  double realStart_ = 0;   // real epoch when the virtual clock started
  double offset_ = 0;      // set-time offset
};

}  // namespace lork::platform
