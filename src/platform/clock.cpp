#include "platform/clock.h"

#include <cmath>
#include <ctime>
#include <thread>

namespace lork::platform {

namespace {

double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The system's local wall clock as a zone-free count, so that midnight of
// local time falls on a multiple of 86400.
double LocalWallEpoch() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  const time_t t = ts.tv_sec;
  // The zone's offset is looked up once a second: localtime_r reads the
  // zone rules on every call, and the receive loop asks for the time on
  // every line.
  thread_local time_t offsetSecond = -1;
  thread_local long offset = 0;
  if (t != offsetSecond) {
    tm local{};
    localtime_r(&t, &local);
    offset = local.tm_gmtoff;
    offsetSecond = t;
  }
  return static_cast<double>(t + offset) + ts.tv_nsec * 1e-9;
}

int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Splits program time into day number and seconds of that day, keeping
// the seconds inside [0, 86400) whatever the rounding.
void Split(double epoch, int64_t& day, double& seconds) {
  double d = std::floor(epoch / Clock::kSecondsPerDay);
  seconds = epoch - d * Clock::kSecondsPerDay;
  if (seconds >= Clock::kSecondsPerDay) {
    seconds -= Clock::kSecondsPerDay;
    d += 1;
  }
  if (seconds < 0) seconds = 0;
  day = static_cast<int64_t>(d);
}

}  // namespace

// Civil-date arithmetic over 400-year eras (H. Hinnant's algorithm).
int64_t DayNumber(Date date) {
  int64_t y = date.year;
  int64_t m = date.month;
  // Carry months out of range into the year first.
  y += FloorDiv(m - 1, 12);
  m = m - 12 * FloorDiv(m - 1, 12);
  y -= m <= 2;
  const int64_t era = FloorDiv(y, 400);
  const int64_t yoe = y - era * 400;
  const int64_t mp = (m + 9) % 12;
  const int64_t doy = (153 * mp + 2) / 5;  // day 1 of the month
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468 + (date.day - 1);
}

Date DateOfDay(int64_t z) {
  z += 719468;
  const int64_t era = FloorDiv(z, 146097);
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t d = doy - (153 * mp + 2) / 5 + 1;
  const int64_t m = mp < 10 ? mp + 3 : mp - 9;
  const int64_t y = yoe + era * 400 + (m <= 2);
  return Date{static_cast<int>(y), static_cast<int>(m), static_cast<int>(d)};
}

Clock::Clock() = default;

Clock Clock::Virtual(double startSecondsOfDay, Date date, double scale) {
  Clock c;
  c.virtual_ = true;
  c.scale_ = std::isfinite(scale) && scale > 0 ? scale : 0;
  if (!std::isfinite(startSecondsOfDay)) startSecondsOfDay = 0;
  c.base_ = static_cast<double>(DayNumber(date)) * kSecondsPerDay + startSecondsOfDay;
  c.realStart_ = SteadySeconds();
  return c;
}

double Clock::Epoch() const {
  if (!virtual_) return LocalWallEpoch() + offset_;
  double moved = scale_ > 0 ? (SteadySeconds() - realStart_) * scale_ : 0;
  return base_ + moved + offset_;
}

double Clock::Now() const {
  int64_t day;
  double seconds;
  Split(Epoch(), day, seconds);
  return seconds;
}

Date Clock::Today() const {
  int64_t day;
  double seconds;
  Split(Epoch(), day, seconds);
  return DateOfDay(day);
}

int Clock::Weekday() const {
  int64_t day;
  double seconds;
  Split(Epoch(), day, seconds);
  // 1970-01-01 was a Thursday.
  return static_cast<int>(((day + 4) % 7 + 7) % 7);
}

void Clock::SetTimeOfDay(double secondsOfDay) {
  if (!std::isfinite(secondsOfDay)) return;
  secondsOfDay = std::fmod(secondsOfDay, kSecondsPerDay);
  if (secondsOfDay < 0) secondsOfDay += kSecondsPerDay;
  int64_t day;
  double seconds;
  Split(Epoch(), day, seconds);
  offset_ += secondsOfDay - seconds;
}

void Clock::Advance(double seconds) {
  if (!virtual_ || !std::isfinite(seconds) || seconds <= 0) return;
  offset_ += seconds;
}

void Clock::FollowSystemClock() {
  // Never backwards: deadlines taken on the stepped clock must still come.
  if (virtual_ && Epoch() > LocalWallEpoch()) {
    RunAtRealSpeed();
    return;
  }
  virtual_ = false;
  scale_ = 1;
  base_ = realStart_ = offset_ = 0;
}

void Clock::RunAtRealSpeed() {
  if (!virtual_) return;
  const double now = Epoch();
  scale_ = 1;
  realStart_ = SteadySeconds();
  base_ = now;
  offset_ = 0;
}

void Clock::Wait(double seconds) {
  if (!std::isfinite(seconds) || seconds <= 0) return;
  if (IsStepped()) {
    Advance(seconds);
    return;
  }
  double real = virtual_ ? seconds / scale_ : seconds;
  std::this_thread::sleep_for(std::chrono::duration<double>(real));
}

}  // namespace lork::platform
