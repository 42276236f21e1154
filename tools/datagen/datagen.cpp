// datagen: LORK's data files in SYSTEM from public data.
//
//   datagen dxcalls CTY.CSV OUT      prefixes and places of the DXCC entities
//   datagen nws STATIONS OUT         the weather service's US observing sites
//   datagen capgrid CHARTS OUT       the sectional chart grid
//
// The inputs are Debian's hamradio-files cty.csv, weather-util-data's
// stations list (unpacked) and the chart limits in sectional-charts.txt.
// Output lines end in CR LF, as the program's own files do.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

std::string Trim(const std::string& s) {
  const auto a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}

std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::string item;
  std::istringstream in(s);
  while (std::getline(in, item, sep)) out.push_back(item);
  if (!s.empty() && s.back() == sep) out.emplace_back();
  return out;
}

std::vector<std::string> Lines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

double Number(const std::string& text, const std::string& where) {
  size_t used = 0;
  double v = 0;
  try {
    v = std::stod(Trim(text), &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used == 0 || !std::isfinite(v)) throw std::runtime_error(where + ": not a number: " + text);
  return v;
}

void Write(const std::string& path, const std::vector<std::string>& lines) {
  std::ofstream out(path, std::ios::binary);
  for (const auto& l : lines) out << l << "\r\n";
  if (!out) throw std::runtime_error("cannot write " + path);
}

// The program reads bytes of the PC character set; the few accented Latin
// letters of the sources become their plain letters.
std::string Ascii(const std::string& s) {
  static const std::map<unsigned, char> kFold = {
      {0xC0, 'A'}, {0xC1, 'A'}, {0xC2, 'A'}, {0xC3, 'A'}, {0xC4, 'A'}, {0xC5, 'A'}, {0xC7, 'C'}, {0xC8, 'E'},
      {0xC9, 'E'}, {0xCA, 'E'}, {0xCB, 'E'}, {0xCC, 'I'}, {0xCD, 'I'}, {0xCE, 'I'}, {0xCF, 'I'}, {0xD1, 'N'},
      {0xD2, 'O'}, {0xD3, 'O'}, {0xD4, 'O'}, {0xD5, 'O'}, {0xD6, 'O'}, {0xD9, 'U'}, {0xDA, 'U'}, {0xDB, 'U'},
      {0xDC, 'U'}, {0xDD, 'Y'}, {0xE0, 'a'}, {0xE1, 'a'}, {0xE2, 'a'}, {0xE3, 'a'}, {0xE4, 'a'}, {0xE5, 'a'},
      {0xE7, 'c'}, {0xE8, 'e'}, {0xE9, 'e'}, {0xEA, 'e'}, {0xEB, 'e'}, {0xEC, 'i'}, {0xED, 'i'}, {0xEE, 'i'},
      {0xEF, 'i'}, {0xF1, 'n'}, {0xF2, 'o'}, {0xF3, 'o'}, {0xF4, 'o'}, {0xF5, 'o'}, {0xF6, 'o'}, {0xF9, 'u'},
      {0xFA, 'u'}, {0xFB, 'u'}, {0xFC, 'u'}, {0xFD, 'y'}, {0xFF, 'y'}};
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if ((c & 0xE0) == 0xC0 && i + 1 < s.size()) {
      const unsigned code = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3Fu);
      const auto f = kFold.find(code);
      out += f != kFold.end() ? f->second : '?';
      ++i;
    } else if ((c & 0xC0) != 0x80) {
      out += '?';
    }
  }
  return out;
}

// cty.csv: prefix, name, DXCC number, continent, CQ zone, ITU zone,
// latitude (north positive), longitude (west positive), time offset,
// aliases. Entities of the CQ worked-all-Europe list only start with "*".
std::vector<std::string> DxCalls(const std::string& ctyCsv) {
  std::vector<std::string> out;
  int n = 0;
  for (const auto& line : Lines(ctyCsv)) {
    ++n;
    if (Trim(line).empty()) continue;
    const auto f = Split(line, ',');
    if (f.size() < 8) throw std::runtime_error(ctyCsv + ":" + std::to_string(n) + ": too few fields");
    const std::string prefix = Trim(f[0]);
    if (prefix.empty() || prefix[0] == '*') continue;
    const std::string where = ctyCsv + ":" + std::to_string(n);
    Number(f[6], where);
    Number(f[7], where);
    out.push_back(prefix + "," + Trim(f[6]) + "," + Trim(f[7]));
  }
  out.push_back("END,0,0");
  return out;
}

std::string Pad(std::string s, size_t width, bool right) {
  if (s.size() >= width) return s;
  return right ? std::string(width - s.size(), ' ') + s : s + std::string(width - s.size(), ' ');
}

// Degrees as DDMM or DDDMM, whole minutes.
std::string DegMin(double deg) {
  const long minutes = std::lround(deg * 60);
  char buf[48];
  std::snprintf(buf, sizeof buf, "%ld%02ld", minutes / 60, minutes % 60);
  return buf;
}

// The stations list: "[id]" sections with "description = ..." and
// "location = (lat, lon)" in radians (or None). Sites of the United States
// in north latitude and west longitude, the country dropped from the place.
std::vector<std::string> NwsSites(const std::string& stations) {
  struct Site {
    std::string id, description;
    double lat = 0, lon = 0;
    bool located = false;
  };
  std::vector<Site> sites;
  for (const auto& raw : Lines(stations)) {
    const std::string line = Trim(raw);
    if (line.size() > 2 && line.front() == '[' && line.back() == ']') {
      sites.push_back({line.substr(1, line.size() - 2), "", 0, 0, false});
      continue;
    }
    if (sites.empty()) continue;
    const auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = Trim(line.substr(0, eq)), value = Trim(line.substr(eq + 1));
    if (key == "description") sites.back().description = value;
    if (key == "location" && value.size() > 2 && value.front() == '(') {
      const auto parts = Split(value.substr(1, value.size() - 2), ',');
      if (parts.size() == 2) {
        sites.back().lat = Number(parts[0], sites.back().id) * 180 / kPi;
        sites.back().lon = Number(parts[1], sites.back().id) * 180 / kPi;
        sites.back().located = true;
      }
    }
  }
  std::vector<std::string> out;
  for (auto& s : sites) {
    std::string place = s.description;
    bool us = false;
    for (const std::string tail : {", United States of America", ", United States", ", US"}) {
      if (place.size() > tail.size() && place.compare(place.size() - tail.size(), tail.size(), tail) == 0) {
        place.resize(place.size() - tail.size());
        us = true;
        break;
      }
    }
    if (!us || !s.located || s.id.size() != 4 || place.rfind("unknown station", 0) == 0) continue;
    const double west = -s.lon;
    if (!(s.lat > 0 && s.lat < 90 && west > 0 && west < 180)) continue;
    std::string id = s.id;
    std::transform(id.begin(), id.end(), id.begin(), [](unsigned char c) { return std::toupper(c); });
    out.push_back(Pad(id, 7, false) + Pad(DegMin(s.lat), 4, true) + " " + Pad(DegMin(west), 5, true) + "  " +
                  Ascii(place));
  }
  std::sort(out.begin(), out.end());
  return out;
}

// Charts: "name | north | south | west | east", "#" comments. Each becomes
// name (6 letters) + north + west + columns + rows of quarter degrees.
std::vector<std::string> CapGrid(const std::string& charts) {
  std::vector<std::string> out;
  int n = 0;
  for (const auto& line : Lines(charts)) {
    ++n;
    if (Trim(line).empty() || Trim(line)[0] == '#') continue;
    const std::string where = charts + ":" + std::to_string(n);
    const auto f = Split(line, '|');
    if (f.size() != 5) throw std::runtime_error(where + ": want 5 fields");
    std::string name;
    for (const unsigned char c : f[0])
      if (std::isalpha(c) && name.size() < 6) name += static_cast<char>(std::toupper(c));
    const double north = Number(f[1], where), south = Number(f[2], where);
    const double west = Number(f[3], where), east = Number(f[4], where);
    const double cols = (west - east) * 4, rows = (north - south) * 4;
    if (cols <= 0 || rows <= 0 || cols > 99 || rows > 99 || cols != std::floor(cols) || rows != std::floor(rows))
      throw std::runtime_error(where + ": not whole quarter degrees within 99 cells");
    auto five = [](double v) {
      char buf[16];
      std::snprintf(buf, sizeof buf, v >= 100 ? "%5.1f" : "%5.2f", v);
      return std::string(buf);
    };
    char tail[16];
    std::snprintf(tail, sizeof tail, "%2d %2d", static_cast<int>(cols), static_cast<int>(rows));
    out.push_back(Pad(name, 6, false) + " " + five(north) + " " + five(west) + " " + tail);
  }
  std::sort(out.begin(), out.end());
  if (out.size() != 37) throw std::runtime_error(charts + ": want 37 charts, have " + std::to_string(out.size()));
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: datagen dxcalls|nws|capgrid INPUT OUTPUT\n";
    return 2;
  }
  const std::string what = argv[1];
  try {
    if (what == "dxcalls") Write(argv[3], DxCalls(argv[2]));
    else if (what == "nws") Write(argv[3], NwsSites(argv[2]));
    else if (what == "capgrid") Write(argv[3], CapGrid(argv[2]));
    else throw std::runtime_error("unknown file kind " + what);
  } catch (const std::exception& e) {
    std::cerr << "datagen: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
