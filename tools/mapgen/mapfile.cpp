/*
 * Writes a finished MapModel as map file text and a set of ListEntry records as map list text,
 * with CR LF line ends. Both writers check limits as they go and throw std::invalid_argument, so a
 * caller gets either the whole text or none. Numbers pass through Decimal and label names through
 * LabelName before they reach a line. Longitudes are east-positive in the structures and change
 * sign where they are written.
 */
#include "mapfile.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <stdexcept>

#include "core/text.h"

namespace lork::mapgen {

namespace {

constexpr const char* kEol = "\r\n";

[[noreturn]] void Bad(const std::string& what) { throw std::invalid_argument(what); }

std::string CompressedPoint(int x, int y) {
  std::string s(3, ' ');
  // Packs x and y into three codes: x / 16, y / 8, and both remainders together. For x = 100, y =
  // 50 these are 27 + 6, 27 + 6 and 27 + 8 * 4 + 2, or 33, 33, 61. Negative values would break the
  // division, so WriteMapFile checks the range first. Codes from 27 up cannot collide with CR or
  // LF.
  s[0] = static_cast<char>(27 + x / 16);
  s[1] = static_cast<char>(27 + y / 8);
  s[2] = static_cast<char>(27 + 8 * (x % 16) + y % 8);
  return s;
}

std::string Quoted(const std::string& s) {
  // A quote inside s is not escaped; LabelName has already removed those from labels.
  return s.find(',') == std::string::npos ? s : "\"" + s + "\"";
}

}  // namespace

std::string Decimal(double v, int places) {
  const double f = std::pow(10.0, places);
  double r = std::round(v * f) / f;
  // Rounding -0.00001 to 4 places gives negative zero, which compares equal to 0 and is replaced
  // by the positive one. Negating a longitude of 0 gives the same case.
  if (r == 0) r = 0;  // no "-0"
  return NumTextTrim(r);
}

int RecordCount(const MapModel& m) {
  // The count starts at 1 for the end marker; two lines of 3 points make 1 + 4 + 4 = 9 records.
  int n = 1;
  for (const auto& l : m.lines) n += 1 + static_cast<int>(l.xy.size());
  return n;
}

bool IsDosName(const std::string& name) {
  // Splits at the first dot, so a second dot ends up in the extension and fails the character test
  // there.
  const auto dot = name.find('.');
  const std::string base = name.substr(0, dot);
  const std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
  auto ok = [](const std::string& part, size_t max) {
    if (part.size() > max) return false;
    // The unsigned type matters: isalnum is undefined for negative char values other than EOF.
    for (unsigned char c : part)
      if (!(std::isalnum(c) || c == '-' || c == '_')) return false;
    return true;
  };
  return !base.empty() && ok(base, 8) && ok(ext, 3) && name.size() <= kLabelWidth;
}

std::string WriteMapFile(const MapModel& m) {
  const bool comp = m.encoding == Encoding::Compressed;
  // Written as a negation so that NaN is refused as well.
  if (!(m.scale > 0)) Bad("scale must be positive");
  if (RecordCount(m) > kMaxRecords) Bad("more than 3000 point records");
  if (static_cast<int>(m.labels.size()) > kMaxLabels) Bad("more than 199 labels");
  std::string out;
  auto line = [&](const std::string& s) { out += s + kEol; };
  line(Decimal(m.originLat, 6) + ", origin latitude (north positive)  " + m.title);
  line(Decimal(-m.originLon, 6) + ", origin longitude (west positive)");
  line(Decimal(m.scale, 6) + ", map units per degree");
  line(Decimal(m.north, 4) + ", north edge");
  line(Decimal(m.south, 4) + ", south edge");
  line(Decimal(-m.west, 4) + ", west edge (west positive)");
  line(Decimal(-m.east, 4) + ", east edge (west positive)");
  line(comp ? "Compressed" : "Plain");
  for (const auto& l : m.lines) {
    if (l.colour < 0 || l.colour > 15) Bad("colour outside 0..15");
    line(comp ? " 0,0" : "0,0");
    line(std::to_string(l.colour));
    for (const auto& [x, y] : l.xy) {
      // Applies to both encodings, so the smallest x a compressed file can hold is 1.
      if (x == 0) Bad("a point at x = 0 would read as a break");
      if (comp) {
        if (x < 0 || x > kCompressedMaxX || y < 0 || y > kCompressedMaxY) Bad("point outside the compressed range");
        line(CompressedPoint(x, y));
      } else {
        if (std::abs(x) > kPlainLimit || std::abs(y) > kPlainLimit) Bad("point outside 16 bits");
        line(std::to_string(x) + "," + std::to_string(y));
      }
    }
  }
  // The end marker carries a colour like any break; the labels follow it.
  line(comp ? " 0,-1" : "0,-1");
  line("0");
  for (const auto& lb : m.labels) {
    const std::string name = LabelName(lb.name);
    // A name made up wholly of characters LabelName removes comes back empty, and its label is
    // left out.
    if (name.empty()) continue;
    line(Quoted(name) + "," + Decimal(lb.lat, 4) + "," + Decimal(-lb.lon, 4) + "," + Decimal(lb.minRange, 5));
  }
  return out;
}

std::string LabelName(const std::string& raw) {
  std::string s;
  // Keeps printable ASCII; a UTF-8 name should be folded beforehand, or its accented letters
  // simply vanish.
  for (char c : raw)
    if (c != '"' && static_cast<unsigned char>(c) >= 32 && static_cast<unsigned char>(c) < 127) s += c;
  s = Trim(s);
  while (!s.empty() && s[0] == '$') s = Trim(s.substr(1));
  if (static_cast<int>(s.size()) <= kLabelWidth) return s;
  static const std::pair<const char*, const char*> kShort[] = {
      {"Saint", "St"}, {"Sainte", "Ste"}, {"Fort", "Ft"}, {"Mount", "Mt"}, {"Port", "Pt"},
      {"North", "N"}, {"South", "S"}, {"East", "E"}, {"West", "W"}, {"Lake", "L"},
      {"Heights", "Hts"}, {"Springs", "Spgs"}, {"Beach", "Bch"}, {"Island", "I"},
      {"Junction", "Jct"}, {"Township", "Twp"}, {"Village", "Vlg"}, {"Center", "Ctr"},
      {"Park", "Pk"}, {"City", "Cy"}, {"Falls", "Fls"}, {"Valley", "Vly"}, {"Grove", "Grv"}};
  std::string words, w;
  auto flushWord = [&] {
    if (w.empty()) return;
    // Matches whole words with their exact case, and is reached only for names over 12 characters.
    for (const auto& [from, to] : kShort)
      if (w == from) w = to;
    words += (words.empty() ? "" : " ") + w;
    w.clear();
  };
  for (char c : s) {
    if (c == ' ') flushWord();
    else w += c;
  }
  flushWord();
  // If shortening is not enough the blanks go, and then the end. "Mount Pleasant Heights" becomes
  // "Mt Pleasant Hts" with 15 characters, then "MtPleasantHts" with 13, and is cut to
  // "MtPleasantHt".
  if (static_cast<int>(words.size()) > kLabelWidth) words.erase(std::remove(words.begin(), words.end(), ' '), words.end());
  return Trim(words.substr(0, kLabelWidth));
}

std::string WriteMapList(const ListHeader& h, std::vector<ListEntry> entries) {
  if (static_cast<int>(entries.size()) > kMaxListEntries) Bad("more than 169 maps in one list");
  // Sorts the function's own copy, so callers may pass entries in any order; equal ranges keep the
  // order given.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const ListEntry& a, const ListEntry& b) { return a.range > b.range; });
  std::string out;
  auto line = [&](const std::string& s) { out += s + kEol; };
  // The reader looks for "DEFAULT" past the 14th character of line 1.
  line(PadTo(Decimal(h.lat, 4) + ",", 16) + (h.defaultNote ? "DEFAULT view latitude" : "view latitude"));
  line(PadTo(Decimal(-h.lon, 4) + ",", 16) + "view longitude (west positive)");
  line(PadTo(Decimal(h.range, 5) + ",", 16) + "view range");
  line("0, " + h.title);
  for (const auto& n : h.notes) line(n);
  line("Each map: file name, centre latitude, centre longitude (west positive),");
  line("range out to which it serves, comment. Large maps first, detailed last.");
  line("* BEGIN *");
  for (const auto& e : entries) {
    if (!IsDosName(e.file)) Bad("bad map file name " + e.file);
    line(e.file + "," + Decimal(e.lat, 4) + "," + Decimal(-e.lon, 4) + "," + Decimal(e.range, 5) + ", " + e.comment);
  }
  return out;
}

}  // namespace lork::mapgen
