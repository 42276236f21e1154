// Today's packet forms, turned into what the older forms give.
#include "receive/modern.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "core/alerts.h"
#include "core/lork.h"
#include "core/text.h"
#include "receive/dispatch.h"
#include "receive/dispatch_detail.h"
#include "receive/messages.h"
#include "receive/position.h"
#include "receive/routes.h"
#include "stations/table.h"
#include "transmit/cycle.h"
#include "transmit/messages.h"

namespace lork::receive {

namespace modern {

namespace {

bool Digit(char c) { return c >= '0' && c <= '9'; }
bool Upper(char c) { return c >= 'A' && c <= 'Z'; }

// "/" "\" or an overlay: what may stand between latitude and longitude.
bool TableChar(char c) { return c == '/' || c == '\\' || Digit(c) || Upper(c); }

// The last `width` digits of |v|, zero-padded, into `out`.
void PutDigits(char* out, long v, int width) {
  // Subtracting from 0UL gives the magnitude without negating a signed value, which would overflow
  // for the lowest long. Digits beyond `width` are dropped from the left: 1013 in width 3 gives
  // "013".
  unsigned long u = v < 0 ? 0UL - static_cast<unsigned long>(v) : static_cast<unsigned long>(v);
  for (int i = width - 1; i >= 0; --i, u /= 10) out[i] = static_cast<char>('0' + u % 10);
}

// `width` may be at most 8, the size of the buffer. A minus sign is not written; callers that need
// one append it first and ask for one digit less.
void AppendDigits(std::string& out, long v, int width) {
  char buf[8];
  PutDigits(buf, v, width);
  out.append(buf, static_cast<size_t>(width));
}

// Value of a fixed-width decimal field; nullopt for blanks and dots (no data).
std::optional<int> Field(std::string_view s) {
  if (s.empty()) return std::nullopt;
  size_t i = 0;
  bool neg = false;
  if (s[0] == '-') {
    neg = true;
    i = 1;
  }
  // A lone "-" has no digits and counts as no data, as do "..." and blanks, which fail the digit
  // test below.
  if (i >= s.size()) return std::nullopt;
  int v = 0;
  for (; i < s.size(); ++i) {
    if (!Digit(s[i])) return std::nullopt;
    v = v * 10 + (s[i] - '0');
  }
  return neg ? -v : v;
}

// Minutes digits and degrees digits of a DDMM.hh / DDDMM.hh text; an
// ambiguous position sends blanks for its last digits, read as zeros.
std::optional<double> AngleOfText(std::string text, int degDigits, int maxDeg) {
  // `text` is taken by value, so the blanks can be overwritten here without touching the caller's
  // line.
  for (char& c : text)
    if (c == ' ') c = '0';
  for (int i = 0; i < static_cast<int>(text.size()); ++i) {
    if (i == degDigits + 2) {
      if (text[static_cast<size_t>(i)] != '.') return std::nullopt;
    } else if (!Digit(text[static_cast<size_t>(i)])) {
      return std::nullopt;
    }
  }
  const int deg = std::stoi(text.substr(0, static_cast<size_t>(degDigits)));
  const double min = std::stod(text.substr(static_cast<size_t>(degDigits)));
  // The limit itself is allowed with zero minutes: 90 degrees 00.00 passes, 90 degrees 00.01 does
  // not.
  if (deg > maxDeg || min >= 60 || (deg == maxDeg && min > 0)) return std::nullopt;
  return deg + min / 60;
}

// Uncompressed passes 7 characters with 2 degree digits and 8 with 3, both degDigits + 5, so its
// fields go through the digit loop.
std::optional<double> Angle(std::string_view text, int degDigits, int maxDeg) {
  if (static_cast<int>(text.size()) != degDigits + 5) return AngleOfText(std::string(text), degDigits, maxDeg);
  // Digits only, one point: read digit by digit. A whole number of
  // hundredths over 100 is the double strtod gives for the same text.
  int deg = 0, hundredths = 0;
  // For "4903.50" with 2 degree digits, deg becomes 49, the point is checked at index 4, and
  // hundredths runs through 0, 3, 35 to 350. That is 3.5 minutes, or 49.0583 degrees.
  for (int i = 0; i < static_cast<int>(text.size()); ++i) {
    const char c = text[static_cast<size_t>(i)] == ' ' ? '0' : text[static_cast<size_t>(i)];
    if (i == degDigits + 2) {
      if (c != '.') return std::nullopt;
    } else if (!Digit(c)) {
      return std::nullopt;
    } else if (i < degDigits) {
      deg = deg * 10 + (c - '0');
    } else {
      hundredths = hundredths * 10 + (c - '0');
    }
  }
  const double min = hundredths / 100.0;
  if (deg > maxDeg || min >= 60 || (deg == maxDeg && min > 0)) return std::nullopt;
  return deg + min / 60;
}

// The 7-character extension after the symbol, when there is one.
void TakeExtension(Position& p, std::string_view rest) {
  if (rest.size() < 7) return;
  const std::string_view ext = rest.substr(0, 7);
  const auto csDigit = [](char c) { return Digit(c) || c == '.' || c == ' '; };
  // Course and speed look like "088/036". Dots and blanks also pass, so ".../..." is still cut off
  // as an extension although Field then gives no course and no speed.
  bool courseSpeed = ext[3] == '/';
  for (int i : {0, 1, 2, 4, 5, 6}) courseSpeed = courseSpeed && csDigit(ext[static_cast<size_t>(i)]);
  bool known = courseSpeed;
  const std::string_view head = ext.substr(0, 3);
  if (!courseSpeed && (head == "PHG" || head == "RNG" || head == "DFS")) {
    known = true;
    // RNG needs four digits because its value is read as a number below; PHG and DFS may also
    // carry upper-case letters.
    for (size_t i = 3; i < 7; ++i) known = known && (Digit(ext[i]) || (head != "RNG" && Upper(ext[i])));
  }
  if (!known) return;
  p.ext = ext;
  if (courseSpeed) {
    p.course = Field(ext.substr(0, 3));
    p.speed = Field(ext.substr(4, 3));
  }
  if (head == "RNG") p.rangeMiles = *Field(ext.substr(3));  // four digits, checked above
}

// "/A=" + six digits (a minus sign may take the first) in a comment.
void FindAltitude(Position& p) {
  const std::string_view c = p.commentTail;
  const size_t a = c.find("/A=");
  // The mark and its value take 3 + 6 = 9 characters, so a value cut short at the end of the
  // comment is ignored. The text itself stays in the comment; only the number is copied out.
  if (a == std::string_view::npos || a + 9 > c.size()) return;
  if (const auto v = Field(c.substr(a + 3, 6))) p.altitudeFeet = *v;
}

// Layout by index: latitude 0-6, N or S at 7, table at 8, longitude 9-16, E or W at 17, symbol at
// 18. The minimum of 19 characters covers every index read below.
std::optional<Position> Uncompressed(std::string_view t) {
  if (t.size() < 19) return std::nullopt;
  const char ns = t[7], table = t[8], ew = t[17];
  if ((ns != 'N' && ns != 'S') || (ew != 'E' && ew != 'W') || !TableChar(table)) return std::nullopt;
  const auto lat = Angle(t.substr(0, 7), 2, 90);
  const auto lon = Angle(t.substr(9, 8), 3, 180);
  if (!lat || !lon) return std::nullopt;
  const char sym = t[18];
  if (sym < '!' || sym > '~') return std::nullopt;
  std::optional<Position> out(std::in_place);
  Position& p = *out;
  // Longitude is positive to the west here, the reverse of the usual sign.
  p.lat = ns == 'N' ? *lat : -*lat;
  p.lon = ew == 'W' ? *lon : -*lon;
  p.table = table;
  p.sym = sym;
  for (size_t i = 0; i < p.latLon.size(); ++i) p.latLon[i] = t[i] == ' ' ? '0' : t[i];
  // The position text can show just two tables, so an overlay such as "3" is written as "\" here;
  // p.table keeps the real character for ModernFinish.
  p.latLon[8] = table == '/' ? '/' : '\\';
  p.length = 19;
  // The extension has to be taken before the comment is cut, since its length, 0 or 7, decides
  // where the comment starts.
  TakeExtension(p, t.substr(19));
  p.commentTail = t.substr(19 + p.ext.size());
  FindAltitude(p);
  return out;
}

// Layout by index: table 0, latitude 1-4, longitude 5-8, symbol 9, then three characters 10-12
// that hold altitude, range, or course and speed.
std::optional<Position> Compressed(std::string_view t) {
  if (t.size() < 13) return std::nullopt;
  char table = t[0];
  // A digit overlay arrives as "a" to "j", because ParsePosition takes text starting with a digit
  // for the uncompressed form. "c" becomes "3".
  if (table >= 'a' && table <= 'j') table = static_cast<char>('0' + (table - 'a'));
  if (table != '/' && table != '\\' && !Upper(table)) return std::nullopt;
  const long y = Base91(t.substr(1, 4)), x = Base91(t.substr(5, 4));
  if (y < 0 || x < 0) return std::nullopt;
  // Latitude counts down from the north pole and longitude counts east from 180 west, so all-zero
  // values mean 90 north, 180 west.
  const double lat = 90 - y / 380926.0, lonEast = -180 + x / 190463.0;
  if (std::fabs(lat) > 90 || std::fabs(lonEast) > 180) return std::nullopt;
  const char sym = t[9];
  if (sym < '!' || sym > '~') return std::nullopt;
  const char c = t[10], s = t[11], type = t[12];
  // A blank at index 10 means that no extra data follows, and the next two characters are then not
  // checked.
  if (c != ' ' && (c < '!' || c > '|' || s < '!' || s > '|' || type < '!' || type > '|')) return std::nullopt;
  std::optional<Position> out(std::in_place);  // built where it is returned
  Position& p = *out;
  p.lat = lat;
  p.lon = -lonEast;
  p.table = table;
  p.sym = sym;
  const std::string latLon = stations::LatLonFromDegrees(p.lat, p.lon);
  std::copy_n(latLon.begin(), std::min(latLon.size(), p.latLon.size()), p.latLon.begin());
  p.latLon[8] = table == '/' ? '/' : '\\';
  p.length = 13;
  if (c != ' ') {
    // These two bits of the type character mark an altitude. They are tested first, so an altitude
    // whose first character is "{" is not taken for a range. "S" is 83 - 33 = 50, or 0x32, and
    // 0x32 & 0x18 is 0x10: altitude.
    if (((type - 33) & 0x18) == 0x10) {
      // The two characters form an exponent of up to 91 * 91 + 91 = 8372, which gives millions of
      // feet. The number is kept as it is, but the text is capped at 999999 to fit six digits.
      // "!!" is exponent 0, one foot, "/A=000001".
      p.altitudeFeet = static_cast<int>(std::lround(std::pow(1.002, (c - 33) * 91 + (s - 33))));
      p.commentHead = "/A=";
      AppendDigits(p.commentHead, std::min(*p.altitudeFeet, 999999), 6);
    } else if (c == '{') {
      // With "?" the exponent is 63 - 33 = 30, so the range is 2 * 10.06 = 20.1 miles and the
      // extension "RNG0020".
      p.rangeMiles = 2 * std::pow(1.08, s - 33);
      p.ext = "RNG";
      AppendDigits(p.ext, std::min(9999L, std::lround(*p.rangeMiles)), 4);
    } else if (c <= 'z') {
      // "7" gives (55 - 33) * 4 = 88 degrees, and "P" gives 1.08 to the 47th less 1, rounded to
      // 36, so "7P" becomes "088/036". "z" is the highest course character, 356 degrees.
      p.course = (c - 33) * 4;
      p.speed = static_cast<int>(std::lround(std::pow(1.08, s - 33) - 1));
      AppendDigits(p.ext, *p.course, 3);
      p.ext += '/';
      // The largest speed character gives about 1099, and AppendDigits would keep its last three
      // digits, "099"; the cap makes it "999".
      AppendDigits(p.ext, std::min(*p.speed, 999), 3);
    }
  }
  p.commentTail = t.substr(13);
  return out;
}

}  // namespace

long Base91(std::string_view s) {
  long v = 0;
  // The first character weighs most: "#" is 2 and "%" is 4, so "#%" is 2 * 91 + 4 = 186. Empty
  // text gives 0, not -1.
  for (char c : s) {
    if (c < '!' || c > '|') return -1;
    v = v * 91 + (c - 33);
  }
  return v;
}

std::optional<Position> ParsePosition(std::string_view text) {
  if (text.empty()) return std::nullopt;
  // The first character decides the form: a digit, or a blank from an ambiguous position, can only
  // start a latitude, while the compressed form starts with its table character.
  if (Digit(text[0]) || text[0] == ' ') return Uncompressed(text);
  return Compressed(text);
}

std::optional<Position> ParseMicE(std::string_view dest, std::string_view info) {
  if (const size_t dash = dest.find('-'); dash != std::string_view::npos) dest = dest.substr(0, dash);
  // Nine characters are the type, three of longitude, three of speed and course, the symbol and
  // the table.
  if (dest.size() != 6 || info.size() < 9 || (info[0] != '`' && info[0] != '\'')) return std::nullopt;
  int d[6];
  // Each destination character carries one latitude digit, and by its letter range also a flag:
  // "3", "D" and "S" all mean 3, but only "S" lies in the upper range tested by `high`.
  for (int i = 0; i < 6; ++i) {
    const char c = dest[static_cast<size_t>(i)];
    if (Digit(c)) d[i] = c - '0';
    else if (c >= 'A' && c <= 'J') d[i] = c - 'A';
    else if (c >= 'P' && c <= 'Y') d[i] = c - 'P';
    else if (c == 'K' || c == 'L' || c == 'Z') d[i] = 0;  // position ambiguity
    else return std::nullopt;
  }
  // The flags of the 4th, 5th and 6th characters mean north, 100 degrees added to the longitude,
  // and west.
  const auto high = [&](int i) { return dest[static_cast<size_t>(i)] >= 'P'; };
  const int latDeg = d[0] * 10 + d[1], latMin = d[2] * 10 + d[3], latHun = d[4] * 10 + d[5];
  if (latDeg > 90 || latMin >= 60 || (latDeg == 90 && latMin + latHun > 0)) return std::nullopt;
  // This check keeps every difference from 28 taken below within 0 to 99.
  for (size_t i = 1; i <= 8; ++i)
    if (static_cast<unsigned char>(info[i]) < 28 || static_cast<unsigned char>(info[i]) > 127) return std::nullopt;
  // With the 100 added, values from 180 up are folded back: 185 becomes 105 and 193 becomes 3. The
  // order matters, as the second range is reached only when the first did not apply.
  int lonDeg = info[1] - 28 + (high(4) ? 100 : 0);
  if (lonDeg >= 180 && lonDeg <= 189) lonDeg -= 80;
  else if (lonDeg >= 190 && lonDeg <= 199) lonDeg -= 190;
  int lonMin = info[2] - 28;
  if (lonMin >= 60) lonMin -= 60;
  const int lonHun = info[3] - 28;
  if (lonDeg > 179 || lonMin >= 60 || lonHun >= 100) return std::nullopt;
  // The middle byte is shared: its tens belong to the speed and its units are the hundreds of the
  // course. Bytes less 28 of 80, 36 and 51 give speed 803 and course 651, which the next two steps
  // reduce to 3 and 251.
  int speed = (info[4] - 28) * 10 + (info[5] - 28) / 10;
  int course = ((info[5] - 28) % 10) * 100 + (info[6] - 28);
  if (speed >= 800) speed -= 800;
  if (course >= 400) course -= 400;
  const char sym = info[7], table = info[8];
  if (!TableChar(table) || sym < '!' || sym > '~') return std::nullopt;

  std::optional<Position> out(std::in_place);
  Position& p = *out;
  const char ns = high(3) ? 'N' : 'S', ew = high(5) ? 'W' : 'E';
  p.lat = (latDeg + (latMin + latHun / 100.0) / 60) * (ns == 'N' ? 1 : -1);
  p.lon = (lonDeg + (lonMin + lonHun / 100.0) / 60) * (ew == 'W' ? 1 : -1);
  p.table = table;
  p.sym = sym;
  char* ll = p.latLon.data();
  PutDigits(ll, latDeg, 2);
  PutDigits(ll + 2, latMin, 2);
  ll[4] = '.';
  PutDigits(ll + 5, latHun, 2);
  ll[7] = ns;
  ll[8] = table == '/' ? '/' : '\\';
  PutDigits(ll + 9, lonDeg, 3);
  PutDigits(ll + 12, lonMin, 2);
  ll[14] = '.';
  PutDigits(ll + 15, lonHun, 2);
  ll[17] = ew;
  p.course = course;
  p.speed = speed;
  AppendDigits(p.ext, course, 3);
  p.ext += '/';
  AppendDigits(p.ext, speed, 3);
  p.length = 9;
  const std::string_view comment = info.substr(9);
  p.commentTail = comment;
  // The altitude: three base-91 characters and "}", right at the start or
  // after the one-character type mark some radios put first.
  for (size_t at : {size_t{3}, size_t{4}}) {
    if (comment.size() > at && comment[at] == '}') {
      // The value is metres above a base of 10000, so heights below sea level fit. "\"4T}" is 1 *
      // 8281 + 19 * 91 + 51 = 10061, or 61 m, 200 feet, and is written "/A=000200".
      const long v = Base91(comment.substr(at - 3, 3));
      if (v < 0) continue;
      p.altitudeFeet = static_cast<int>(std::lround((v - 10000) * 3.28084));
      // The field is six characters wide with its sign, which leaves five digits for a negative
      // height; hence the uneven limits.
      const int feet = std::clamp(*p.altitudeFeet, -99999, 999999);
      // A type mark before the altitude is kept in front of "/A=", while the packed characters and
      // their "}" are dropped from the tail.
      p.commentHead = comment.substr(0, at - 3);
      p.commentHead += "/A=";
      if (feet < 0) p.commentHead += '-';
      AppendDigits(p.commentHead, feet, feet < 0 ? 5 : 6);
      p.commentTail = comment.substr(at + 1);
      break;
    }
  }
  return out;
}

// `w` comes in with whatever is known already, such as wind read from the extension, and fields
// found in the text overwrite it.
Weather ParseWeather(std::string_view t, Weather w) {
  struct FieldRule {
    char letter;
    size_t width;
    std::optional<int> Weather::*field;
  };
  static const FieldRule rules[] = {{'c', 3, &Weather::dir},       {'s', 3, &Weather::speed},
                               {'g', 3, &Weather::gust},      {'t', 3, &Weather::temp},
                               {'r', 3, &Weather::rainHour},  {'p', 3, &Weather::rain24},
                               {'P', 3, &Weather::rainMidnight}, {'h', 2, &Weather::humidity},
                               {'b', 5, &Weather::pressure},  {'L', 3, &Weather::lum},
                               {'l', 3, &Weather::lum}};
  size_t i = 0;
  while (i < t.size()) {
    const FieldRule* found = nullptr;
    for (const FieldRule& s : rules)
      if (s.letter == t[i]) found = &s;
    // Reading stops at the first unknown letter or at a field cut short, so free text after the
    // readings is ignored. "g005t077 Home" gives gust 5 and temperature 77, then ends at the
    // blank.
    if (found == nullptr || i + 1 + found->width > t.size()) break;
    std::optional<int> v = Field(t.substr(i + 1, found->width));
    // The small "l" stands for readings of 1000 and more: "l123" is 1123.
    if (v && found->letter == 'l') *v += 1000;
    // Two digits cannot hold 100, so "h00" means 100 percent.
    if (v && found->letter == 'h' && *v == 0) v = 100;
    // A field sent as dots is stored as empty, which also clears an earlier value for it.
    w.*(found->field) = v;
    i += 1 + found->width;
  }
  return w;
}

// Every value takes exactly three characters, which keeps the columns fixed and the text at 37
// characters.
void AppendWeatherText(std::string& out, const Weather& w) {
  const auto three = [&out](const std::optional<int>& v) {
    if (v) {
      AppendDigits(out, *v, 3);
    } else {
      out += "...";
    }
  };
  out += '_';
  // North is written "360", not "000". The remainder is tested because AppendDigits keeps three
  // digits, so 1000 would come out as "000" too.
  if (w.dir && *w.dir % 1000 == 0) {
    out += "360";
  } else {
    three(w.dir);
  }
  out += '/';
  three(w.speed);
  out += "/T";
  if (w.temp && *w.temp < 0) {
    // The sign takes one of the three places: -5 becomes "-05".
    out += '-';
    AppendDigits(out, *w.temp, 2);
  } else {
    three(w.temp);
  }
  std::optional<int> mbar;
  // Pressure comes in tenths of a millibar, and the column keeps the last three digits of the
  // rounded value: 10132 becomes 1013 and is written "013".
  if (w.pressure) mbar = static_cast<int>(std::lround(*w.pressure / 10.0));
  out += "/R";
  three(w.rainHour);
  out += "/P";
  three(w.rain24);
  out += "/B";
  three(mbar);
  out += "/H";
  three(w.humidity);
  out += 'g';
  three(w.gust);
}

std::string WeatherText(const Weather& w) {
  std::string out;
  out.reserve(37);
  AppendWeatherText(out, w);
  return out;
}

}  // namespace modern

namespace {

using modern::Position;

// `pos` counts from 1, as colonPos does. Outside the line the result is a NUL, which matches none
// of the characters tested, so callers need no length check.
char At(std::string_view s, int pos) {
  return pos >= 1 && pos <= static_cast<int>(s.size()) ? s[static_cast<size_t>(pos - 1)] : '\0';
}

// The older decoders read this line themselves: a fixed-column position,
// an old-form object, or an old-form message.
bool OlderFormsTake(const Lork& lk, std::string_view line) {
  const int c = lk.rx.colonPos;
  // The older forms have no type character in front, so their mark stands at information offset 9;
  // in today's ":" and ";" forms it stands at offset 10.
  const char c10 = At(line, c + 10);
  const std::string_view info = InfoView(lk, line, 1);
  const bool messageShape = MidView(info, 7, 3) == "   " || MidView(info, 4, 4).find('-') != std::string_view::npos;
  if (c10 == ':' && messageShape) return true;
  if ((c10 == '*' || c10 == '_') && At(line, c + 26) == '/') return true;
  return FixedColumnPosition(line, c);
}

// The information field from offset `keep` + 1 on becomes `text`.
void ReplaceInfoFrom(Lork& lk, std::string& line, size_t keep, std::string_view text) {
  // colonPos counts from 1, so used as an index it points at the first information character. The
  // bound matters because replace throws when it starts past the end.
  const size_t from = std::min(line.size(), static_cast<size_t>(std::max(lk.rx.colonPos, 0)) + keep);
  // This invalidates every view into `line`, including the comment tail of a parsed Position.
  // Callers therefore build `text` as a string of its own first.
  line.replace(from, std::string::npos, text);
  lk.rx.lineLen = static_cast<int>(line.size());
}

// A time stamp of the current forms: six digits and "z", "/" or "h".
bool StampText(std::string_view s) {
  if (s.size() < 7) return false;
  for (size_t i = 0; i < 6; ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  return s[6] == 'z' || s[6] == '/' || s[6] == 'h';
}

// The older text of a position: position, symbol, extension and comment;
// a weather station's readings become the weather columns.
void AppendPositionText(std::string& out, const Position& p) {
  out += p.LatLon();
  if (p.sym == '_' && p.course) {
    const std::string_view rest = p.commentHead.empty() ? p.commentTail : p.commentHead;
    // The comment must start with a reading's letter right after the wind; otherwise the station
    // keeps its plain symbol, extension and comment.
    if (!rest.empty() && std::string_view("gtrpPhbLl").find(rest[0]) != std::string_view::npos) {
      modern::Weather w;
      w.dir = p.course;
      w.speed = p.speed;
      // Comment() makes a temporary string that lives until the end of this statement, which is
      // enough because Weather holds numbers and no views.
      w = p.commentHead.empty() ? modern::ParseWeather(p.commentTail, w) : modern::ParseWeather(p.Comment(), w);
      modern::AppendWeatherText(out, w);
      return;
    }
  }
  out += p.sym;
  out += p.ext;
  out += p.commentHead;
  out += p.commentTail;
}

// The text of `p` as the older forms give it, built once: the rest of the
// information field is rewritten from it.
std::string PositionText(const Position& p) {
  std::string text;
  text.reserve(19 + p.ext.size() + p.commentHead.size() + p.commentTail.size() + 37);
  AppendPositionText(text, p);
  return text;
}

// Callers return true after this, so a refused packet goes no further.
void Refused(Lork& lk) { lk.rx.rxStatus = "Mod?"; }

void ListStation(Lork& lk, const std::string& line) {
  stations::FindLatest(lk, lk.rx.fromCall);
  UpdateLists(lk, line);
}

bool ThirdParty(Lork& lk, const std::string& line, std::string& outRecord) {
  auto& rx = lk.rx;
  std::string inner = Mid(line, rx.colonPos + 2);
  // The depth counter lets a packet be unwrapped twice; a third layer is refused, which bounds the
  // recursion through DoRcvPkt. The inner text also needs a ">" and a ":" to pass for a packet.
  if (rx.thirdPartyDepth >= 2 || Instr(inner, ">") == 0 || Instr(inner, ":") == 0) {
    Refused(lk);
    return true;
  }
  ++rx.thirdPartyDepth;
  DoRcvPkt(lk, inner, outRecord);
  --rx.thirdPartyDepth;
  return true;
}

// Message numbers: "{" + up to 5 characters, or "{MM}AA" with a reply
// acknowledgement after the "}".
struct Numbered {
  std::string_view text, number, replyAck;
};

// The parts are views into `body`, which must outlive them. "Hello{12}34" gives text "Hello",
// number "12" and reply acknowledgement "34".
Numbered SplitNumber(std::string_view body) {
  Numbered n{body, {}, {}};
  const size_t brace = body.rfind('{');
  if (brace == std::string_view::npos) return n;
  std::string_view tail = body.substr(brace + 1);
  if (const size_t close = tail.find('}'); close != std::string_view::npos) {
    n.replyAck = tail.substr(close + 1);
    tail = tail.substr(0, close);
  }
  // A number that is empty or too long is no number, and the whole body, brace included, stays the
  // text.
  if (tail.empty() || tail.size() > 5) return n;
  n.text = body.substr(0, brace);
  n.number = tail;
  return n;
}

// Case-blind equality of an addressee and the own call, both trimmed.
bool SameCall(std::string_view to, std::string_view me) {
  // Only `to` is raised to upper case, so `me` must be in upper case already.
  if (to.size() != me.size()) return false;
  for (size_t i = 0; i < to.size(); ++i) {
    const char c = to[i] >= 'a' && to[i] <= 'z' ? static_cast<char>(to[i] - 'a' + 'A') : to[i];
    if (c != me[i]) return false;
  }
  return true;
}

// Lines for the own call are handled here: acknowledgements go to AckArrived, texts to MsgToMe.
// Everything else loses its leading ":" and goes to MsgReceive. All paths return true, so the
// dispatcher does nothing more with the line.
bool Message(Lork& lk, std::string& line) {
  auto& rx = lk.rx;
  const std::string_view info = InfoView(lk, line, 1);
  if (info.size() < 11 || info[10] != ':') {
    Refused(lk);
    return true;
  }
  ListStation(lk, line);
  const std::string_view me = RTrimView(ColsView(lk.stations.PositsTable[0], 1, 9));
  if (!me.empty() && SameCall(RTrimView(info.substr(1, 9)), me)) {
    // A copy, so that the views SplitNumber returns do not depend on `line`.
    const std::string body(info.substr(11));
    const std::string word = UCase(Left(body, 3));
    const std::string sender = PadTo(rx.fromCall, 9);
    if (word == "ACK" || word == "REJ") {
      rx.rxStatus = "Msg:";
      std::string number = Mid(body, 4);
      // In "ack12}34" only "12" is the number being acknowledged.
      if (const size_t close = number.find('}'); close != std::string::npos) number.resize(close);
      if (word == "REJ") core::AlertSound(lk, 12);
      transmit::AckArrived(lk, sender, Trim(number), word);
      return true;
    }
    // Text starting with "?LO" is not stored as a message, though it is addressed to the own call;
    // it falls through to MsgReceive.
    if (word != "?LO") {
      rx.rxStatus = "Msg:";
      const Numbered n = SplitNumber(body);
      if (!n.replyAck.empty()) transmit::AckArrived(lk, sender, std::string(n.replyAck), "ACK");
      std::string stored = ":" + std::string(n.text);
      if (!n.number.empty()) stored += "{" + std::string(n.number);
      // The limit counts the leading ":" and the "{" with its number as well as the text.
      stored = sender + Left(stored, kMaxMsgText);
      std::string reply;
      // A line of one-character number is answered as the older form does;
      // the reply word is what counts here.
      MsgToMe(lk, line, stored, reply);
      // No answer goes out for a line without a number, nor when masterSlaveRole is -1. The number
      // comes from `n`, so it is sent back whole even where `stored` was cut.
      if (!n.number.empty() && lk.cfg.masterSlaveRole != -1)
        transmit::SendToTnc(lk, 3, ":" + sender + Left(reply, 4) + std::string(n.number));
      return true;
    }
  }
  // Bulletins, queries, traffic between others and telemetry definitions go
  // the older way, addressee first: the line without its leading ":".
  line.erase(static_cast<size_t>(rx.colonPos), 1);
  rx.lineLen = static_cast<int>(line.size());
  MsgReceive(lk, line, rx.colonPos, rx.fromCall);
  return true;
}

// ";" + name (9) + "*" or "_" + time stamp + position.
bool Object(Lork& lk, std::string& line) {
  const std::string_view info = InfoView(lk, line, 1);
  // Offset 18 is 1 for the ";", 9 for the name, 1 for the state and 7 for the time stamp.
  if (info.size() < 18 || (info[10] != '*' && info[10] != '_') || !StampText(info.substr(11, 7))) {
    Refused(lk);
    return true;
  }
  const auto p = modern::ParsePosition(info.substr(18));
  if (!p) {
    Refused(lk);
    return true;
  }
  std::string text = PositionText(*p);
  text[8] = '/';  // the older object form knows one table; ModernFinish puts the real one back
  lk.rx.modernTable = p->table;
  // The name, state and time stay; the ";" goes.
  ReplaceInfoFrom(lk, line, 18, text);
  line.erase(static_cast<size_t>(lk.rx.colonPos), 1);
  lk.rx.lineLen = static_cast<int>(line.size());
  return false;
}

// ")" + name (3-9) + "!" or "_" + position: an object without a time.
bool Item(Lork& lk, std::string& line) {
  const std::string_view info = InfoView(lk, line, 1);
  size_t end = std::string::npos;
  // A name of 3 to 9 characters puts its end mark at offsets 4 to 10. In ")AID!" it is found at 4,
  // and the name is padded to 9.
  for (size_t i = 4; i <= 10 && i < info.size(); ++i)
    if (info[i] == '!' || info[i] == '_') {
      end = i;
      break;
    }
  if (end == std::string::npos) {
    Refused(lk);
    return true;
  }
  const auto p = modern::ParsePosition(info.substr(end + 1));
  if (!p) {
    Refused(lk);
    return true;
  }
  std::string text;
  AppendPadded(text, info.substr(1, end - 1), 9);
  text += info[end] == '!' ? '*' : '_';
  // An item carries no time, so seven characters of the entered stamp fill the column an object
  // has for it.
  text += MidView(lk.stations.stampEntered, 2, 7);
  const size_t at = text.size();
  AppendPositionText(text, *p);
  text[at + 8] = '/';
  lk.rx.modernTable = p->table;
  ReplaceInfoFrom(lk, line, 0, text);
  return false;
}

// "!" "=" "/" "@" reports. One that starts like a position of these forms
// and is none is refused; other text after "!" "/" "@" stays the older
// decoders' (plain text, locators).
bool PositionReport(Lork& lk, std::string& line) {
  const std::string_view info = InfoView(lk, line, 1);
  if (info.empty()) return false;
  const char type = info[0];
  const bool stamped = type == '/' || type == '@';
  // Without a valid stamp after "/" or "@" this is not today's form, and the line is left
  // unchanged for the older decoders.
  if (stamped && !StampText(info.substr(1))) return false;
  const std::string_view text = info.substr(stamped ? 8 : 1);
  const auto p = modern::ParsePosition(text);
  if (!p) {
    const char c = text.empty() ? '\0' : text[0];
    const bool looksLike = (c >= '0' && c <= '9') || c == '/' || c == '\\';
    if (type == '=' || stamped || looksLike) {
      Refused(lk);
      return true;
    }
    return false;
  }
  lk.rx.modernTable = p->table;
  // A stamped report keeps its type and stamp; any other becomes "!".
  const std::string older = PositionText(*p);
  // `older` is complete by now, so changing the line cannot disturb the views it was built from.
  if (!stamped) line[static_cast<size_t>(lk.rx.colonPos)] = '!';
  ReplaceInfoFrom(lk, line, stamped ? 8 : 1, older);
  return false;
}

// A fixed-column report of a weather station carrying today's readings
// ("g" "t" "r"... after the wind) keeps its form; the readings become the
// weather columns the older decoders keep.
void WeatherInOlderForm(Lork& lk, std::string& line) {
  const std::string_view info = InfoView(lk, line, 1);
  if (info.empty()) return;
  const char type = info[0];
  const bool stamped = type == '/' || type == '@';
  if (!stamped && type != '!') return;
  if (stamped && !StampText(info.substr(1))) return;
  const std::string_view t = info.substr(stamped ? 8 : 1);
  // Only a weather symbol can change anything: where ParsePosition would
  // find it, by the form the text starts with.
  const size_t symAt = !t.empty() && ((t[0] >= '0' && t[0] <= '9') || t[0] == ' ') ? 18 : 9;
  if (t.size() <= symAt || t[symAt] != '_') return;
  const auto p = modern::ParsePosition(t);
  // The two characters differ when the table is an overlay; such a line is left as it is.
  if (!p || p->sym != '_' || p->latLon[8] != p->table) return;
  const std::string text = PositionText(*p);
  // AppendPositionText also returns plain text when there are no readings. The "_" in column 19
  // and "/T" in column 27 show that weather columns were really made, and only then is the line
  // changed.
  if (text.size() > 19 && text[18] == '_' && MidView(text, 27, 2) == "/T")
    ReplaceInfoFrom(lk, line, stamped ? 8 : 1, text);
}

// The latitude sits in the packet's destination and the rest in the information field. Both are
// joined into a "!" report that the dispatcher then reads like any other.
bool DestinationEncoded(Lork& lk, std::string& line) {
  auto& rx = lk.rx;
  // The destination starts after the source call and its ">", and ends at the first comma, or at
  // the header's colon when there is no path.
  const int start = rx.sourceLen + 2;
  int end = rx.colonPos;
  if (const int comma = Instr(line, ",", start); comma > 0 && comma < end) end = comma;
  const auto p = modern::ParseMicE(MidView(line, start, end - start), InfoView(lk, line, 1));
  if (!p) {
    Refused(lk);
    return true;
  }
  rx.modernTable = p->table;
  const std::string older = PositionText(*p);
  line[static_cast<size_t>(rx.colonPos)] = '!';
  ReplaceInfoFrom(lk, line, 1, older);
  return false;
}

bool PositionlessWeather(Lork& lk, std::string& line, std::string& outRecord) {
  auto& rx = lk.rx;
  auto& st = lk.stations;
  const std::string_view info = InfoView(lk, line, 1);
  if (info.size() < 9) {
    Refused(lk);
    return true;
  }
  for (size_t i = 1; i <= 8; ++i)
    if (info[i] < '0' || info[i] > '9') {
      Refused(lk);
      return true;
    }
  const modern::Weather w = modern::ParseWeather(info.substr(9));
  ListStation(lk, line);
  stations::FindPosit(lk, rx.fromCall);
  // An index of -1 means the sender has no record yet. If it is still negative after AddPosit
  // there is nowhere to take a position from, and the packet ends with its status set.
  if (st.curPosit == -1) stations::AddPosit(lk, rx.fromCall);
  rx.rxStatus = "WX:";
  if (st.curPosit < 0) return true;
  // The reference is taken after AddPosit, which could otherwise leave it dangling if the table
  // grew.
  std::string& rec = st.PositsTable[static_cast<size_t>(st.curPosit)];
  // Padding to full width comes first, so that the fixed columns used below exist even in a short
  // record.
  AssignPadded(rec, rec, stations::kPositWidth);
  rec[stations::kColSymCode - 1] = '_';
  // The station's record with this report's times and weather.
  outRecord.assign(rec, 0, stations::kColRecved - 1);
  AppendPadded(outRecord, st.stampRecved, 7);
  AppendPadded(outRecord, st.stampEntered, 8);
  // Copies the old record from where the two new stamps end up to the column before the symbol.
  // The weather text then begins with "_" exactly in the symbol column.
  outRecord.append(rec, outRecord.size(), stations::kColSymCode - 1 - outRecord.size());
  modern::AppendWeatherText(outRecord, w);
  AssignPadded(outRecord, outRecord, stations::kPositWidth);
  st.positReady = true;
  return true;
}

bool Status(Lork& lk, std::string& line) {
  auto& rx = lk.rx;
  std::string_view text = InfoView(lk, line, 2);
  // Only a stamp ending in "z" is cut off; one ending in "/" or "h" stays part of the text.
  if (StampText(text) && text[6] == 'z') text = text.substr(7);
  ListStation(lk, line);
  rx.rxStatus = "LRK:";
  rx.beaconPending = true;
  rx.textRepeated = false;
  rx.beaconText = text;
  LatestText(lk);
  return true;
}

}  // namespace

bool ModernFormats(const Lork& lk) { return core::On(lk.cfg.modernFormats); }

bool ModernAccepts(const Lork& lk, const std::string& line) {
  if (!ModernFormats(lk)) return false;
  const char first = At(line, lk.rx.colonPos + 1);
  // In the two destination-encoded forms the destination holds latitude digits, so it cannot be
  // judged by an "AP" prefix.
  return lk.rx.destType == "AP" || first == '`' || first == '\'';
}

bool ModernDispatch(Lork& lk, std::string& line, std::string& outRecord) {
  auto& rx = lk.rx;
  // Cleared for each packet, so that a table left from an earlier line cannot reach this one's
  // record in ModernFinish.
  rx.modernTable = 0;
  const char first = At(line, rx.colonPos + 1);
  if (first == '}') return ThirdParty(lk, line, outRecord);
  if (first == ':') return Message(lk, line);
  // The older decoders would read an item's position as the sender's.
  if (first == ')') return Item(lk, line);
  // Tested after "}", ":" and ")", whose lines are decided by their first character alone. Lines
  // the older decoders read get at most their weather columns rewritten.
  if (OlderFormsTake(lk, line)) {
    WeatherInOlderForm(lk, line);
    return false;
  }
  switch (first) {
    case '!':
    case '=':
    case '/':
    case '@':
      return PositionReport(lk, line);
    case '`':
    case '\'':
      return DestinationEncoded(lk, line);
    case ';':
      return Object(lk, line);
    case '_':
      return PositionlessWeather(lk, line, outRecord);
    case '>':
      return Status(lk, line);
    default:
      return false;
  }
}

void ModernFinish(Lork& lk, std::string& outRecord) {
  const char table = lk.rx.modernTable;
  lk.rx.modernTable = 0;
  // Zero means no position was rewritten for this packet. The record must also have been made and
  // reach column 34, which is index 33.
  if (table == 0 || !lk.stations.positReady || outRecord.size() < 34) return;
  outRecord[33] = table;
}

}  // namespace lork::receive
