// Debian's direwolf frame decoder (decode_aprs) as the reference reading of
// a monitor line: what it says the frame means, in numbers.
#pragma once

#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace lork::receive::testing {

// Runs one monitor line through the external decode_aprs program and turns its printed text into
// values a test can compare with a stored record. ReferenceDecode passes the line in a temporary
// file, collects the output and scans it with regular expressions. A field whose pattern matches
// no line keeps its default, so callers ask HaveReferenceDecoder first and test the optionals.
struct Reference {
  std::vector<std::string> lines;  // decoder output without colours
  std::optional<double> lat, lon;  // degrees, north and west positive
  std::optional<int> mph, course, altFeet;
  std::string name;                // object or item name
  bool killed = false;
  std::optional<std::string> msgNumber, msgTo, msgText;
};

inline bool HaveReferenceDecoder() { return std::system("command -v decode_aprs >/dev/null 2>&1") == 0; }

inline Reference ReferenceDecode(const std::string& monitorLine) {
  Reference r;
  namespace fs = std::filesystem;
  // Process id and stack address keep test processes running side by side from sharing a file.
  const fs::path in = fs::temp_directory_path() / ("lork_ref_" + std::to_string(::getpid()) + "_" +
                                                   std::to_string(reinterpret_cast<uintptr_t>(&r)) + ".txt");
  {
    std::ofstream f(in, std::ios::binary);
    f << monitorLine << "\n";
  }
  // Fed from a file, the packet's own quotes, backquotes and backslashes are not parsed by the
  // shell.
  const std::string cmd = "decode_aprs < '" + in.string() + "' 2>&1";
  std::string out;
  if (FILE* p = ::popen(cmd.c_str(), "r")) {
    std::array<char, 4096> buf;
    size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    ::pclose(p);
  }
  fs::remove(in);
  // Colour codes go before matching, since an escape sequence at the line start would defeat the
  // "^" patterns.
  out = std::regex_replace(out, std::regex("\x1b\\[[0-9;]*[A-Za-z]"), "");
  std::istringstream lines(out);
  for (std::string l; std::getline(lines, l);)
    if (!l.empty()) r.lines.push_back(l);

  const std::regex pos(R"(^([NS]) (\d+) ([\d.]+), ([EW]) (\d+) ([\d.]+))");
  const std::regex named(R"(^(Killed )?(Object|Item), \"([^\"]*)\")");
  // The decoder names the protocol first: "<name> Message 12 for "CALL"".
  const std::regex msg(R"(^[A-Z]+ Message (\S*) for \"([^\"]*)\")");
  std::smatch m;
  for (size_t i = 0; i < r.lines.size(); ++i) {
    const std::string& l = r.lines[i];
    if (std::regex_search(l, m, pos)) {
      // Minutes become a fraction of a degree: "N 49 03.5000" gives 49 + 3.5 / 60 = 49.0583, and S
      // negates it.
      r.lat = (std::stod(m[2]) + std::stod(m[3]) / 60) * (m[1] == "N" ? 1 : -1);
      r.lon = (std::stod(m[5]) + std::stod(m[6]) / 60) * (m[4] == "W" ? 1 : -1);
      std::smatch v;
      if (std::regex_search(l, v, std::regex(R"((\d+) MPH)"))) r.mph = std::stoi(v[1]);
      if (std::regex_search(l, v, std::regex(R"(course (\d+))"))) r.course = std::stoi(v[1]);
      if (std::regex_search(l, v, std::regex(R"(alt (-?\d+) ft)"))) r.altFeet = std::stoi(v[1]);
    }
    if (std::regex_search(l, m, named)) {
      r.killed = m[1].matched;
      r.name = m[3];
    }
    // Blank lines were dropped above, so the message text is the next entry in lines.
    if (std::regex_search(l, m, msg)) {
      r.msgNumber = m[1];
      r.msgTo = m[2];
      if (i + 1 < r.lines.size()) r.msgText = r.lines[i + 1];
    }
  }
  return r;
}

}  // namespace lork::receive::testing
