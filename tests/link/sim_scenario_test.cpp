// The simulated channel: determinism, and every line in a form the
// program decodes, checked here with small readers of our own.
#include "receive/modern.h"
#include "link/sim_scenario.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "core/text.h"

namespace lork::link {
namespace {

// A fixed start keeps the wall clock out of these tests: what a run yields depends on the options,
// the operator call and the steps.
constexpr double kStart = 1797249600;  // 2026-12-14 12:00 program time

// A line as the program receives it (no line end).
std::string LineOf(const SimEvent& e) {
  if (!e.isFrame) return e.text;
  // The frame is rendered as monitor text and its line ends are stripped, because the readers
  // below measure exact lengths. Text carried beside the frame goes in front, so a "cmd:" prefix
  // stays on the same line.
  std::string line = MonitorLine(e.frame);
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
  return e.text + line;
}

// Plays a fresh scenario from kStart and collects its lines. Each line keeps the event's own time,
// not the time of the step that fetched it, which is what lets runs with different steps be
// compared.
std::vector<std::pair<double, std::string>> Heard(const SimOptions& o, double seconds, double step,
                                                const std::string& op = "N0TEST") {
  SimScenario sc(o, kStart);
  sc.SetOperator(op);
  std::vector<std::pair<double, std::string>> out;
  // The end is inclusive, but only whole steps are taken. With 10800 seconds and a step of 37 the
  // last call comes at 291 * 37 = 10767, so the final 33 seconds are not heard.
  for (double t = kStart; t <= kStart + seconds; t += step)
    for (const auto& e : sc.Advance(t)) out.emplace_back(e.at, LineOf(e));
  return out;
}

TEST(SimScenario, SameSeedSameChannelWhateverTheStep) {
  SimOptions o;
  o.seed = 7;
  auto fine = Heard(o, 3 * 3600, 1);
  auto coarse = Heard(o, 3 * 3600, 37);
  ASSERT_GT(fine.size(), 2000u);
  // The coarse run stops up to one step earlier.
  ASSERT_GE(fine.size(), coarse.size());
  fine.resize(coarse.size());
  EXPECT_EQ(fine, coarse);

  o.seed = 8;
  auto other = Heard(o, 600, 1);
  // Both lists are cut to the shorter length; otherwise a mere difference in length would satisfy
  // the inequality without showing that the seed changes the content.
  fine.resize(std::min(fine.size(), other.size()));
  other.resize(fine.size());
  EXPECT_NE(fine, other);
}

TEST(SimScenario, RateAndStationCountFollowTheOptions) {
  for (double rate : {5.0, 20.0, 60.0}) {
    SimOptions o;
    o.rate = rate;
    auto lines = Heard(o, 2 * 3600, 10);
    // Two hours are 120 minutes. The margins are wide because only the average is tested: a rate
    // of 20 passes with more than 12 and fewer than 32 lines a minute.
    double perMinute = static_cast<double>(lines.size()) / 120;
    EXPECT_GT(perMinute, rate * 0.6) << rate;
    EXPECT_LT(perMinute, rate * 1.6) << rate;
  }
  SimOptions o;
  o.stations = 55;
  SimScenario sc(o, kStart);
  auto stations = sc.Stations();
  ASSERT_EQ(stations.size(), 55u);
  std::set<std::string> calls;
  for (const auto& s : stations) {
    EXPECT_TRUE(ParseAddress(s.call)) << s.call;
    EXPECT_NE(s.call.find("S"), std::string::npos) << s.call;  // the "SIM"-like suffixes
    calls.insert(s.call);
  }
  // The set drops repeats, so equal sizes prove that no two stations share a call.
  EXPECT_EQ(calls.size(), stations.size());
  EXPECT_EQ(stations[0].role, SimRole::kDigi);
  EXPECT_EQ(sc.DigiCall(), stations[0].call);
}

// ------------------------------------------------------------ readers

bool Digit(char c) { return c >= '0' && c <= '9'; }
// Lower case is refused, '-' is accepted beside the hex digits, and an empty string passes, so
// callers fix the length first.
bool UpperHex(std::string_view s) {
  for (char c : s)
    if (!Digit(c) && !(c >= 'A' && c <= 'F') && c != '-') return false;
  return true;
}

// "DDMM.hh" + N/S and "DDDMM.hh" + W/E, north and west positive.
std::optional<double> ReadLat(std::string_view t) {
  // The length is tested first so the fixed indexes stay in range. "3855.00N" reads as 38 + 55.00
  // / 60 = 38.9167; the same text with S gives the negative.
  if (t.size() != 8 || t[4] != '.' || (t[7] != 'N' && t[7] != 'S')) return std::nullopt;
  for (int i : {0, 1, 2, 3, 5, 6})
    if (!Digit(t[static_cast<size_t>(i)])) return std::nullopt;
  double v = Val(t.substr(0, 2)) + Val(t.substr(2, 5)) / 60;
  return t[7] == 'S' ? -v : v;
}
std::optional<double> ReadLon(std::string_view t) {
  if (t.size() != 9 || t[5] != '.' || (t[8] != 'W' && t[8] != 'E')) return std::nullopt;
  for (int i : {0, 1, 2, 3, 4, 6, 7})
    if (!Digit(t[static_cast<size_t>(i)])) return std::nullopt;
  // Three degree digits here, then minutes: "07630.00W" gives 76 + 30.00 / 60 = 76.5. East is the
  // negative side, the opposite of the usual map sign.
  double v = Val(t.substr(0, 3)) + Val(t.substr(3, 5)) / 60;
  return t[8] == 'E' ? -v : v;
}

// The compact report read back as the program reads it.
std::pair<double, double> ReadCompact(const std::string& dest, const std::string& info) {
  // The array is used from 1: d[1] to d[6] come from the six destination characters, d[8] to d[13]
  // from the six after the lead byte of info. The caller must make sure both are long enough.
  int d[14] = {};
  for (int i = 1; i <= 6; ++i) {
    d[i] = static_cast<unsigned char>(dest[static_cast<size_t>(i - 1)]) - 48;
    // Values above 8 drop by 8 to close a gap in the character range: 'P' is 80, less 48 is 32,
    // and becomes 24, while '5' stays 5.
    if (d[i] > 8) d[i] -= 8;
    if (d[i] < 0) d[i] = 0;
  }
  for (int i = 8; i <= 13; ++i) d[i] = std::max(0, static_cast<unsigned char>(info[static_cast<size_t>(i - 7)]) - 64);
  // d[1] packs four things: 16 for north, 8 for west, 4 for a hundred degrees of longitude, and
  // the rest for y. A value of 24 means north, west, no hundred and y = 0.
  int ns = d[1] / 16 ? 1 : -1;
  d[1] %= 16;
  int ew = d[1] / 8 ? 1 : -1;
  d[1] %= 8;
  int hundreds = d[1] / 4, y = d[1] % 4;
  // Both tens digits share one number up to 99, too big for d[2] alone, so y carries its multiples
  // of 32. With y = 1 and d[2] = 5 the sum is 37: latitude tens 3, longitude tens 7.
  d[2] += 32 * y;
  int latTens = d[2] / 10, lonTens = d[2] % 10;
  // The 16 bit of the degree digit adds 32 to the minutes: d[3] = 24 and d[4] = 23 mean degree
  // digit 8 and 32 + 23 = 55 minutes.
  double latMin = d[4] + 32 * (d[3] / 16), lonMin = d[6] + 32 * (d[5] / 16);
  // The two low bits of d[8] add 64 to the hundredths, the 2 bit for latitude and the 1 bit for
  // longitude. d[8] = 2 with d[9] = 11 gives 75 hundredths of latitude and leaves longitude alone.
  double latHund = d[9] + 64 * ((d[8] % 4) / 2), lonHund = d[10] + 64 * (d[8] % 2);
  double lat = ns * (latTens * 10 + d[3] % 16 + (latHund / 100 + latMin) / 60);
  double lon = ew * (hundreds * 100 + lonTens * 10 + d[5] % 16 + (lonHund / 100 + lonMin) / 60);
  return {lat, lon};
}

// Sorts lines into forms. An accepted form is counted in kinds and a refused line goes to bad with
// its reason, so one run can report many failures. A line may count twice, as a position and as
// its weather. The centre and op must be set before Check is called.
struct Checker {
  double cLat, cLon;
  std::string op;
  std::map<std::string, int> kinds;
  std::vector<std::string> bad;

  bool Near(double lat, double lon) const {
    // A degree of longitude shrinks with latitude, so its difference is scaled: at 51.5 degrees
    // the cosine is about 0.62. The area tested is a box, and the extra 0.01 allows for rounding
    // in the text forms.
    double scale = std::cos(cLat * 3.14159265 / 180);
    return std::fabs(lat - cLat) <= kSimRadiusDeg + 0.01 && std::fabs(lon - cLon) * scale <= kSimRadiusDeg + 0.01;
  }
  void Fail(const std::string& line, const std::string& why) { bad.push_back(why + ": " + line); }
  void Ok(const std::string& kind) { ++kinds[kind]; }

  // The three character tests and the position of a fixed-column form,
  // from base position p (1-based in the line).
  bool Position(const std::string& line, int p, const std::string& kind) {
    // Counted from p, the time terminator is at 8, the latitude at 9 to 16, the symbol table at 17
    // and the longitude at 18 to 26, its last character being the hemisphere.
    std::string term = Mid(line, p + 8, 1), table = Mid(line, p + 17, 1), hemi = UCase(Mid(line, p + 26, 1));
    if (std::string("/z!h").find(term) == std::string::npos || (table != "/" && table != "\\") ||
        (hemi != "W" && hemi != "E")) {
      Fail(line, "position form");
      return false;
    }
    auto lat = ReadLat(Mid(line, p + 9, 8));
    auto lon = ReadLon(Mid(line, p + 18, 9));
    if (!lat || !lon || !Near(*lat, *lon)) {
      Fail(line, "position value");
      return false;
    }
    Ok(kind);
    return true;
  }

  // Today's forms, read with the program's own decoder of them.
  void Modern(const std::string& line, const std::string& dest, const std::string& info) {
    using receive::modern::ParseMicE;
    using receive::modern::ParsePosition;
    // A decoder that found nothing gives an empty p, which counts as a failure just like a
    // position outside the area.
    const auto near = [&](const auto& p, const char* kind) {
      return p && Near(p->lat, p->lon) ? Ok(kind) : Fail(line, std::string("today's ") + kind);
    };
    // Check hands lines over before its own length test, so an empty field has to be caught here,
    // ahead of info[0].
    if (info.empty()) return Fail(line, "short information");
    switch (info[0]) {
      case '`': return near(ParseMicE(dest, info), "dest-encoded");
      case '=': return near(ParsePosition(info.substr(1)), "equals");
      case '@': {
        // Eight characters are skipped: the '@' and a seven-character time.
        const auto p = ParsePosition(info.substr(8));
        return near(p, p && p->sym == '_' ? "modern-wx-position" : "compressed");
      }
      case '_': return info.size() > 20 && info[9] == 'c' ? Ok("modern-wx") : Fail(line, "today's weather");
      // The name takes 1 to 9, the live or killed mark is at 10, a seven-character time follows,
      // and the position starts at 18.
      case ';': return near(ParsePosition(info.substr(18)), info[10] == '*' ? "modern-object" : "modern-kill");
      case ':':
        if (info.size() < 12 || info[10] != ':') return Fail(line, "today's message");
        return Ok(info.substr(1, 3) == "BLN" ? "modern-bulletin" : info.substr(11, 3) == "ack" ? "modern-ack" : "modern-message");
      case '>': return Ok("status");
      default: return Fail(line, "today's form");
    }
  }

  // Names the form of one line. The order of the tests matters: lines without a header go first,
  // and special forms come before general ones that share their first character.
  void Check(const std::string& line) {
    if (line.size() > 128) return Fail(line, "longer than 128");
    if (line.starts_with("LORK DE ")) return LorkDe(line);
    if (line.starts_with("*** CONNECTED to ") || line == "*** DISCONNECTED") return Ok("connect");
    // The prompt is counted by itself, and the rest of the line must then pass as a line of its
    // own.
    if (line.starts_with("cmd:")) {
      Ok("cmd:");
      return Check(line.substr(4));
    }
    // Instr counts from 1 and gives 0 for not found, which these bounds also refuse. The sender
    // must have 3 to 10 characters and the destination at least two.
    int gt = Instr(line, ">", 4), colon = Instr(line, ":", 7);
    if (gt - 1 < 3 || gt - 1 > 10 || colon < gt + 3) return Fail(line, "header");
    std::string dest = Mid(line, gt + 1, colon - gt - 1);
    dest = dest.substr(0, dest.find(','));
    // The colon's position counts from 1 and substr from 0, so this starts just after the colon.
    std::string info = line.substr(static_cast<size_t>(colon));
    std::string type = Left(dest, 2);
    bool compact = !info.empty() && info[0] == '\x1c';
    // These must leave before the destination test: "AP" is not an accepted type, and a '`' report
    // keeps part of its position in the destination.
    if (dest == "APZSIM" || (!info.empty() && info[0] == '`')) return Modern(line, dest, info);
    static const std::set<std::string> accepted = {"LO", "BE", "MA", "ID", "CQ", "DF", "SK",
                                                   "QS", "GP", "WX", "SP", "TE", "DR", "QT"};
    if (!compact && !accepted.count(type)) return Fail(line, "destination type");
    if (info.size() < 3) return Fail(line, "short information");

    if (UCase(Left(info, 6)) == "?LORK?") {
      if (info.size() > 19) {
        // The longitude is negated to match the west-positive sign used by the centre.
        double lat = Val(Mid(info, 7, 6)), lon = -Val(Mid(info, 14, 7)), miles = Val(Mid(info, 22, 4));
        if (!Near(lat, lon) || miles <= 0) return Fail(line, "area query");
      }
      return Ok("query");
    }
    if (Left(info, 4) == "?WX?") return Ok("query");
    if (info.starts_with("!LORK") || info.starts_with("Ping!")) return Fail(line, "network command");
    if ((info[0] == '*' || info[0] == '#') && info.size() == 14)
      return UpperHex(info.substr(1)) ? Ok(info[0] == '*' ? "wx*" : "wx#") : Fail(line, "short weather");
    // Must come before the '$' test further down, which would refuse this line as a bad sentence.
    if (info.starts_with("$ULT") && info.size() == 49)
      return UpperHex(info.substr(5)) ? Ok("wx$ULT") : Fail(line, "ULT weather");
    if (info.starts_with("!!") && info.size() == 42)
      return UpperHex(info.substr(2)) ? Ok("wx!!") : Fail(line, "long weather");
    if (compact) {
      if (info.size() != 7 && info[7] != '*') return Fail(line, "compact length");
      if (dest.size() != 6) return Fail(line, "compact destination");
      auto [lat, lon] = ReadCompact(dest, info);
      return Near(lat, lon) ? Ok("compact") : Fail(line, "compact position");
    }
    // An addressee is padded to nine characters, so a short call leaves 7 to 9 blank. "K0ABC-9"
    // reaches column 7 and is recognised by its dash instead.
    bool shape = Mid(info, 7, 3) == "   " || Instr(Mid(info, 4, 4), "-") > 0;
    if (info.size() >= 10 && info[9] == ':' && shape) return Message(line, info);
    if (info.size() >= 10 && (info[9] == '*' || info[9] == '_')) {
      if (Mid(info, 26, 1) != "/" || !Digit(info[10]) || !Digit(info[15])) return Fail(line, "object");
      return (void)Position(line, colon + 9, info[9] == '*' ? "object" : "kill");
    }
    if (info[0] == '$') return Nmea(line, info);
    // The '!' is itself the terminator, so the base lies eight before it. The dot five places on,
    // as in "!3855.00", tells a position from a '!' in other text.
    int bang = Instr(line, "!", 7);
    if (bang > 0 && Mid(line, bang + 5, 1) == ".") {
      if (!Position(line, bang - 8, "plain")) return;
      if (Mid(line, bang + 19, 1) == "_") Weather(line, line.substr(static_cast<size_t>(bang + 18)));
      return;
    }
    if (info[0] == '@' || info[0] == '/') {
      if (!Digit(info[1]) || !Digit(info[6])) return Fail(line, "time stamp");
      if (!Position(line, colon, info[0] == '@' ? "stamped" : "stamped/")) return;
      // A position that passed guarantees 26 characters, so info[26] is either the symbol or the
      // string's closing null.
      if (info[26] == '_') Weather(line, info.substr(26));
      return;
    }
    if (info[0] == '>') return Ok("status");
    if (type == "ID") return Ok("id");
    Fail(line, "unknown form");
  }

  // The weather text of a position report: "_ddd/sss/Tttt" and fields.
  void Weather(const std::string& line, const std::string& wx) {
    if (wx.size() < 13 || wx[4] != '/' || Mid(wx, 9, 2) != "/T") return Fail(line, "position weather");
    Ok("wx-position");
  }

  void Message(const std::string& line, const std::string& info) {
    std::string to = RTrim(info.substr(0, 9)), text = info.substr(10);
    // Bulletins are taken out first because their addressee need not be a valid call.
    if (to.starts_with("BLN")) return to.size() <= 9 ? Ok("bulletin") : Fail(line, "bulletin");
    if (!ParseAddress(to)) return Fail(line, "addressee");
    if (text.starts_with("ack")) return Digit(text.back()) ? Ok("ack") : Fail(line, "ack");
    // The text ends in '{' and one digit, and the limit of 69 includes those two.
    if (text.size() > 69 || text.size() < 3 || text[text.size() - 2] != '{' || !Digit(text.back()))
      return Fail(line, "message");
    Ok(to == op ? "to-operator" : "message");
  }

  void Nmea(const std::string& line, const std::string& info) {
    size_t star = info.rfind('*');
    if (!info.starts_with("$GPRMC,") || star == std::string::npos) return Fail(line, "sentence");
    unsigned char x = 0;
    // The checksum is the exclusive or of the characters between '$' and '*', written as two
    // upper-case hex digits. Anything after them also fails the comparison.
    for (size_t i = 1; i < star; ++i) x ^= static_cast<unsigned char>(info[i]);
    char want[3];
    std::snprintf(want, sizeof want, "%02X", x);
    if (info.substr(star + 1) != want) return Fail(line, "checksum");
    // $GPRMC,hhmmss,A,DDMM.mmm,N,DDDMM.mmm,W,...
    std::string f = info.substr(7);
    std::vector<std::string> fields;
    // The loop runs while p equals the size too, so a trailing comma yields a last empty field.
    for (size_t p = 0; p <= f.size();) {
      size_t c = f.find(',', p);
      fields.push_back(f.substr(p, c - p));
      if (c == std::string::npos) break;
      p = c + 1;
    }
    if (fields.size() < 9 || fields[1] != "A") return Fail(line, "RMC fields");
    // The third decimal of the minutes is cut off so that number and hemisphere fit the fixed
    // width ReadLat expects.
    auto lat = ReadLat(fields[2].substr(0, 7) + fields[3]);
    auto lon = ReadLon(fields[4].substr(0, 8) + fields[5]);
    if (!lat || !lon || !Near(*lat, *lon) || fields[6].size() < 3 || fields[7].size() < 3)
      return Fail(line, "RMC position");
    Ok("nmea");
  }

  void LorkDe(const std::string& line) {
    if (!ParseAddress(Trim(Mid(line, 9, 6))) || !Digit(line[14])) return Fail(line, "LORK DE call");
    int r = 0;
    // After '!' the latitude starts at 17; after '/' seven more characters come first, so it
    // starts at 24. The marks ' and , stand for north and south, ( and ) for west and east.
    if (Mid(line, 16, 1) == "!") r = 17;
    if (Mid(line, 16, 1) == "/") r = 24;
    if (r == 0) return Fail(line, "LORK DE form");
    std::string ns = Mid(line, r + 7, 1), ew = Mid(line, r + 16, 1);
    if ((ns != "'" && ns != ",") || (ew != "(" && ew != ")")) return Fail(line, "LORK DE hemisphere");
    auto lat = ReadLat(Mid(line, r, 7) + (ns == "'" ? "N" : "S"));
    auto lon = ReadLon(Mid(line, r + 8, 8) + (ew == "(" ? "W" : "E"));
    if (!lat || !lon || !Near(*lat, *lon)) return Fail(line, "LORK DE position");
    Ok("lorkde");
  }
};

TEST(SimScenario, EveryLineIsAFormTheProgramDecodes) {
  struct {
    double lat, lon;
  } centres[] = {{0, 0}, {-33.9, -151.2}, {51.5, 0.1}};
  for (const auto& c : centres) {
    SimOptions o;
    o.seed = 3;
    o.lat = c.lat;
    o.lon = c.lon;
    // A separate scenario with the same options supplies the centre, so positions are judged
    // against what the scenario reports and not against the options given.
    SimScenario probe(o, kStart);
    Checker check;
    check.cLat = probe.CentreLat();
    check.cLon = probe.CentreLon();
    check.op = "N0TEST";
    for (const auto& [at, line] : Heard(o, 4 * 3600, 5)) check.Check(line);
    for (const auto& b : check.bad) ADD_FAILURE() << b;
    // Looking up a kind that never occurred yields 0 and fails, so four hours must produce each of
    // these at every centre.
    for (const char* kind : {"plain", "stamped", "stamped/", "compact", "nmea", "wx*", "wx#", "wx!!", "wx$ULT",
                             "wx-position", "object", "kill", "lorkde", "bulletin", "message", "ack",
                             "to-operator", "query", "status", "id", "cmd:", "connect"})
      EXPECT_GT(check.kinds[kind], 0) << kind << " at " << c.lat << "," << c.lon;
    for (const char* kind : {"dest-encoded", "equals", "compressed", "modern-wx-position", "modern-wx", "modern-object",
                             "modern-message", "modern-ack", "modern-bulletin"})
      EXPECT_GT(check.kinds[kind], 0) << kind << " at " << c.lat << "," << c.lon;
  }
}

TEST(SimScenario, ParsesItsOptions) {
  auto o = ParseSimOptions(" Seed=12, RATE=45.5 ,stations=33,lat=-33.9,lon=-151.2");
  ASSERT_TRUE(o);
  EXPECT_EQ(o->seed, 12u);
  EXPECT_DOUBLE_EQ(o->rate, 45.5);
  EXPECT_EQ(o->stations, 33);
  EXPECT_DOUBLE_EQ(o->lat, -33.9);
  EXPECT_DOUBLE_EQ(o->lon, -151.2);
  auto d = ParseSimOptions("");
  ASSERT_TRUE(d);
  EXPECT_EQ(d->seed, 1u);
  EXPECT_EQ(d->rate, 20);
  EXPECT_EQ(d->stations, 40);
  // Covers missing or partly numeric values, numbers out of range or not finite, unknown names,
  // and empty items at either end of the list.
  for (const char* bad : {"seed", "seed=", "seed=x", "seed=1.5", "seed=-1", "rate=0", "rate=5000", "stations=0",
                          "stations=201", "lat=95", "lon=200", "colour=red", "seed=1,", ",seed=1", "rate=nan",
                          "rate=inf", "seed=1;rate=2"})
    EXPECT_FALSE(ParseSimOptions(bad)) << bad;
}

}  // namespace
}  // namespace lork::link
