/*
 * Turns the command line into an Options value and works out from it which clock a run uses.
 * ParseOptions walks the arguments once, looks each up in a table of flags or of options with
 * values, and lets the table entry check and store the value; rules about combinations are tested
 * after the walk. A refusal is a UsageError thrown at the first fault, so a caller never sees
 * half-read options. ChooseClock is for the start of the run and ClockOnRealPort for the moment a
 * real port opens; both read the same optional fields, where an absent value means the operator
 * left the choice open.
 */
#include "app/options.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>

namespace lork::app {

namespace {

// Empty text is refused, and so are signs and spaces. The date and time parsers rely on this,
// since from_chars alone would accept a minus sign.
bool AllDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// The result of from_chars is not looked at: callers have already checked for digits only and for
// at most four of them, so the value fits an int.
int Digits(std::string_view s) {
  int v = 0;
  std::from_chars(s.data(), s.data() + s.size(), v);
  return v;
}

// The whole text must be the number: "1e3" gives 1000, but "5s" is refused because the "s" is left
// over. from_chars also reads "inf" and "nan", hence the isfinite test.
std::optional<double> Number(std::string_view s) {
  double v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::string Quoted(std::string_view s) { return "'" + std::string(s) + "'"; }

// The switch becomes part of a file name ("CFIGacar." + extension), so only
// characters DOS allowed in a name get through.
bool IsExtChar(char c) {
  // The ranges are spelled out so that the locale has no say. Dot, colon, slash and backslash are
  // left out, because they would change the shape of the file name or path.
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
         c == '_' || c == '-' || c == '$' || c == '#' || c == '!' || c == '&' || c == '@' || c == '~';
}

void CheckSwitch(std::string_view arg) {
  // Only the first three characters count, as on DOS.
  std::string_view ext = arg.substr(1, 3);
  if (ext.empty()) {
    throw UsageError("bad switch " + Quoted(arg) + " (use /B or a configuration extension of 1 to 3 characters, e.g. /GPS)");
  }
  for (char c : ext) {
    if (!IsExtChar(c)) throw UsageError("bad character in switch " + Quoted(arg));
  }
}

}  // namespace

// For example "7:05:09" gives 7 * 3600 + 5 * 60 + 9 = 25509. The largest result is 86399, for
// 23:59:59; "24:00:00" is refused.
std::optional<double> ParseClockText(std::string_view text) {
  size_t c1 = text.find(':');
  if (c1 == std::string_view::npos) return std::nullopt;
  size_t c2 = text.find(':', c1 + 1);
  if (c2 == std::string_view::npos) return std::nullopt;
  // A third colon would end up in the seconds part, where the digit test refuses it.
  std::string_view h = text.substr(0, c1), m = text.substr(c1 + 1, c2 - c1 - 1), s = text.substr(c2 + 1);
  if (!AllDigits(h) || h.size() > 2 || !AllDigits(m) || m.size() != 2 || !AllDigits(s) || s.size() != 2) {
    return std::nullopt;
  }
  int hh = Digits(h), mm = Digits(m), ss = Digits(s);
  if (hh > 23 || mm > 59 || ss > 59) return std::nullopt;
  return hh * 3600.0 + mm * 60.0 + ss;
}

std::optional<platform::Date> ParseDateText(std::string_view text) {
  // Fixing the length and both dashes first means the cuts below are always in range, and that
  // month and day need their leading zeros: "2024-2-5" is refused.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  std::string_view y = text.substr(0, 4), m = text.substr(5, 2), d = text.substr(8, 2);
  if (!AllDigits(y) || !AllDigits(m) || !AllDigits(d)) return std::nullopt;
  platform::Date date{Digits(y), Digits(m), Digits(d)};
  // The month has to be checked before it is used as an index into the table of days.
  if (date.year < 1900 || date.month < 1 || date.month > 12 || date.day < 1) return std::nullopt;
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The Gregorian rule: 2024 and 2000 have a 29 February, 1900 and 2023 do not.
  bool leap = (date.year % 4 == 0 && date.year % 100 != 0) || date.year % 400 == 0;
  int last = kDays[date.month - 1] + (date.month == 2 && leap ? 1 : 0);
  if (date.day > last) return std::nullopt;
  return date;
}

platform::Adapter ToAdapter(AdapterKind kind) {
  switch (kind) {
    case AdapterKind::kCga: return platform::Adapter::Cga();
    case AdapterKind::kMono: return platform::Adapter::Mono();
    // EGA shares the return after the switch, so the function has a result on every path. With no
    // default label, compilers can warn when a new kind is not handled.
    case AdapterKind::kEga: break;
  }
  return platform::Adapter::Ega();
}

// A repeated option simply overwrites the earlier value, so the last one counts; only the slash
// switch may not be repeated.
Options ParseOptions(const std::vector<std::string>& args) {
  Options opt;
  using Setter = std::function<void(const std::string&)>;
  // Each setter writes into opt by reference and throws on a bad value, so the loop below needs no
  // knowledge of single options. A new option with a value needs an entry here and a line in
  // UsageText.
  const std::map<std::string, Setter, std::less<>> valued = {
      {"--dir", [&](const std::string& v) { opt.dir = v; }},
      {"--init", [&](const std::string& v) { opt.initDir = v; }},
      {"--snapshot", [&](const std::string& v) { opt.snapshot = v; }},
      {"--screen-text", [&](const std::string& v) { opt.screenText = v; }},
      {"--keys", [&](const std::string& v) { opt.keysFile = v; }},
      {"--exit-after",
       [&](const std::string& v) {
         auto n = Number(v);
         if (!n) throw UsageError("bad number of seconds for --exit-after: " + Quoted(v));
         // No limit is had by leaving the option out.
         if (!(*n > 0)) throw UsageError("--exit-after must be above 0, not " + Quoted(v));
         opt.exitAfter = *n;
       }},
      {"--clock",
       [&](const std::string& v) {
         opt.clock = ParseClockText(v);
         if (!opt.clock) throw UsageError("bad time for --clock: " + Quoted(v) + " (use HH:MM:SS)");
       }},
      {"--date",
       [&](const std::string& v) {
         opt.date = ParseDateText(v);
         if (!opt.date) throw UsageError("bad date for --date: " + Quoted(v) + " (use YYYY-MM-DD)");
       }},
      {"--time-scale",
       [&](const std::string& v) {
         auto n = Number(v);
         // Zero is refused because a scale of 0 means a stepped clock in ClockChoice, which is had
         // by a headless run without this option.
         if (!n || *n <= 0 || *n > 1e6) throw UsageError("bad factor for --time-scale: " + Quoted(v));
         opt.timeScale = *n;
       }},
      {"--adapter",
       [&](const std::string& v) {
         if (v == "ega") opt.adapter = AdapterKind::kEga;
         else if (v == "cga") opt.adapter = AdapterKind::kCga;
         else if (v == "mono") opt.adapter = AdapterKind::kMono;
         else throw UsageError("unknown adapter " + Quoted(v) + " (use ega, cga or mono)");
       }},
      {"--scale",
       [&](const std::string& v) {
         int n = 0;
         auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
         // Text left over after the number is a fault, so "2.5" is refused and not cut to 2.
         if (ec != std::errc() || end != v.data() + v.size() || n < 1 || n > 8) {
           throw UsageError("bad window scale for --scale: " + Quoted(v) + " (use 1 to 8)");
         }
         opt.scale = n;
       }},
  };
  const std::map<std::string, bool*, std::less<>> flags = {
      {"--demo", &opt.demo},  {"--headless", &opt.headless}, {"--help", &opt.help},
      {"-h", &opt.help},      {"--version", &opt.version},
  };

  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A lone "/" is too short to be a switch and is refused below as an unexpected argument.
    if (arg.size() > 1 && arg[0] == '/') {
      // The stored switch doubles as the mark that one was seen, so "/B /GPS" is refused.
      if (!opt.commandTail.empty()) throw UsageError("only one switch is allowed: /EXT or /B");
      CheckSwitch(arg);
      opt.commandTail = arg;
      continue;
    }
    if (arg.empty() || arg[0] != '-') throw UsageError("unexpected argument " + Quoted(arg));
    std::string name = arg;
    std::optional<std::string> inlineValue;
    // Cut at the first equals sign only, so the value may hold more of them: "--dir=a=b" names the
    // directory "a=b".
    if (size_t eq = arg.find('='); eq != std::string::npos && arg.starts_with("--")) {
      name = arg.substr(0, eq);
      inlineValue = arg.substr(eq + 1);
    }
    if (auto f = flags.find(name); f != flags.end()) {
      // Tests whether an equals sign was there, not whether text followed it, so "--demo=" is
      // refused too.
      if (inlineValue) throw UsageError("option " + name + " takes no value");
      *f->second = true;
      continue;
    }
    auto v = valued.find(name);
    if (v == valued.end()) throw UsageError("unknown option " + Quoted(name));
    if (!inlineValue) {
      if (i + 1 >= args.size()) throw UsageError("option " + name + " needs a value");
      // The next argument is taken as the value even if it starts with a dash, and the increment
      // keeps the loop from reading it again as an option.
      inlineValue = args[++i];
    }
    // Covers both "--dir=" and an empty next argument. An empty string in Options stands for an
    // option not given, so it must not be stored as a value.
    if (inlineValue->empty()) throw UsageError("option " + name + " needs a value");
    v->second(*inlineValue);
  }

  // Help and version skip the rules on combinations, but a bad single argument anywhere on the
  // line has already thrown by now.
  if (opt.help || opt.version) return opt;
  // Each condition counts as 0 or 1, so --dir together with --demo makes 2 and is refused.
  int places = !opt.dir.empty() + !opt.initDir.empty() + opt.demo;
  if (places > 1) throw UsageError("--dir, --init and --demo exclude each other");
  if (!opt.keysFile.empty() && !opt.headless) throw UsageError("--keys needs --headless");
  return opt;
}

ClockChoice ChooseClock(const Options& opt, double nowSeconds, platform::Date today) {
  ClockChoice c;
  // The defaults of ClockChoice describe the real clock, so a window run with none of the three
  // options returns them untouched.
  if (!opt.headless && !opt.clock && !opt.date && !opt.timeScale) return c;
  c.real = false;
  c.start = opt.clock.value_or(nowSeconds);
  c.date = opt.date.value_or(today);
  // A headless run with only --clock 12:00:00 gets scale 0, a stepped clock starting at 43200; the
  // same option with the window gets scale 1.
  c.scale = opt.timeScale.value_or(opt.headless ? 0.0 : 1.0);
  return c;
}

RealPortClock ClockOnRealPort(const Options& opt, std::string_view portName) {
  RealPortClock r;
  // --date alone does not count as an explicit clock: it keeps its date but still gives up
  // stepping.
  const bool explicitClock = opt.clock || opt.timeScale;
  if (!explicitClock) {
    // The window without either runs at real speed already.
    if (opt.headless) r.action = opt.date ? RealPortClock::Action::kRealSpeed : RealPortClock::Action::kSystemClock;
    return r;
  }
  // Has to use the same defaults as ChooseClock, or the warning would describe another speed than
  // the one the clock has.
  const double scale = opt.timeScale.value_or(opt.headless ? 0.0 : 1.0);
  // At real speed or slower nothing goes out too often, so the clock is kept without a word. A
  // scale of 0 means stepped and must fall through to the warning.
  if (scale > 0 && scale <= 1) return r;
  char factor[32];
  // %g drops trailing zeros, so a factor of 60 reads "60" and not "60.000000".
  std::snprintf(factor, sizeof factor, "%g", scale);
  std::string how = scale > 0 ? std::string("runs ") + factor + " times as fast as real time"
                              : "steps ahead while idle (--clock without --time-scale)";
  r.warning = "warning: the program clock " + how + " on " + std::string(portName) +
              ", which reaches a real TNC: beacons and positions go out that much too often";
  return r;
}

std::string UsageText() {
  return "usage: lork [options] [/EXT | /B]\n"
         "  /EXT              use the configuration file CFIGacar.EXT (default LRK)\n"
         "  /B                reload the last backup (BAKS\\BACKUP.BK) at start\n"
         "station directory:\n"
         "  --dir DIR         use DIR (default $LORK_HOME, else ~/.local/share/lork)\n"
         "  --init DIR        create a station directory in DIR and exit\n"
         "  --demo            run on a fresh temporary directory with the simulated TNC\n"
         "running without a window:\n"
         "  --headless        no window: in-memory screen, scripted keys\n"
         "  --keys FILE       key script for a headless run\n"
         "  --exit-after S    end after S seconds of program time (no backup written)\n"
         "  --snapshot FILE   write the visible page as PNG at the end of the run\n"
         "  --screen-text F   write the visible page's text at the end of the run\n"
         "time and display:\n"
         "  --clock HH:MM:SS  start the program's clock at this time of day\n"
         "  --date YYYY-MM-DD start the program's clock on this date\n"
         "  --time-scale K    run the program's clock K times as fast as real time\n"
         "                    (headless without it: the clock moves only when idle)\n"
         "  --adapter A       display adapter: ega (default), cga or mono\n"
         "  --scale N         window of 640N x 480N pixels (default 960x720)\n"
         "  --help, --version (the version, program directory and libraries)\n"
         "ports (the configuration's TNC and second port):\n"
         "  COM1: to COM4:    as PORTS.TXT in the station directory says\n"
         "                    (lines like \"COM1: /dev/ttyUSB0\"), else /dev/ttyS0 to 3\n"
         "  /dev/ttyUSB0      a serial device;  TCP:host:port  a byte stream\n"
         "  KISS:/dev/ttyX    a KISS TNC;  KISSTCP:host:port  a KISS TNC over TCP\n"
         "  SIM:  FILE:path  NONE   the simulated TNC, a capture replayed, no port\n"
         "the manual: man lork\n";
}

}  // namespace lork::app
