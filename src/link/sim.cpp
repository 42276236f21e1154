/*
 * Plays a TNC on a simulated channel behind the serial port calls, without a thread or timer.
 * While the port is open, its reads, writes and DTR changes first run Step, which brings the
 * scenario up to the clock, hands its events to the interpreter and gives the interpreter's own
 * frames back to the scenario. DTR selects whether the program reads the interpreter's output or
 * gps_. last_ holds the time of the latest step, and both the fixes and the transmitted frames are
 * dated by it.
 */
#include "link/sim.h"

#include <climits>
#include <cmath>
#include <cstdio>

#include "platform/clock.h"
#include "platform/errors.h"

namespace lork::link {

namespace {

std::string Two(long v) {
  char buf[24];  // room for any long
  std::snprintf(buf, sizeof buf, "%02ld", v);
  return buf;
}

std::string Checksummed(const std::string& body) {
  unsigned char x = 0;
  for (char c : body) x ^= static_cast<unsigned char>(c);
  char buf[8];
  std::snprintf(buf, sizeof buf, "*%02X\r\n", x);
  return "$" + body + buf;
}

// "DDMM.mmm,N" / "DDDMM.mmm,W" of degrees north and west positive.
std::string NmeaLat(double lat) {
  double a = std::fabs(lat);
  // Rounding the whole angle before splitting it carries correctly, so the minutes never print as
  // 60.000. 38.9 gives 2334000, which prints as 3854.000,N.
  long thousandths = std::lround(a * 60000);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02ld%02ld.%03ld,%c", thousandths / 60000, thousandths % 60000 / 1000,
                thousandths % 1000, lat < 0 ? 'S' : 'N');
  return buf;
}
std::string NmeaLon(double lon) {
  double a = std::fabs(lon);
  long thousandths = std::lround(a * 60000);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%03ld%02ld.%03ld,%c", thousandths / 60000, thousandths % 60000 / 1000,
                thousandths % 1000, lon < 0 ? 'E' : 'W');
  return buf;
}

}  // namespace

SimPort::SimPort(const platform::Clock& clock, const SimOptions& options, std::string name)
    : clock_(clock),
      name_(std::move(name)),
      tnc_(clock, kBanner),
      scenario_(options, clock.Epoch()),
      last_(clock.Epoch()) {
  // The own GPS sits a little north-west of the middle of the scenario.
  gpsLat_ = scenario_.CentreLat() + 0.012;
  gpsLon_ = scenario_.CentreLon() + 0.018;
}

std::string SimPort::Eol() const { return tnc_.Value("AUTOLF") == "ON" ? "\r\n" : "\r"; }

void SimPort::Step() {
  double now = clock_.Epoch();
  double gap = now - last_;
  if (gap < 0 || gap > kMaxCatchUp) scenario_.Shift(gap);
  last_ = now;
  scenario_.SetOperator(tnc_.MyCall());
  for (const auto& e : scenario_.Advance(now)) Deliver(e);
  tnc_.Poll();
  // Taken after Poll, so that frames it queued go on the air in this same step.
  TakeOwnFrames();
  if (GpsSide()) GpsFixes();
  if (drive_ && !GpsSide()) tnc_.EmitToHost(drive_->Due(now));
}

void SimPort::Deliver(const SimEvent& e) {
  if (e.isFrame) {
    // No line end is added here: the text stays glued to the front of whatever Heard puts out
    // next.
    if (!e.text.empty() && tnc_.Monitor()) tnc_.EmitToHost(e.text);
    tnc_.Heard(e.frame);
  } else if (!e.monitored || tnc_.Monitor()) {
    tnc_.EmitToHost(e.text + Eol());
  }
}

// Frames the interpreter put on the air: the program's own go to the
// scenario; repeats of heard frames (DIGIPEAT with MYALIAS) go nowhere.
void SimPort::TakeOwnFrames() {
  std::string me = tnc_.MyCall();
  for (const auto& f : tnc_.TakeFrames())
    if (AddressText(f.src) == me) scenario_.Transmitted(f, last_);
}

void SimPort::GpsFixes() {
  // Normally nextFix_ is at most a second ahead. With last_ at 1000, a nextFix_ of 996 yields five
  // fixes, while 990 is too old and restarts at 1000 with one.
  if (nextFix_ > last_ + 2 || nextFix_ < last_ - 5) nextFix_ = last_;  // clock moved
  while (nextFix_ <= last_) {
    double t = nextFix_;
    nextFix_ += 1;
    // nextFix_ has already moved on, so the loop still ends; a full buffer keeps its old sentences
    // and loses the new ones.
    if (gps_.size() > kMaxGpsBuffer) continue;
    double days = std::floor(t / platform::Clock::kSecondsPerDay);
    platform::Date d = platform::DateOfDay(static_cast<int64_t>(days));
    // Seconds since midnight: 3725 becomes 010205.
    long s = static_cast<long>(t - days * platform::Clock::kSecondsPerDay);
    std::string hms = Two(s / 3600) + Two(s / 60 % 60) + Two(s % 60);
    gps_ += Checksummed("GPRMC," + hms + ",A," + NmeaLat(gpsLat_) + "," + NmeaLon(gpsLon_) + ",000.0,000.0," +
                        Two(d.day) + Two(d.month) + Two(d.year % 100) + ",,");
    gps_ += Checksummed("GPGGA," + hms + "," + NmeaLat(gpsLat_) + "," + NmeaLon(gpsLon_) + ",1,08,1.0,0012.3,M,-034.0,M,,");
  }
}

int SimPort::BytesWaiting() {
  if (!open_) return 0;
  Step();
  size_t n = GpsSide() ? gps_.size() : tnc_.ToHostSize();
  return static_cast<int>(std::min<size_t>(n, INT_MAX));
}

std::string SimPort::Read(size_t max) {
  if (!open_) return {};
  Step();
  if (!GpsSide()) return tnc_.TakeToHost(max);
  std::string out = gps_.substr(0, max);
  gps_.erase(0, out.size());
  return out;
}

bool SimPort::Write(std::string_view bytes) {
  if (!open_) return false;
  Step();
  if (GpsSide()) return true;  // the GPS takes no input
  tnc_.FromHost(bytes);
  // Hands over at once what the input caused to be sent, rather than leaving it until the next
  // step.
  TakeOwnFrames();
  return true;
}

void SimPort::SetDtr(bool on) {
  // The time up to now belongs to the side still selected, so it is played out before the line
  // switches.
  if (open_) Step();
  bool wasGps = GpsSide();
  dtr_ = on;
  if (GpsSide() == wasGps) return;
  // Cleared in both directions, so a later switch to the GPS starts with a fresh fix and not with
  // old sentences.
  gps_.clear();
  if (GpsSide()) {
    nextFix_ = last_;
    GpsFixes();
  }
}

void SimPort::SetRts(bool on) { rts_ = on; }

std::optional<SimOptions> SimPortOptions(std::string_view rest, double lat, double lon) {
  auto o = ParseSimOptions(rest);
  if (!o) return std::nullopt;
  // Both zero counts as no centre given; a single zero, such as a place on the equator, is kept.
  if (o->lat == 0 && o->lon == 0) {
    o->lat = lat;
    o->lon = lon;
  }
  return o;
}

void RegisterSimPort(platform::PortFactory& factory, platform::Clock& clock, double lat, double lon,
                     platform::ErrorHub* errors) {
  // The clock is held by reference and errors by pointer, so both must outlive the registration.
  factory.Register("SIM:", [&clock, lat, lon, errors](std::string_view rest,
                                                      const platform::PortSettings&) -> std::unique_ptr<platform::SerialPort> {
    auto o = SimPortOptions(rest, lat, lon);
    if (!o) {
      if (errors) errors->Raise(platform::kErrBadFileName);
      return nullptr;
    }
    return std::make_unique<SimPort>(clock, *o, "SIM:" + std::string(rest));
  });
}

}  // namespace lork::link
