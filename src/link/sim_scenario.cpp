/*
 * Makes up the traffic of a radio channel around a centre point, from one seeded generator and one
 * queue of timed actions. Build creates the stations and queues their first actions; Advance pops
 * what is due, and Run turns it into frames or text lines and queues what follows. Events due now
 * go to `out`, later ones (repeated copies, answers, acks) return to the queue as ready events,
 * and Advance hands `out` to the caller. The operator's frames come in through Transmitted and can
 * queue a repeated copy, reports, acks or replies. The parts share one generator, so adding,
 * dropping or moving a draw changes what follows for a given seed.
 */
#include "link/sim_scenario.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <queue>

#include "core/text.h"
#include "link/sim_scenario_modern.h"
#include "platform/clock.h"

namespace lork::link {

namespace {

constexpr double kPi = 3.14159265358979323846;

// xoshiro256** seeded through splitmix64: the same numbers everywhere,
// unlike the standard distributions.
class Rng {
 public:
  // Spreads the one seed over four words. The mix is one-to-one and its four inputs differ, so at
  // most one word can be zero; an all-zero state would make Next return zero for ever.
  explicit Rng(uint64_t seed) {
    for (auto& s : s_) {
      seed += 0x9E3779B97F4A7C15ull;
      uint64_t z = seed;
      z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
      z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
      s = z ^ (z >> 31);
    }
  }
  uint64_t Next() {
    uint64_t result = Rotl(s_[1] * 5, 7) * 9;
    uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 45);
    return result;
  }
  // The top 53 bits are what a double holds exactly, so 1 is never reached. Below needs that to
  // stay under n, and Exp to keep its logarithm finite.
  double Unit() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }  // [0, 1)
  double Uniform(double a, double b) { return a + (b - a) * Unit(); }
  // With n at zero or less the answer is 0 and no draw is used up.
  int Below(int n) { return n <= 0 ? 0 : static_cast<int>(Unit() * n); }
  bool Chance(double p) { return Unit() < p; }
  // Exponential waits by inversion: with a mean of 50 a draw of 0.5 gives about 34.7. The argument
  // 1 - Unit() lies in (0, 1], so log never sees zero.
  double Exp(double mean) { return -mean * std::log(1 - Unit()); }
  // The vector must not be empty, since Below(0) still gives index 0. The result refers into the
  // vector, so callers that pass a temporary have to copy the value in the same statement.
  // Repeated entries serve as weights.
  template <class T>
  const T& Pick(const std::vector<T>& v) {
    return v[static_cast<size_t>(Below(static_cast<int>(v.size())))];
  }

 private:
  // k must lie between 1 and 63; a shift by 64 is undefined.
  static uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
  uint64_t s_[4];
};

std::string Fmt(const char* format, double a) {
  char buf[64];
  std::snprintf(buf, sizeof buf, format, a);
  return buf;
}

// The width is a minimum that counts the sign: 7 in width 3 is "007", and 1234 stays four digits.
// Callers with fixed columns have to bound the value first.
std::string Digits(long value, int width) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%0*ld", width, value);
  return buf;
}

// Unlike Digits this keeps only the last `width` digits, so a field never grows: 0x1234 in width 2
// gives "34".
std::string Hex(long value, int width) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%0*lX", width, value);
  return Right(buf, width);
}

struct WallTime {
  int day, hour, minute, second, month, year;
};

WallTime Wall(double epoch) {
  // Floor, not truncation, so that a time before day zero still leaves a positive time of day.
  // Second 90061 is day 1 with 3661 seconds left, which gives 01:01:01.
  double days = std::floor(epoch / platform::Clock::kSecondsPerDay);
  platform::Date d = platform::DateOfDay(static_cast<int64_t>(days));
  long s = static_cast<long>(epoch - days * platform::Clock::kSecondsPerDay);
  return {d.day, static_cast<int>(s / 3600), static_cast<int>(s / 60 % 60), static_cast<int>(s % 60), d.month,
          d.year};
}

// DDHHMM of the program's clock.
std::string Stamp(double epoch) {
  WallTime w = Wall(epoch);
  return Digits(w.day, 2) + Digits(w.hour, 2) + Digits(w.minute, 2);
}

// Degrees to whole hundredths of a minute, split.
struct Dm {
  long deg, min, hund;
};
// Rounds once, in hundredths of a minute, and splits afterwards, so minutes never come out as 60:
// 38.99999 becomes 234000 hundredths, or 39 degrees 00.00. The sign is dropped; callers add the
// hemisphere.
Dm ToDm(double degrees) {
  long h = std::lround(std::fabs(degrees) * 6000);
  return {h / 6000, h % 6000 / 100, h % 100};
}

// "DDMM.hh" and "DDDMM.hh" without the hemisphere.
std::string LatDigits(double lat) {
  Dm d = ToDm(lat);
  return Digits(d.deg, 2) + Digits(d.min, 2) + "." + Digits(d.hund, 2);
}
std::string LonDigits(double lon) {
  Dm d = ToDm(lon);
  return Digits(d.deg, 3) + Digits(d.min, 2) + "." + Digits(d.hund, 2);
}

// "3854.00N/07630.00W" (west positive).
std::string LatLon(double lat, double lon, char table = '/') {
  // Zero counts as north and as west, because only negative values switch the letter.
  return LatDigits(lat) + (lat < 0 ? "S" : "N") + std::string(1, table) + LonDigits(lon) + (lon < 0 ? "E" : "W");
}

// Negative values become "000". The upper end is not cut, so the caller's value must stay below
// 1000 to keep three digits.
std::string Three(double v) { return Digits(std::lround(std::max(0.0, v)), 3); }

// A temperature the way the weather texts write it: "072", "-05".
std::string TempText(double f) {
  // Both caps keep the field at three characters, minus sign included.
  long t = std::lround(f);
  if (t < 0) return "-" + Digits(std::min(-t, 99L), 2);
  return Digits(std::min(t, 999L), 3);
}

// Compact mobile report: the destination field and the seven information
// bytes (code 28 first) that carry position, course and speed.
std::pair<std::string, std::string> CompactForm(double lat, double lon, int course, int speed, bool fix) {
  // Packs the values into small numbers: d[1] to d[6] become the destination, d[8] to d[13] the
  // bytes after the code 28, and d[0] and d[7] are not used.
  Dm la = ToDm(lat), lo = ToDm(lon);
  // The remainder by 64 is later added to '@' (64), so 63 would give 127, which is DEL. A value of
  // 63 hundredths is sent as 62.
  if (la.hund % 64 == 63) --la.hund;  // keeps every byte below DEL
  if (lo.hund % 64 == 63) --lo.hund;
  int d[14] = {};
  long lonHundreds = lo.deg / 100, lonRest = lo.deg % 100;
  // The tens digits of both positions share one number from 0 to 99. For 38.9 north, 76.5 west it
  // is 30 + 7 = 37, whose upper part goes in d[1] (16 + 8 + 0 + 1 = 25) and the rest, 5, in d[2].
  long tens = la.deg / 10 * 10 + lonRest / 10;
  d[1] = (lat >= 0 ? 16 : 0) + (lon >= 0 ? 8 : 0) + static_cast<int>(4 * lonHundreds + tens / 32);
  d[2] = static_cast<int>(tens % 32);
  // Minutes reach 59 and need six bits: the low five go in d[4], the sixth rides above the degrees
  // digit. 38 degrees 54 gives 8 + 16 = 24 here and 22 in d[4].
  d[3] = static_cast<int>(la.deg % 10 + 16 * (la.min / 32));
  d[4] = static_cast<int>(la.min % 32);
  d[5] = static_cast<int>(lonRest % 10 + 16 * (lo.min / 32));
  d[6] = static_cast<int>(lo.min % 32);
  // Folds the course into 0 to 359, negative ones too: -5 becomes 355.
  course = ((course % 360) + 360) % 360;
  // Same DEL rule as above: a remainder of 63 is moved up by one, so 163 is sent as 164.
  if (course % 100 == 63) ++course;
  bool times10 = speed > 127;
  // Speeds above 127 are sent in tens, rounded, with a flag in d[11]: 130 goes out as 13. The next
  // line then turns 63 into 62 and 127 into 126, again to avoid DEL.
  int s = times10 ? std::min(127, (speed + 5) / 10) : std::max(0, speed);
  if (s % 64 == 63) --s;
  int rem = course % 100;
  d[8] = (fix ? 32 : 0) + static_cast<int>(2 * (la.hund / 64) + lo.hund / 64);
  d[9] = static_cast<int>(la.hund % 64);
  d[10] = static_cast<int>(lo.hund % 64);
  // One byte gathers the high parts. Course 275 at speed 70 gives 16 + 4 + 0 + 1 = 21, leaving 75
  // % 64 = 11 for d[12] and 70 % 64 = 6 for d[13].
  d[11] = 8 * (course / 100) + 4 * (rem / 64) + (times10 ? 2 : 0) + s / 64;
  d[12] = rem % 64;
  d[13] = s % 64;
  std::string dest, info(1, '\x1c');
  // Values 0 to 8 become digits and 9 to 31 the letters A to W, characters an address field can
  // carry. The position of 38.9 north, 76.5 west comes out as "Q5PN6V".
  for (int i = 1; i <= 6; ++i) dest.push_back(static_cast<char>(d[i] <= 8 ? '0' + d[i] : 'A' + d[i] - 9));
  for (int i = 8; i <= 13; ++i) info.push_back(static_cast<char>('@' + d[i]));
  return {dest, info};
}

// Exclusive-or of the characters between "$" and "*", neither of them included, which is why Rmc
// builds its body without them.
std::string NmeaChecksum(std::string_view body) {
  unsigned char x = 0;
  for (char c : body) x ^= static_cast<unsigned char>(c);
  return Hex(x, 2);
}

// "$GPRMC,...*CS" of a fix at `epoch` (west positive).
std::string Rmc(double epoch, double lat, double lon, double knots, double course) {
  WallTime w = Wall(epoch);
  Dm la = ToDm(lat), lo = ToDm(lon);
  // Positions are known to hundredths of a minute; the "0" added after them only fills a third
  // decimal, so 38.9 reads "3854.000,N". The closing commas leave fields empty.
  std::string body = "GPRMC," + Digits(w.hour, 2) + Digits(w.minute, 2) + Digits(w.second, 2) + ",A," +
                     Digits(la.deg, 2) + Digits(la.min, 2) + "." + Digits(la.hund, 2) + "0," + (lat < 0 ? "S," : "N,") +
                     Digits(lo.deg, 3) + Digits(lo.min, 2) + "." + Digits(lo.hund, 2) + "0," + (lon < 0 ? "E," : "W,") +
                     Fmt("%05.1f", knots) + "," + Fmt("%05.1f", course) + "," + Digits(w.day, 2) + Digits(w.month, 2) +
                     Digits(w.year % 100, 2) + ",,";
  return "$" + body + "*" + NmeaChecksum(body);
}

// The software destination of the stations that send today's forms.
constexpr const char* kModernDest = "APZSIM";

// Ten prefixes by twenty suffixes give 200 different calls of at most six characters. Build takes
// one per station from this stock, so it must not become smaller than kSimMaxStations.
const char* const kPrefixes[] = {"N0", "K0", "W0", "N9", "K9", "W9", "KB0", "KC9", "WA0", "WB9"};
const char* const kSuffixes[] = {"SIM", "SIA", "SIB", "SIC", "SID", "SIE", "SIF", "SIG", "SIH", "SIJ",
                                 "SIK", "SIL", "SIN", "SIP", "SIR", "SIT", "SIV", "SIX", "SIZ", "SMX"};

const std::vector<std::string> kFixedComments = {
    "Home station", "Club station", "EOC", "Net control", "Monitoring 145.79", "QRV 2m and 70cm",
    "Simulated QTH", "Shack", "Fire station", "Hilltop site"};
// The two empty entries make two draws in seven a mobile without a comment.
const std::vector<std::string> kMobileComments = {"", "", "Mobile", "On the road", "QRV 146.52", "Commuting",
                                                  "Field trip"};
const std::vector<std::string> kStatusTexts = {
    ">Net tonight 2000 local on 147.105", ">Listening on 145.79", ">Back in 10 minutes", ">On the road",
    ">Portable today", ">QRT for dinner", ">Testing new antenna"};
const std::vector<std::string> kTrafficTexts = {
    "Are you going to the meeting?", "Meet at the diner at 6", "Can you relay to the EOC?",
    "Good copy on your beacon", "Check the repeater log", "Field day plans on the board", "73 see you on the net"};
const std::vector<std::string> kToOperatorTexts = {
    "Hello from the simulated net", "Are you on the net tonight?", "Good copy on your beacon, 73",
    "Can you check in at 2000?", "Testing messages, please ack", "Nice signal here", "Welcome to the channel"};
const std::vector<std::string> kReplyTexts = {"Roger, thanks", "Got it, 73", "OK see you there", "Copy that"};
const std::vector<std::string> kBulletinTexts = {
    "Club meeting Thursday 1930 at the library", "Repeater down for maintenance Saturday",
    "Skywarn spotters stand by this afternoon", "Hamfest Sunday 0800, talk-in 146.52",
    "VE session next Saturday, bring ID", "Simulated traffic net every evening"};

struct ObjectDef {
  const char* name;
  char symbol;
  const char* comment;
};
const ObjectDef kObjects[] = {{"HAMFEST", 'E', "Sunday 0800 talk-in 146.52"},
                              {"ROADWORK", 'x', "Right lane closed"},
                              {"FLOOD", 'w', "Water over road"},
                              {"SKYWARN", 'W', "Spotter post"},
                              {"MARATHON", 'n', "Aid station 3"},
                              {"FIELDDAY", 'F', "Club field day site"}};

// The layout of a station's reports, fixed in Build by its role and index. Modern stations keep
// their form, but the report methods write it in today's layout.
enum class Form { kPlain, kStamped, kOldStamped, kCompact, kCompactComment, kRmc, kWxShort, kWxKmh, kWxPeet, kWxUlt, kWxPos };

// A station is known by its index in Impl::st: queued actions and open messages store that index,
// so stations must not be removed or reordered after Build. Index 0 is the digipeater.
struct Station {
  std::string call;
  Ax25Address addr;
  SimRole role = SimRole::kFixed;
  Form form = Form::kPlain;
  double lat = 0, lon = 0;
  char symbol = '-';
  std::string ext;  // PHG group
  std::string comment;
  int path = 0;     // 0 direct, 1 direct and via the digipeater, 2 via the digipeater only
  bool wide2 = false;
  std::string dest = "LORK";
  // Sends today's forms ("=" and compressed positions, destination-encoded
  // mobiles, ":" messages, ";" objects, "_" weather) to a software
  // destination.
  bool modern = false;
  // Mean seconds between regular reports; Build replaces the default and Run varies it a little
  // each time.
  double period = 180;
  // Reports made so far. Report counts before it writes, so the first one sees 1; Weather picks
  // its layout from the remainder.
  int cycle = 0;
  int msgNumber = 0;
  // Mobiles.
  double course = 0, speed = 0, cruise = 40, legEnd = 0, moved = 0;
  // Weather.
  double wdir = 180, wspd = 5, temp = 60, press = 1013, hum = 60;
  long rain = 0;      // raw counter of the sensor
  int rainHour = 0;   // hundredths of an inch in the last hour
};

// One entry of the queue. Which fields count depends on the kind: `station` for the beacons, `ref`
// for a retry, `event` for the two emitting kinds, `key` only for kAckOperator.
struct Action {
  enum Kind {
    kBeacon,       // a station's regular report, rescheduled
    kExtraBeacon,  // one more report (answering a query)
    kStatus,
    kTraffic,
    kToOperator,
    kMsgRetry,
    kBulletin,
    kObject,
    kQuery,
    kChatter,
    kEmit,         // a ready event (digipeated copies, answers, acks)
    kAckOperator,  // kEmit of an ack to one of the operator's lines
  };
  double at = 0;
  // Number in order of creation, which decides between actions due at the same moment.
  uint64_t seq = 0;
  Kind kind = kEmit;
  int station = -1;
  // For kMsgRetry the id of the message in Impl::toOp.
  int ref = 0;
  SimEvent event;
  std::string key;  // kAckOperator: the line answered
};

// std::priority_queue puts the greatest element on top, so calling the later action the smaller
// one brings the earliest up first. Equal times run in the order they were queued, which keeps a
// seed repeatable.
struct Later {
  bool operator()(const Action& a, const Action& b) const {
    if (a.at != b.at) return a.at > b.at;
    return a.seq > b.seq;
  }
};

struct SimObject {
  ObjectDef def;
  double lat, lon;
  bool alive = true;
  bool sent = false;  // killed only once it has been on the air
};

// A message of a simulated station to the operator, repeated until acked.
struct ToOperator {
  int station;
  int number;
  std::string text;
  int tries = 0;
};

// A numbered line of the operator to a simulated station.
struct OperatorLine {
  // Drawn at the first reception; 2 or 3 makes the operator's program repeat the line before an
  // ack comes.
  int needed = 1;  // receptions before the station hears it
  int seen = 0;
  bool ackPending = false;
};

// Text that does not parse gives N0CALL rather than an error, so callers get a usable address in
// either case.
Ax25Address Addr(std::string_view text) {
  auto a = ParseAddress(text);
  return a ? *a : Ax25Address{"N0CALL", 0, false};
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) { return UCase(a) == UCase(b); }

}  // namespace

struct SimScenario::Impl {
  // Leaves the station list empty. Build has to run before anything else, because Send, Status,
  // FromOperator and DigiCall read st[0].
  Impl(const SimOptions& o, double lat, double lon, double start) : rng(o.seed), now(start), opts(o), cLat(lat), cLon(lon), startEpoch(start) {}

  Rng rng;
  double now;
  SimOptions opts;
  double cLat, cLon;
  std::vector<Station> st;
  std::vector<SimObject> objects;
  size_t nextObject = 0;
  std::priority_queue<Action, std::vector<Action>, Later> queue;
  uint64_t seq = 0;
  // Events that have happened but not been fetched; Advance empties it.
  std::vector<SimEvent> out;
  // While this is empty no messages are sent to the operator, and open ones are dropped at their
  // next try.
  std::string op;  // operator's call
  std::map<int, ToOperator> toOp;  // by id, while not acked
  int nextToOp = 0;
  // The key is the station's call, a separator and the whole line, so a repeat of the same text
  // counts as another reception of the same line.
  std::map<std::string, OperatorLine> opLines;
  // Set by Chatter and used up by the next frame that goes out, which then carries a "cmd:" text.
  bool cmdPrefix = false;
  double startEpoch;

  // Degrees of longitude that cover the distance of one degree of latitude: 2 at 60 degrees. The
  // floor of 0.2 caps it at 5 towards the poles, where it would grow without limit.
  double LonScale() const { return 1.0 / std::max(0.2, std::cos(cLat * kPi / 180)); }

  void Schedule(double at, Action::Kind kind, int station = -1, int ref = 0) {
    Action a;
    a.at = at;
    a.seq = seq++;
    a.kind = kind;
    a.station = station;
    a.ref = ref;
    queue.push(std::move(a));
  }
  // Wraps a finished event for later. The event's own time is set to the time of the action, so
  // callers need not fill it in.
  void ScheduleEvent(double at, SimEvent e) {
    Action a;
    a.at = at;
    a.seq = seq++;
    a.kind = Action::kEmit;
    e.at = at;
    a.event = std::move(e);
    queue.push(std::move(a));
  }
  // Mean time between two activities that take `share` of the channel.
  double Mean(double share) const { return 60.0 / (share * opts.rate); }
  // Draws an exponential wait, so that the activity comes at irregular times. At a rate of 20, a
  // share of 0.06 means 60 / 1.2 = 50 s on average; `minimum` lifts the short draws and keeps rare
  // kinds from bunching.
  void Recur(Action::Kind kind, double share, double minimum = 1) {
    Schedule(now + std::max(minimum, rng.Exp(Mean(share))), kind);
  }

  // ------------------------------------------------------------ set-up

  void RandomSpot(double within, double& lat, double& lon) {
    lat = cLat + rng.Uniform(-within, within);
    lon = cLon + rng.Uniform(-within, within) * LonScale();
  }

  // Order matters here: roles, then calls and looks, then the modern half, then the periods, which
  // need the final weights. It must run once only, since it appends stations and starts the
  // recurring chains.
  void Build() {
    int n = std::clamp(opts.stations, 1, kSimMaxStations);
    std::vector<std::string> calls;
    for (const char* p : kPrefixes)
      for (const char* s : kSuffixes) calls.push_back(std::string(p) + s);
    // A Fisher-Yates shuffle with the own generator, because std::shuffle may give different
    // orders on different libraries. Taking the first n calls afterwards rules out duplicates.
    for (size_t i = calls.size(); i > 1; --i) std::swap(calls[i - 1], calls[static_cast<size_t>(rng.Below(static_cast<int>(i)))]);

    // Shares by role, for n = 20: 2 weather, 1 "LORK DE" and 8 mobiles after the digipeater,
    // leaving 8 fixed sites. Small nets lose roles instead: n = 1 is the digipeater alone, n = 2
    // adds a mobile, n = 3 a weather station.
    int weather = std::max(n >= 3 ? 1 : 0, n / 8);
    int lorkDe = n >= 8 ? std::max(1, n / 20) : 0;
    int mobiles = n >= 2 ? std::max(1, n * 2 / 5) : 0;
    for (int i = 0; i < n; ++i) {
      Station s;
      std::string base = calls[static_cast<size_t>(i)];
      // The digipeater must come first; other methods reach it as st[0] without a search.
      if (i == 0) {
        s.role = SimRole::kDigi;
      } else if (i <= weather) {
        s.role = SimRole::kWeather;
      } else if (i <= weather + lorkDe) {
        s.role = SimRole::kLorkDe;
      } else if (i <= weather + lorkDe + mobiles) {
        s.role = SimRole::kMobile;
      } else {
        s.role = SimRole::kFixed;
      }
      int ssid = 0;
      switch (s.role) {
        case SimRole::kDigi: ssid = 1; break;
        case SimRole::kWeather: ssid = rng.Chance(0.5) ? 13 : 0; break;
        case SimRole::kLorkDe: ssid = 1 + rng.Below(9); break;
        case SimRole::kMobile: ssid = rng.Pick(std::vector<int>{9, 9, 7, 5, 14, 0}); break;
        case SimRole::kFixed: ssid = rng.Chance(0.25) ? 1 + rng.Below(4) : 0; break;
      }
      s.call = ssid ? base + "-" + std::to_string(ssid) : base;
      s.addr = Addr(s.call);
      // Works out at 60 percent direct only, 24 percent direct and repeated, 16 percent repeated
      // only.
      s.path = rng.Chance(0.6) ? 0 : (rng.Chance(0.6) ? 1 : 2);
      s.wide2 = rng.Chance(0.3);
      s.dest = rng.Chance(0.8) ? "LORK" : "BEACON";
      // Drawn for each role, though the digipeater and the mobiles draw their place again below.
      RandomSpot(kSimRadiusDeg * 0.9, s.lat, s.lon);
      switch (s.role) {
        case SimRole::kDigi:
          s.lat = cLat + rng.Uniform(-0.08, 0.08);
          s.lon = cLon + rng.Uniform(-0.08, 0.08) * LonScale();
          s.symbol = '#';
          s.ext = "PHG5560";
          s.comment = "/Simulated digipeater RELAY";
          // Overrides the path drawn above: the digipeater's own frames are heard directly and
          // never repeated by itself.
          s.path = 0;
          s.form = Form::kPlain;
          break;
        case SimRole::kWeather: {
          static const Form wx[] = {Form::kWxPos, Form::kWxShort, Form::kWxPeet, Form::kWxUlt, Form::kWxKmh};
          // Counting from i - 1 gives the first weather station the form that always carries a
          // position, so a net with only one still shows it on the map.
          s.form = wx[(i - 1) % 5];
          s.symbol = '_';
          s.dest = s.form == Form::kWxPos ? "LORK" : "WX";
          s.wdir = rng.Uniform(0, 360);
          s.wspd = rng.Uniform(0, 15);
          s.temp = rng.Uniform(35, 85);
          s.press = rng.Uniform(1002, 1024);
          s.hum = rng.Uniform(30, 90);
          s.rain = rng.Below(200);
          break;
        }
        case SimRole::kLorkDe:
          s.comment = rng.Pick(kFixedComments);
          // Only kPlain and kStamped occur for this role; LorkDe tells just these two apart.
          s.form = i % 2 ? Form::kPlain : Form::kStamped;
          break;
        case SimRole::kMobile: {
          static const Form mf[] = {Form::kStamped, Form::kCompact, Form::kPlain, Form::kCompactComment, Form::kRmc};
          s.form = mf[static_cast<size_t>(i % 5)];
          if (s.form == Form::kRmc) s.dest = "GPS";
          // Legs are short enough that turning back at 0.6 of the radius
          // keeps every mobile inside it.
          RandomSpot(kSimRadiusDeg * 0.5, s.lat, s.lon);
          s.symbol = rng.Pick(std::vector<char>{'>', '>', '>', 'k', 'j', 'v', '<', 'R', 'U'});
          s.cruise = s.symbol == '<' ? rng.Uniform(35, 60) : s.symbol == 'k' ? rng.Uniform(30, 50) : rng.Uniform(25, 60);
          s.course = 45.0 * rng.Below(8) + rng.Uniform(-8, 8);
          s.speed = s.cruise;
          // Move measures travel from this moment, so it has to start at the present time and not
          // at zero.
          s.moved = now;
          s.legEnd = now + rng.Uniform(60, 600);
          s.comment = rng.Pick(kMobileComments);
          break;
        }
        case SimRole::kFixed: {
          s.symbol = rng.Pick(std::vector<char>{'-', '-', '-', '-', 'y', 'K', 'h', 'r'});
          if (rng.Chance(0.7))
            s.ext = "PHG" + std::to_string(1 + rng.Below(8)) + std::to_string(1 + rng.Below(6)) +
                    std::to_string(rng.Below(8)) + std::to_string(rng.Below(9));
          // The slash parts the comment from the PHG group and is left out when there is none.
          s.comment = (s.ext.empty() ? "" : "/") + rng.Pick(kFixedComments);
          s.form = i % 7 == 0 ? Form::kOldStamped : (i % 3 == 0 ? Form::kStamped : Form::kPlain);
          break;
        }
      }
      st.push_back(std::move(s));
    }
    // About half the stations run today's software: every other one, the
    // digipeater, the "LORK DE" TNCs and the GPS-wired mobiles apart.
    for (size_t i = 1; i < st.size(); i += 2) {
      Station& s = st[i];
      // The first kind appears as text lines without a destination field, the second keeps "GPS"
      // as its destination.
      if (s.role == SimRole::kLorkDe || s.form == Form::kRmc) continue;
      s.modern = true;
      s.dest = kModernDest;
    }

    // Beacon periods: mobiles twice as often as fixed sites; together
    // a little over half the channel, the rest is digipeated copies and
    // the side traffic below.
    auto weight = [](const Station& s) {
      switch (s.role) {
        case SimRole::kMobile: return 2.0;
        case SimRole::kWeather: return 1.5;
        case SimRole::kLorkDe: return 0.5;
        default: return 1.0;
      }
    };
    // A station of weight w reports w / base times a second, so together they reach 0.55 of the
    // rate. With a total weight of 30 at rate 20, base is 1800 / 11 = 164 s, and a mobile of
    // weight 2 reports about every 82 s.
    double total = 0;
    for (const auto& s : st) total += weight(s);
    double base = total * 60 / (0.55 * opts.rate);
    for (size_t i = 0; i < st.size(); ++i) {
      st[i].period = base / weight(st[i]);
      // The first reports fall within 90 s even when the period is longer, so the channel fills
      // soon after the start.
      Schedule(now + rng.Uniform(1, std::min(st[i].period, 90.0)), Action::kBeacon, static_cast<int>(i));
    }

    // Objects, placed by the fixed sites.
    std::vector<int> owners;
    for (size_t i = 0; i < st.size(); ++i)
      if (st[i].role == SimRole::kFixed || st[i].role == SimRole::kDigi) owners.push_back(static_cast<int>(i));
    int objectCount = n >= 6 ? 4 : (n >= 3 ? 1 : 0);
    // Picked definitions are removed from this list, so no two objects share a name.
    std::vector<int> defs = {0, 1, 2, 3, 4, 5};
    for (int k = 0; k < objectCount; ++k) {
      int pick = rng.Below(static_cast<int>(defs.size()));
      SimObject o{kObjects[defs[static_cast<size_t>(pick)]], 0, 0, true};
      defs.erase(defs.begin() + pick);
      RandomSpot(kSimRadiusDeg * 0.7, o.lat, o.lon);
      objects.push_back(o);
    }

    // Starts each recurring chain once; afterwards the chain queues its own next step. The shares
    // here add up to 0.24, beside the 0.55 of the beacons.
    Recur(Action::kStatus, 0.07);
    Recur(Action::kTraffic, 0.06);
    // The first message comes one to three minutes after the start; later ones wait about 750 s on
    // average at a rate of 20.
    Schedule(now + rng.Uniform(60, 180), Action::kToOperator);
    Recur(Action::kBulletin, 0.03, 20);
    // Object indexes the list and takes a remainder by its size, so its chain must not start on an
    // empty list.
    if (!objects.empty()) Recur(Action::kObject, 0.06);
    Recur(Action::kQuery, 0.012, 60);
    Recur(Action::kChatter, 0.008, 60);
  }

  // ------------------------------------------------------------ frames

  // The frame of a station as heard directly and, depending on its path,
  // as repeated by the digipeater a moment later.
  void Send(int i, std::string_view dest, std::string info, double at) {
    // The path decides what is heard: 0 the frame itself, 1 the frame and a copy from the
    // digipeater, 2 only the copy. The immediate frame goes to `out`, the copy into the queue.
    const Station& s = st[static_cast<size_t>(i)];
    UiFrame f;
    f.src = s.addr;
    f.dest = Addr(dest);
    f.info = std::move(info);
    if (s.path > 0) {
      if (s.wide2) {
        f.digis = {Addr("WIDE2-2")};
      } else {
        f.digis = {Addr("RELAY"), Addr("WIDE")};
      }
    }
    if (s.path < 2) Emit(at, f);
    if (s.path > 0 && s.role != SimRole::kDigi) {
      UiFrame copy = f;
      // The digipeater puts its own call in the first hop and marks it as used. "RELAY,WIDE" thus
      // keeps "WIDE" as an open hop, while "WIDE2-2" needs "WIDE2-1" added behind to show the one
      // hop left.
      copy.digis[0] = st[0].addr;
      copy.digis[0].h = true;
      if (s.wide2) copy.digis.push_back(Addr("WIDE2-1"));
      SimEvent e;
      e.frame = std::move(copy);
      ScheduleEvent(at + rng.Uniform(0.8, 2.5), std::move(e));
    }
  }

  void Emit(double at, UiFrame f) {
    SimEvent e;
    e.at = at;
    e.frame = std::move(f);
    TakeChatter(e);
    out.push_back(std::move(e));
  }
  // Gives the pending "cmd:" to the first frame that comes along. Text events pass without using
  // it up.
  void TakeChatter(SimEvent& e) {
    if (e.isFrame && cmdPrefix) {
      e.text = "cmd:";
      cmdPrefix = false;
    }
  }

  // ------------------------------------------------------------ movement

  void Move(Station& s, double to) {
    // Drives the finished legs one by one, so turns fall at the end of a leg and not at the time
    // of a report. `moved` must be set before Turn, which counts the next leg from it; as a leg
    // lasts at least 60 s, the loop ends.
    while (s.legEnd <= to) {
      Travel(s, s.legEnd - s.moved);
      s.moved = s.legEnd;
      Turn(s);
    }
    Travel(s, to - s.moved);
    s.moved = to;
  }
  void Travel(Station& s, double seconds) {
    if (seconds <= 0) return;
    // One nautical mile is one minute of latitude, hence the division by 60 below: 60 knots due
    // north for 60 s is 1 nm, or 0.0167 degrees.
    double nm = s.speed * seconds / 3600;
    double c = s.course * kPi / 180;
    s.lat += nm * std::cos(c) / 60;
    // Longitude is west positive, so driving east lowers it. The cosine widens the step because
    // degrees of longitude shrink with latitude; the floor limits this near the poles.
    s.lon -= nm * std::sin(c) / 60 / std::max(0.2, std::cos(s.lat * kPi / 180));
  }
  void Turn(Station& s) {
    // Offsets of the centre from the mobile, in degrees of latitude.
    double north = cLat - s.lat, east = (s.lon - cLon) / LonScale();  // west positive
    // Tested before parking, so a car outside this limit is sent home and never stops there.
    if (std::hypot(north, east) > kSimRadiusDeg * 0.6) {
      // Heading out of the area: back towards the middle, along a road.
      double home = std::atan2(east, north) * 180 / kPi;
      // Rounds the bearing home to one of eight directions. A bearing of -80 gives -90, folded to
      // 270, and then up to 5 degrees are added or taken off.
      s.course = std::fmod(std::round(home / 45) * 45 + 360, 360) + rng.Uniform(-5, 5);
      s.speed = s.cruise;
    } else if (s.speed > 0 && rng.Chance(0.12)) {
      // Needs a moving car, so two parked legs never follow each other. The course is kept while
      // it stands.
      s.speed = 0;  // parked for a while
    } else {
      double turn = rng.Pick(std::vector<double>{-90, 90, -45, 45, 0, 0, 180});
      // The 720 keeps the argument of fmod positive, as fmod keeps the sign and a turn of -90 may
      // start from a course near zero.
      s.course = std::fmod(s.course + turn + rng.Uniform(-6, 6) + 720, 360);
      // At least 5 knots, because a speed of exactly 0 marks a parked car.
      s.speed = std::max(5.0, s.cruise + rng.Uniform(-8, 8));
    }
    s.legEnd = s.moved + (s.speed == 0 ? rng.Uniform(120, 900) : rng.Uniform(60, 600));
  }

  // ------------------------------------------------------------ reports

  std::string Ext(const Station& s) const {
    // Both kinds of extension fill seven characters, "CCC/SSS" here and "PHGxxxx" for fixed sites;
    // those without one give an empty text.
    if (s.role == SimRole::kMobile) return Three(std::fmod(s.course, 360)) + "/" + Three(s.speed);
    return s.ext;
  }

  std::string WxText(const Station& s) const {
    // North is written as 360, not 000. Pressure keeps its last three digits: 1013 reads "013",
    // 985 reads "985".
    return "_" + Digits(std::lround(s.wdir) % 360 == 0 ? 360 : std::lround(s.wdir) % 360, 3) + "/" + Three(s.wspd) +
           "/T" + TempText(s.temp) + "/R" + Digits(s.rainHour, 3) + "/B" +
           Digits(std::lround(s.press) % 1000, 3) + "/H" + Three(s.hum) + " sim wx";
  }

  // One random step for each report, held within plausible limits, so successive reports differ
  // only a little. The step does not depend on the time since the last one.
  void WeatherDrift(Station& s) {
    s.wdir = std::fmod(s.wdir + rng.Uniform(-25, 25) + 360, 360);
    s.wspd = std::clamp(s.wspd + rng.Uniform(-3, 3), 0.0, 40.0);
    s.temp = std::clamp(s.temp + rng.Uniform(-0.6, 0.6), -20.0, 110.0);
    s.press = std::clamp(s.press + rng.Uniform(-0.3, 0.3), 980.0, 1040.0);
    s.hum = std::clamp(s.hum + rng.Uniform(-2, 2), 5.0, 100.0);
    // The counter only grows; the raw layouts cut it to their field with a remainder.
    if (rng.Chance(0.1)) s.rain += 1 + rng.Below(3);
    s.rainHour = rng.Chance(0.8) ? 0 : rng.Below(12);
  }

  void Report(int i, double at) {
    Station& s = st[static_cast<size_t>(i)];
    ++s.cycle;
    std::string stamp = Stamp(at);
    switch (s.role) {
      case SimRole::kDigi:
      case SimRole::kFixed:
        Send(i, s.dest, Positioned(s, stamp, s.form, s.comment), at);
        return;
      case SimRole::kLorkDe:
        LorkDe(s, at, stamp);
        return;
      case SimRole::kMobile:
        Mobile(i, at, stamp);
        return;
      case SimRole::kWeather:
        Weather(i, at, stamp);
        return;
    }
  }

  std::string Positioned(const Station& s, const std::string& stamp, Form form, const std::string& comment) const {
    if (s.modern) {
      // Plain reports as "=", the others compressed with a "z" time.
      if (form == Form::kPlain) return "=" + LatLon(s.lat, s.lon) + s.symbol + Ext(s) + comment + Altitude(s);
      // The compressed position is given a mobile's course and speed, so only fixed sites still
      // add their group as text.
      const bool mobile = s.role == SimRole::kMobile;
      return "@" + stamp + "z" +
             sim::CompressedPosition(s.lat, s.lon, '/', s.symbol, mobile ? static_cast<int>(std::lround(s.course)) : -1,
                                     mobile ? static_cast<int>(std::lround(s.speed)) : -1) +
             (mobile ? "" : s.ext) + comment;
    }
    std::string body = LatLon(s.lat, s.lon) + s.symbol + Ext(s) + comment;
    switch (form) {
      case Form::kStamped: return "@" + stamp + "/" + body;
      case Form::kOldStamped: return "/" + stamp + "/" + body;
      default: return "!" + body;
    }
  }

  void LorkDe(const Station& s, double at, const std::string& stamp) {
    // These stations are heard as lines of monitored text, not as frames, so the event bypasses
    // Send and gets no repeated copy.
    std::string call = s.addr.call, text = "LORK DE " + PadTo(call, 6) + std::to_string(s.addr.ssid);
    // The hemispheres are punctuation here: an apostrophe for north and a comma for south, then
    // "(" for west and ")" for east.
    std::string lat = LatDigits(s.lat) + (s.lat < 0 ? "," : "'");
    std::string lon = LonDigits(s.lon) + (s.lon < 0 ? ")" : "(");
    text += s.form == Form::kStamped ? "/" + stamp + "/" : "!";
    text += lat + lon + s.comment;
    SimEvent e;
    e.at = at;
    e.isFrame = false;
    e.monitored = true;
    e.text = std::move(text);
    out.push_back(std::move(e));
  }

  // A fixed site's height, in today's comment form.
  static std::string Altitude(const Station& s) {
    // Derived from the latitude, so a site shows the same height each time: 38.5 gives 38500 % 900
    // = 700, plus 100, and reads " /A=000800". The result lies between 100 and 999.
    return s.role == SimRole::kMobile ? "" : " /A=" + Digits(100 + static_cast<long>(std::fabs(s.lat * 1000)) % 900, 6);
  }

  void Mobile(int i, double at, const std::string& stamp) {
    Station& s = st[static_cast<size_t>(i)];
    // The car is moved only when it reports, so this must come before the position is read.
    Move(s, at);
    if (s.modern && (s.form == Form::kCompact || s.form == Form::kCompactComment)) {
      auto [dest, info] = sim::DestinationEncoded(s.lat, s.lon, static_cast<int>(std::lround(s.course)),
                                                  static_cast<int>(std::lround(s.speed)), s.symbol);
      Send(i, dest, info + (s.form == Form::kCompactComment ? "]" + s.comment : ""), at);
      return;
    }
    switch (s.form) {
      case Form::kCompact:
      case Form::kCompactComment: {
        // A moving car always reports a fix and uses no draw; a parked one loses it half the time.
        bool fix = s.speed > 0 || !rng.Chance(0.5);
        auto [dest, info] = CompactForm(s.lat, s.lon, static_cast<int>(std::lround(s.course)) % 360,
                                        static_cast<int>(std::lround(s.speed)), fix);
        // This form always carries a comment, so an empty one is replaced by "Mobile".
        if (s.form == Form::kCompactComment) info += "*" + (s.comment.empty() ? std::string("Mobile") : s.comment);
        Send(i, dest, info, at);
        return;
      }
      case Form::kRmc:
        Send(i, s.dest, Rmc(at, s.lat, s.lon, s.speed, std::fmod(s.course, 360)), at);
        return;
      default:
        // The space parts the comment from the course and speed before it.
        Send(i, s.dest, Positioned(s, stamp, s.form, s.comment.empty() ? "" : " " + s.comment), at);
        return;
    }
  }

  void Weather(int i, double at, const std::string& stamp) {
    Station& s = st[static_cast<size_t>(i)];
    WeatherDrift(s);
    // Every other report of a modern station comes from its older sensor
    // box, in the raw form to its old destination.
    if (s.modern && s.cycle % 2 == 0) {
      // Gusts are set at 1.4 times the wind. Humidity has two digits, so 100 percent wraps to
      // "00", and pressure goes in tenths: 1013.0 reads "10130".
      const std::string fields = "g" + Three(s.wspd * 1.4) + "t" + TempText(s.temp) + "r" + Digits(s.rainHour, 3) +
                                 "p" + Digits(s.rain % 1000, 3) + "P" + Digits(s.rain % 1000, 3) + "h" +
                                 Digits(std::lround(s.hum) % 100, 2) + "b" + Digits(std::lround(s.press * 10), 5);
      const long dir = std::lround(s.wdir) % 360 == 0 ? 360 : std::lround(s.wdir) % 360;
      if (s.form == Form::kWxPos || s.cycle % 4 == 1) {
        Send(i, s.dest, "@" + stamp + "z" + LatLon(s.lat, s.lon) + "_" + Digits(dir, 3) + "/" + Three(s.wspd) + fields,
             at);
      } else {
        const WallTime w = Wall(at);
        Send(i, s.dest,
             "_" + Digits(w.month, 2) + Stamp(at) + "c" + Digits(dir, 3) + "s" + Three(s.wspd) + fields + "wSIM", at);
      }
      return;
    }
    // Raw-form stations give their position now and then, so that they
    // are not left at the zero position.
    if (s.form == Form::kWxPos || s.cycle % 4 == 1) {
      std::string body = LatLon(s.lat, s.lon) + WxText(s);
      // Raw-form stations come here on reports 1, 5, 9 and so on, which are odd, so they use "!".
      // The stamped layout comes from an older station of form kWxPos on its even reports.
      Send(i, s.modern ? "WX" : "LORK", s.cycle % 2 ? "!" + body : "@" + stamp + "/" + body, at);
      return;
    }
    long dir = std::lround(s.wdir), mph = std::lround(s.wspd);
    long tenths = std::lround(s.temp * 10);
    // Tenths of a degree as 16-bit two's complement: -5.0 is -50, sent as 65486 or "FFCE".
    long temp16 = tenths < 0 ? 65536 + tenths : tenths;
    std::string info;
    switch (s.form) {
      case Form::kWxShort:
      case Form::kWxKmh: {
        bool kmh = s.form == Form::kWxKmh;
        long speed = kmh ? std::lround(s.wspd * 1.6) : mph;
        // Direction in sixteenths of a circle, where the remainder turns 350 (rounded to 16) into
        // 0. The temperature is shifted up by 56 so that cold stays positive: 60 goes out as 116,
        // or "74".
        info = std::string(kmh ? "#" : "*") + Hex(std::lround(s.wdir / 22.5) % 16, 1) + Hex(std::min(speed, 255L), 2) +
               Hex(std::clamp(std::lround(s.temp) + 56, 0L, 255L), 2) + "0000" + Hex(s.rain % 65536, 4);
        break;
      }
      case Form::kWxPeet:
        // Wind goes out times 16, so 10 reads "00A0"; direction is in 256ths of a circle, so 180
        // reads "80"; pressure is in tenths, so 1013.0 reads "2792". Dashes hold the place of
        // fields without a value.
        info = "!!" + Hex(mph * 16, 4) + "00" + Hex(std::lround(dir / 1.40625) % 256, 2) + Hex(temp16, 4) +
               Hex(s.rain % 65536, 4) + Hex(std::lround(s.press * 10), 4) + "----" + Hex(std::lround(s.rain / 10.0), 4) +
               "----" + Hex(std::lround(s.hum * 10), 4) + "----";
        break;
      default:  // "$ULT"
        // The same fields as the layout above, under another header and with four more dashes at
        // the end.
        info = "$ULTW" + Hex(mph * 16, 4) + "00" + Hex(std::lround(dir / 1.40625) % 256, 2) + Hex(temp16, 4) +
               Hex(s.rain % 65536, 4) + Hex(std::lround(s.press * 10), 4) + "----" + Hex(std::lround(s.rain / 10.0), 4) +
               "----" + Hex(std::lround(s.hum * 10), 4) + "--------";
        break;
    }
    // Build gave modern stations the software destination, but raw sensor data still goes to "WX".
    Send(i, s.modern ? "WX" : s.dest, info, at);
  }

  // ------------------------------------------------------------ side traffic

  int RandomStation(bool includeDigi = true) {
    // Leaves out the "LORK DE" stations, which send no frames. The result is -1 when nobody is
    // left, as in a net of one when the digipeater is excluded, so callers have to test it.
    std::vector<int> pool;
    for (size_t i = 0; i < st.size(); ++i)
      if (st[i].role != SimRole::kLorkDe && (includeDigi || st[i].role != SimRole::kDigi))
        pool.push_back(static_cast<int>(i));
    return pool.empty() ? -1 : rng.Pick(pool);
  }

  int NextNumber(Station& s) {
    // Runs from 1 to 9 and starts again at 1, which keeps it to one character. An older open
    // message of the same station can thus share its number.
    s.msgNumber = s.msgNumber % 9 + 1;
    return s.msgNumber;
  }

  void Status() {
    if (rng.Chance(0.3)) {
      Send(0, "ID", st[0].call + "/R RELAY/D " + st[0].call + "/B", now);
      return;
    }
    int i = RandomStation();
    if (i >= 0) Send(i, st[static_cast<size_t>(i)].dest, rng.Pick(kStatusTexts), now);
  }

  void Traffic() {
    int a = RandomStation(false), b = RandomStation(false);
    // Two equal picks just skip this exchange; the next one is already queued.
    if (a < 0 || b < 0 || a == b) return;
    int n = NextNumber(st[static_cast<size_t>(a)]);
    const bool aModern = st[static_cast<size_t>(a)].modern, bModern = st[static_cast<size_t>(b)].modern;
    std::string line = std::string(aModern ? ":" : "") + PadTo(st[static_cast<size_t>(b)].call, 9) + ":" +
                       rng.Pick(kTrafficTexts) + "{" + std::to_string(n);
    Send(a, aModern ? kModernDest : "LORK", line, now);
    // Follows the last sending, so that the ack never comes before a repeat of the line.
    double t = now;
    if (rng.Chance(0.2)) {  // not heard the first time: sent again
      t += rng.Uniform(25, 40);
      ScheduleFrameOf(a, aModern ? kModernDest : "LORK", line, t);
    }
    ScheduleFrameOf(b, bModern ? kModernDest : "LORK",
                    std::string(bModern ? ":" : "") + PadTo(st[static_cast<size_t>(a)].call, 9) + ":ack" +
                        std::to_string(n),
                    t + rng.Uniform(4, 20));
  }

  // A frame of station i later on (direct form only, no digipeated copy:
  // answers are short-range).
  void ScheduleFrameOf(int i, std::string_view dest, std::string info, double at) {
    SimEvent e;
    e.frame.src = st[static_cast<size_t>(i)].addr;
    e.frame.dest = Addr(dest);
    e.frame.info = std::move(info);
    ScheduleEvent(at, std::move(e));
  }

  void MessageToOperator() {
    // Queued before the early returns, so the chain goes on while there is no operator.
    Schedule(now + std::max(60.0, rng.Exp(Mean(0.004))), Action::kToOperator);
    if (op.empty()) return;
    int i = RandomStation(false);
    if (i < 0) return;
    int id = NewToOperator(i, rng.Pick(kToOperatorTexts));
    SendToOperator(id);
  }

  int NewToOperator(int station, std::string text) {
    int id = nextToOp++;
    toOp[id] = ToOperator{station, NextNumber(st[static_cast<size_t>(station)]), std::move(text)};
    return id;
  }

  // One try of a message to the operator; a few more follow, further
  // apart, until the ack comes.
  void SendToOperator(int id) {
    auto it = toOp.find(id);
    // An ack erases the entry but leaves the retry in the queue; that retry finds nothing here and
    // ends.
    if (it == toOp.end()) return;
    ToOperator& m = it->second;
    if (op.empty()) {
      toOp.erase(it);
      return;
    }
    ++m.tries;
    const bool modern = st[static_cast<size_t>(m.station)].modern;
    Send(m.station, modern ? kModernDest : "LORK",
         std::string(modern ? ":" : "") + PadTo(op, 9) + ":" + m.text + "{" + std::to_string(m.number), now);
    static const double kRetry[] = {30, 60, 120, 240};
    // Tries 1 to 4 queue another after 30, 60, 120 and 240 s, plus up to 10 s. The fifth is the
    // last, and the message is then forgotten without an ack.
    if (m.tries <= 4) {
      Schedule(now + kRetry[m.tries - 1] + rng.Uniform(0, 10), Action::kMsgRetry, -1, id);
    } else {
      toOp.erase(it);
    }
  }

  void Bulletin() {
    int i = RandomStation();
    if (i < 0) return;
    static const std::vector<std::string> names = {"BLN1", "BLN2", "BLN3", "BLNA", "BLNB", "BLN1WX"};
    const bool modern = st[static_cast<size_t>(i)].modern;
    Send(i, modern ? kModernDest : "LORK",
         std::string(modern ? ":" : "") + PadTo(rng.Pick(names), 9) + ":" + rng.Pick(kBulletinTexts), now);
  }

  void Object() {
    // Every other object is placed by a site running today's software.
    const bool modernOwner = nextObject % 2 == 1;
    SimObject& o = objects[nextObject];
    nextObject = (nextObject + 1) % objects.size();
    // The first fixed site of the wanted kind always wins, so an object keeps its owner. Without
    // such a site the digipeater sends it.
    int owner = 0;
    for (size_t i = 1; i < st.size(); ++i)
      if (st[i].role == SimRole::kFixed && st[i].modern == modernOwner) {
        owner = static_cast<int>(i);
        break;
      }
    char mark = '*';
    // An object lives in turns: "*" while it stands, then one "_" report that removes it. After
    // that each turn has an even chance of bringing it back at a new place, and otherwise stays
    // silent.
    if (o.alive && o.sent && rng.Chance(0.12)) {
      o.alive = false;
      mark = '_';
    } else if (!o.alive) {
      if (!rng.Chance(0.5)) return;
      o.alive = true;
      RandomSpot(kSimRadiusDeg * 0.7, o.lat, o.lon);
    }
    o.sent = true;
    // Asks the owner itself and not modernOwner, because the digipeater that fills in uses the
    // older layout.
    if (st[static_cast<size_t>(owner)].modern) {
      Send(owner, kModernDest,
           ";" + PadTo(o.def.name, 9) + mark + Stamp(now) + "z" + LatLon(o.lat, o.lon) + o.def.symbol + o.def.comment,
           now);
      return;
    }
    Send(owner, "LORK",
         PadTo(o.def.name, 9) + mark + Stamp(now) + "/" + LatLon(o.lat, o.lon) + o.def.symbol + o.def.comment, now);
  }

  void Query() {
    int i = RandomStation();
    if (i < 0) return;
    const Station& s = st[static_cast<size_t>(i)];
    double r = rng.Unit();
    if (r < 0.5) {
      Send(i, "LORK", "?LORK?", now);
    } else if (r < 0.8) {
      // The longitude is negated because the query is written east positive: 76.5 west reads
      // "-76.500". The last field is a number from 25 to 99 in four digits.
      Send(i, "LORK",
           "?LORK?" + PadTo(Left(Fmt("%.3f", s.lat), 6), 6) + "," + PadTo(Left(Fmt("%.3f", -s.lon), 7), 7) + "," +
               Digits(25 + rng.Below(75), 4),
           now);
    } else {
      Send(i, "LORK", "?WX?", now);
    }
  }

  void Chatter() {
    Recur(Action::kChatter, 0.008, 60);
    if (now - startEpoch > 600 && rng.Chance(0.12)) {
      int i = RandomStation(false);
      if (i < 0) return;
      SimEvent e;
      e.at = now;
      e.isFrame = false;
      e.text = "*** CONNECTED to " + st[static_cast<size_t>(i)].call;
      out.push_back(e);
      e.text = "*** DISCONNECTED";
      ScheduleEvent(now + rng.Uniform(20, 90), e);
      return;
    }
    cmdPrefix = true;
  }

  void Run(Action& a) {
    // Time never runs backwards, even if an action is taken up after its due time.
    now = std::max(now, a.at);
    switch (a.kind) {
      case Action::kBeacon: {
        Station& s = st[static_cast<size_t>(a.station)];
        // The factor averages 1, so the mean period holds while the stations drift apart instead
        // of reporting in step.
        Schedule(now + s.period * rng.Uniform(0.7, 1.3), Action::kBeacon, a.station);
        Report(a.station, now);
        break;
      }
      case Action::kExtraBeacon: Report(a.station, now); break;
      // The next occurrence is queued before the work is done, so an early return in the handler
      // cannot break the chain. MessageToOperator and Chatter queue their own.
      case Action::kStatus: Recur(Action::kStatus, 0.07); Status(); break;
      case Action::kTraffic: Recur(Action::kTraffic, 0.06); Traffic(); break;
      case Action::kToOperator: MessageToOperator(); break;
      case Action::kMsgRetry: SendToOperator(a.ref); break;
      case Action::kBulletin: Recur(Action::kBulletin, 0.03, 20); Bulletin(); break;
      case Action::kObject: Recur(Action::kObject, 0.06); Object(); break;
      case Action::kQuery: Recur(Action::kQuery, 0.012, 60); Query(); break;
      case Action::kChatter: Chatter(); break;
      case Action::kAckOperator:
        // From here on another reception of the same line earns a new ack; until now repeats were
        // ignored because this one was on its way.
        opLines[a.key].ackPending = false;
        [[fallthrough]];
      case Action::kEmit:
        TakeChatter(a.event);
        a.event.at = now;
        out.push_back(std::move(a.event));
        break;
    }
  }

  // ------------------------------------------------------------ the operator

  int FindStation(std::string_view call) const {
    for (size_t i = 0; i < st.size(); ++i)
      if (EqualIgnoringCase(st[i].call, call)) return static_cast<int>(i);
    return -1;
  }

  void FromOperator(const UiFrame& f, double at) {
    for (const auto& d : f.digis)
      if (d.h) return;  // already repeated: the operator's TNC digipeating, not a packet of its own
    now = std::max(now, at);

    // Builds what the operator hears back from the digipeater. No hop is marked as used at this
    // point, so the search finds the first one, or none for a direct packet, and then the
    // digipeater's call is added instead.
    UiFrame copy = f;
    auto next = std::find_if(copy.digis.begin(), copy.digis.end(), [](const Ax25Address& d) { return !d.h; });
    if (next != copy.digis.end()) {
      *next = st[0].addr;
      next->h = true;
    } else if (copy.digis.size() < static_cast<size_t>(kMaxDigis)) {
      Ax25Address d = st[0].addr;
      d.h = true;
      copy.digis.push_back(d);
    }
    SimEvent e;
    e.frame = std::move(copy);
    ScheduleEvent(now + rng.Uniform(0.8, 2.0), std::move(e));

    const std::string& info = f.info;
    std::string upper = UCase(Left(info, 6));
    if (upper == "?LORK?") {
      // Six separate draws, so the same station may answer more than once.
      for (int k = 0; k < 6; ++k) {
        int i = RandomStation();
        if (i >= 0) Schedule(now + rng.Uniform(2, 30), Action::kExtraBeacon, i);
      }
      return;
    }
    if (Left(upper, 4) == "?WX?") {
      for (size_t i = 0; i < st.size(); ++i)
        if (st[i].role == SimRole::kWeather) Schedule(now + rng.Uniform(2, 30), Action::kExtraBeacon, static_cast<int>(i));
      return;
    }
    // Today's form: ":" before the addressee, answered the same way.
    const bool modern = info.size() >= 12 && info[0] == ':' && info[10] == ':';
    // Dropping the leading ":" puts the addressee in the first nine characters and the colon at
    // index 9 in both forms. The minimum length of 11 leaves at least one character of text.
    const std::string body = modern ? info.substr(1) : info;
    if (body.size() < 11 || body[9] != ':') return;
    AnswerOperator(f, body, modern);
  }

  void AnswerOperator(const UiFrame& f, const std::string& info, bool modern) {
    std::string addressee = RTrim(info.substr(0, 9));
    int i = FindStation(addressee);
    if (i < 0) return;
    std::string text = info.substr(10);
    std::string word = UCase(Left(text, 3));
    if (word == "ACK") {
      std::string number = Trim(text.substr(3));
      // Only the station that was acked, with the matching number, is cleared; its queued retry
      // then finds no entry and falls silent.
      for (auto it = toOp.begin(); it != toOp.end();) {
        if (it->second.station == i && std::to_string(it->second.number) == number) {
          it = toOp.erase(it);
        } else {
          ++it;
        }
      }
      return;
    }
    if (word == "REJ") return;
    // Looks for "{" just before the last character, so the number must be a single character:
    // "Hi{7" is answered, "Hi{12" is not.
    if (info.size() < 2 || info[info.size() - 2] != '{') return;  // unnumbered lines get no ack
    std::string key = st[static_cast<size_t>(i)].call + '\x01' + info;
    // Limits the memory of past lines: above 500, a new line first clears out those without a
    // waiting ack. The others must stay, as their queued ack refers to them.
    if (opLines.size() > 500 && !opLines.count(key)) std::erase_if(opLines, [](const auto& kv) { return !kv.second.ackPending; });
    OperatorLine& line = opLines[key];
    // One reception is enough in 70 percent of cases, two are needed in 21 and three in 9.
    if (line.seen == 0) line.needed = rng.Chance(0.7) ? 1 : (rng.Chance(0.7) ? 2 : 3);
    ++line.seen;
    if (line.seen < line.needed || line.ackPending) return;
    line.ackPending = true;
    Action a;
    a.at = now + rng.Uniform(3, 15);
    a.seq = seq++;
    a.kind = Action::kAckOperator;
    a.key = key;
    a.event.at = a.at;
    a.event.frame.src = st[static_cast<size_t>(i)].addr;
    a.event.frame.dest = Addr(modern ? kModernDest : "LORK");
    a.event.frame.info = std::string(modern ? ":" : "") + PadTo(AddressText(f.src), 9) + ":ack" +
                         info.substr(info.rfind('{') + 1);
    // Read before the move on the next line. A reply in words is timed from it, so it follows the
    // ack by 15 to 45 s.
    double t = a.at;
    queue.push(std::move(a));
    // Now and then a word back, once the line is first heard.
    if (line.seen == line.needed && rng.Chance(0.3))
      Schedule(t + rng.Uniform(15, 45), Action::kMsgRetry, -1, NewToOperator(i, rng.Pick(kReplyTexts)));
  }

  // Moves the whole scenario when the program's clock is set. The queue cannot be changed in
  // place, so it is emptied and refilled; times move by the same amount and `seq` stays, so order
  // and gaps are kept.
  void Shift(double seconds) {
    std::vector<Action> all;
    while (!queue.empty()) {
      all.push_back(queue.top());
      queue.pop();
    }
    for (auto& a : all) {
      a.at += seconds;
      a.event.at += seconds;
      queue.push(std::move(a));
    }
    // Without this, Move would take the jump for driving time and carry the mobiles along for all
    // of it.
    for (auto& s : st) {
      s.moved += seconds;
      s.legEnd += seconds;
    }
    now += seconds;
    startEpoch += seconds;
  }
};

SimScenario::SimScenario(const SimOptions& options, double startEpoch) {
  // Both at zero means that no centre was set, and the default is used. One value other than zero
  // is enough to count as given.
  bool given = options.lat != 0 || options.lon != 0;
  centreLat_ = given ? std::clamp(options.lat, -80.0, 80.0) : kSimDefaultLat;
  centreLon_ = given ? std::clamp(options.lon, -179.0, 179.0) : kSimDefaultLon;
  SimOptions o = options;
  // Zero or less falls back to 20. The rate must end up above zero because the waiting times
  // divide by it.
  o.rate = std::clamp(o.rate > 0 ? o.rate : 20, 0.1, kSimMaxRate);
  o.stations = std::clamp(o.stations, 1, kSimMaxStations);
  impl_ = std::make_unique<Impl>(o, centreLat_, centreLon_, startEpoch);
  impl_->Build();
}

SimScenario::~SimScenario() = default;

std::vector<SimEvent> SimScenario::Advance(double epoch) {
  Impl& m = *impl_;
  // The top is tested afresh each time, so actions that Run queues within the same span are also
  // carried out, in order of time.
  while (!m.queue.empty() && m.queue.top().at <= epoch) {
    // Copied and removed before Run, which pushes new actions and could move another one to the
    // top.
    Action a = m.queue.top();
    m.queue.pop();
    m.Run(a);
  }
  // Later calls such as Transmitted count their delays from here, even when nothing was due.
  m.now = std::max(m.now, epoch);
  std::vector<SimEvent> out;
  // The swap leaves the member empty, so no event is handed out twice.
  out.swap(m.out);
  return out;
}

void SimScenario::Transmitted(const UiFrame& frame, double epoch) { impl_->FromOperator(frame, epoch); }

void SimScenario::SetOperator(std::string_view call) { impl_->op = std::string(call); }

void SimScenario::Shift(double seconds) { impl_->Shift(seconds); }

std::string SimScenario::DigiCall() const { return impl_->st[0].call; }

std::vector<SimStationInfo> SimScenario::Stations() const {
  std::vector<SimStationInfo> out;
  for (const auto& s : impl_->st) out.push_back({s.call, s.role});
  return out;
}

// Reads text such as "SEED=7,RATE=30". Empty text gives the defaults, a repeated key keeps its
// last value, and one bad item rejects the whole text.
std::optional<SimOptions> ParseSimOptions(std::string_view text) {
  SimOptions o;
  std::string all = Trim(text);
  for (size_t start = 0; !all.empty() && start <= all.size();) {
    size_t comma = all.find(',', start);
    std::string item = Trim(all.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    // After the last item the start lies beyond the end and stops the loop. A trailing comma
    // leaves it exactly at the end, which gives one more, empty item and so a rejection.
    start = comma == std::string::npos ? all.size() + 1 : comma + 1;
    if (item.empty()) return std::nullopt;
    size_t eq = item.find('=');
    if (eq == std::string::npos) return std::nullopt;
    std::string key = UCase(Trim(item.substr(0, eq)));
    std::string value = Trim(item.substr(eq + 1));
    if (value.empty()) return std::nullopt;
    char* end = nullptr;
    double v = std::strtod(value.c_str(), &end);
    // The number must fill the whole value, so "30x" fails. strtod also accepts "inf" and "nan",
    // which the last test turns away.
    if (end == value.c_str() || *end != '\0' || !std::isfinite(v)) return std::nullopt;
    if (key == "SEED") {
      // The limit keeps the cast to 64 bits defined. The seed passes through a double, so whole
      // numbers above 2^53 may be rounded to a neighbour.
      if (v < 0 || v > 1e18 || v != std::floor(v)) return std::nullopt;
      o.seed = static_cast<uint64_t>(v);
    } else if (key == "RATE") {
      if (v <= 0 || v > kSimMaxRate) return std::nullopt;
      o.rate = v;
    } else if (key == "STATIONS") {
      if (v < 1 || v > kSimMaxStations || v != std::floor(v)) return std::nullopt;
      o.stations = static_cast<int>(v);
    } else if (key == "LAT") {
      if (v < -80 || v > 80) return std::nullopt;
      o.lat = v;
    } else if (key == "LON") {
      if (v < -179 || v > 179) return std::nullopt;
      o.lon = v;
    } else {
      return std::nullopt;
    }
  }
  return o;
}

}  // namespace lork::link
