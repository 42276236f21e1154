/*
 * Moves the own station around a circle and reports it as NMEA sentences. Position and course are
 * computed from the time alone; only next_, the time of the next report, is kept between calls of
 * Due. SimGpsPort collects what Due returns in out_ until it is read.
 */
#include "link/sim_gps.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/clock.h"

namespace lork::link {

namespace {

constexpr double kPi = 3.14159265358979323846;

double Phase(double epoch) { return std::fmod(epoch, OwnDrive::kPeriod) / OwnDrive::kPeriod * 2 * kPi; }

std::string Sentence(const std::string& body) {
  unsigned char x = 0;
  for (char c : body) x ^= static_cast<unsigned char>(c);
  char buf[8];
  std::snprintf(buf, sizeof buf, "*%02X\r\n", x);
  return "$" + body + buf;
}

// "DDMM.mmm,N" (digits 2) or "DDDMM.mmm,W" (digits 3), north and west positive.
std::string Angle(double deg, int digits, char pos, char neg) {
  const long thousandths = std::lround(std::fabs(deg) * 60000);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%0*ld%02ld.%03ld,%c", digits, thousandths / 60000, thousandths % 60000 / 1000,
                thousandths % 1000, deg < 0 ? neg : pos);
  return buf;
}

}  // namespace

double OwnDrive::Lat(double epoch) const { return lat_ + kRadius * std::cos(Phase(epoch)); }

double OwnDrive::Lon(double epoch) const {
  // A degree of longitude shrinks with the cosine of the latitude: at 60 degrees the offset is
  // doubled to keep the path round. The floor of 0.05 bounds the offset near the poles.
  const double c = std::max(std::cos(lat_ * kPi / 180), 0.05);
  return lon_ + kRadius * std::sin(Phase(epoch)) / c;
}

double OwnDrive::Course(double epoch) const {
  // North and east parts of the motion; longitude grows westwards.
  const double p = Phase(epoch);
  // At phase 0 the station is north of the centre and heads west: atan2 gives -90, which becomes
  // 270.
  double deg = std::atan2(-std::cos(p), -std::sin(p)) * 180 / kPi;
  if (deg < 0) deg += 360;
  return deg;
}

// Circumference in degrees, times 60 nautical miles a degree, over the period in hours.
double OwnDrive::Knots() const { return 2 * kPi * kRadius * 60 / (kPeriod / 3600); }

std::string OwnDrive::Due(double epoch) {
  // A negative next_, or one out of step with the clock, restarts at epoch, so one report is due
  // immediately.
  if (next_ < 0 || next_ > epoch + kInterval || next_ < epoch - 10 * kInterval) next_ = epoch;
  std::string out;
  while (next_ <= epoch) {
    const double t = next_;
    next_ += kInterval;
    // Skips the report but not its time step, so the loop ends even after the limit is reached.
    if (out.size() > kMaxPending) continue;
    const long s = static_cast<long>(std::fmod(t, platform::Clock::kSecondsPerDay));
    char hms[32];
    std::snprintf(hms, sizeof hms, "%02ld%02ld%02ld", s / 3600, s / 60 % 60, s % 60);
    char vtg[64];
    std::snprintf(vtg, sizeof vtg, "GPVTG,%05.1f,T,,M,%05.1f,N,%05.1f,K", Course(t), Knots(), Knots() * 1.852);
    out += Sentence("GPGGA," + std::string(hms) + "," + Angle(Lat(t), 2, 'N', 'S') + "," +
                    Angle(Lon(t), 3, 'W', 'E') + ",1,08,1.0,0012.3,M,-034.0,M,,");
    out += Sentence(vtg);
  }
  return out;
}

int SimGpsPort::BytesWaiting() {
  if (!open_) return 0;
  if (out_.size() < OwnDrive::kMaxPending) out_ += drive_.Due(clock_.Epoch());
  return static_cast<int>(out_.size());
}

std::string SimGpsPort::Read(size_t max) {
  // Called for its side effect of topping up out_, so reading works without asking for the count
  // first.
  BytesWaiting();
  std::string out = out_.substr(0, max);
  out_.erase(0, out.size());
  return out;
}

}  // namespace lork::link
