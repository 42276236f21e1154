/*
 * Turns map and map-list text into plain structs that tests can inspect. Both readers cut the text
 * into lines, take header numbers by position, then walk the rest with one running index. Problems
 * are reported through the result's error field; except for a text that is too short, reading goes
 * on, so error holds the last problem found.
 */
#include "reader.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace lork::mapgen::test {

namespace {

// A blank line stays as an empty entry, which keeps header positions right.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : text) {
    if (c == '\n') {
      if (!cur.empty() && cur.back() == '\r') cur.pop_back();
      out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

// A leading number; the field ends at a comma, blank or the line's end.
bool Lead(const std::string& s, double& v) {
  char* end = nullptr;
  v = std::strtod(s.c_str(), &end);
  return end != s.c_str() && (*end == '\0' || *end == ',' || *end == ' ');
}

// Quotes are dropped and shield commas: "A, B",1 gives the fields A, B and 1. An empty line gives
// one empty field.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> f;
  std::string cur;
  bool quoted = false;
  for (char c : line) {
    if (c == '"') quoted = !quoted;
    else if (c == ',' && !quoted) {
      f.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  f.push_back(cur);
  return f;
}

}  // namespace

ReadMap ReadMapText(const std::string& text) {
  ReadMap m;
  const auto lines = Lines(text);
  if (lines.size() < 8) {
    m.error = "short header";
    return m;
  }
  double v[7];
  // Lead writes v[i] even when it fails, so the values read below are set.
  for (int i = 0; i < 7; ++i)
    if (!Lead(lines[static_cast<size_t>(i)], v[i])) m.error = "header line " + std::to_string(i + 1);
  m.originLat = v[0];
  m.originLon = v[1];
  m.scale = v[2];
  m.compressed = lines[7].rfind("Compressed", 0) == 0;
  size_t i = 8;
  while (i < lines.size()) {
    const std::string& l = lines[i++];
    ReadRecord r;
    if (m.compressed) {
      if (l == " 0,0" || l == " 0,-1") {
        r.x = 0;
        r.y = l == " 0,-1" ? -1 : 0;
      } else if (l.size() == 3) {
        // Bytes above 127 would turn negative as plain char.
        const int a = static_cast<unsigned char>(l[0]), b = static_cast<unsigned char>(l[1]),
                  c = static_cast<unsigned char>(l[2]);
        if (a < 27 || b < 27 || c < 27) m.error = "compressed character below 27";
        // The third character holds the low parts of both numbers. Codes 30, 40, 50 give h = 2, lo
        // = 7, so x = 480 + 2 - 432 = 50 and y = 320 + 7 - 216 = 111.
        const int h = (c - 27) / 8, lo = c - 8 * h - 27;
        r.x = 16 * a + h - 432;
        r.y = 8 * b + lo - 216;
      } else {
        m.error = "compressed record of " + std::to_string(l.size()) + " characters";
        continue;
      }
    } else {
      double x, y;
      const auto comma = l.find(',');
      if (comma == std::string::npos || !Lead(l, x) || !Lead(l.substr(comma + 1), y)) {
        m.error = "plain record: " + l;
        continue;
      }
      r.x = static_cast<int>(x);
      r.y = y;
    }
    // A break takes the next line too, as its colour; the end marker has that line as well, but
    // its value is dropped for -1.
    if (r.x == 0) {
      const bool end = r.y == -1;
      double colour = 0;
      if (i >= lines.size() || !Lead(lines[i], colour)) m.error = "break without a colour";
      ++i;
      m.records.push_back({0, end ? -1 : colour});
      if (end) {
        m.sawEnd = true;
        break;
      }
    } else {
      m.records.push_back(r);
    }
  }
  for (; i < lines.size(); ++i) {
    if (lines[i].empty()) continue;
    const auto f = Fields(lines[i]);
    if (f.size() != 4) {
      m.error = "label: " + lines[i];
      continue;
    }
    m.labels.push_back({f[0], std::atof(f[1].c_str()), std::atof(f[2].c_str()), std::atof(f[3].c_str())});
  }
  return m;
}

ReadList ReadListText(const std::string& text) {
  ReadList l;
  const auto lines = Lines(text);
  if (lines.size() < 5) {
    l.error = "short list";
    return l;
  }
  if (!Lead(lines[0], l.lat) || !Lead(lines[1], l.lon) || !Lead(lines[2], l.range)) l.error = "header";
  const auto at = lines[0].find("DEFAULT");
  l.defaultNote = at != std::string::npos && at >= 14;
  size_t i = 3;
  while (i < lines.size() && lines[i] != "* BEGIN *") ++i;
  if (i == lines.size()) l.error = "no * BEGIN *";
  // Steps over the marker. A blank line is an error here, unlike among map labels.
  for (++i; i < lines.size(); ++i) {
    const auto f = Fields(lines[i]);
    if (f.size() < 4) {
      l.error = "record: " + lines[i];
      continue;
    }
    if (!f[0].empty() && f[0][0] == '*') continue;
    l.entries.push_back({f[0], std::atof(f[1].c_str()), std::atof(f[2].c_str()), std::atof(f[3].c_str())});
  }
  return l;
}

// An unreadable file gives an empty string, which both readers report as too short.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace lork::mapgen::test
