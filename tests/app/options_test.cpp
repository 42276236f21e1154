/*
 * Pins how the command line becomes settings and what those settings lead to. Most tests walk a
 * table: each row's arguments go through Parse, and the result is checked directly or handed on to
 * ChooseClock or ClockOnRealPort with a fixed time, date or port text. Accepted rows carry a
 * predicate, refused rows a piece of the expected message. The remaining tests cover date text,
 * adapter fallbacks and the usage text.
 */
#include "app/options.h"

#include <gtest/gtest.h>

#include <functional>

namespace lork::app {
namespace {

// Takes the list by value, so a test can pass either a braced list or the const arguments of a
// table row.
Options Parse(std::vector<std::string> args) { return ParseOptions(args); }

// The predicate looks only at the fields its row is about; a side effect on another field goes
// unnoticed unless the row names that field too.
struct GoodCase {
  std::vector<std::string> args;
  std::function<bool(const Options&)> holds;
};

TEST(ParseOptions, AcceptsEveryOption) {
  // Values are accepted both as a separate argument and after an equals sign. Clock rows expect
  // seconds since midnight: 23:59:58 is 82800 + 3540 + 58 = 86398. The switch rows expect the text
  // back with its slash and its case unchanged.
  const std::vector<GoodCase> cases = {
      {{}, [](const Options& o) {
         // Zero can stand for "not given" in exitAfter and scale because the refusal table below
         // rejects 0 for both options.
         return o.dir.empty() && !o.headless && o.exitAfter == 0 && !o.clock && !o.timeScale &&
                o.adapter == AdapterKind::kEga && o.scale == 0 && o.commandTail.empty();
       }},
      {{"--dir", "/s"}, [](const Options& o) { return o.dir == "/s"; }},
      {{"--dir=/s t"}, [](const Options& o) { return o.dir == "/s t"; }},
      {{"--init", "d"}, [](const Options& o) { return o.initDir == "d"; }},
      {{"--demo"}, [](const Options& o) { return o.demo; }},
      {{"--headless"}, [](const Options& o) { return o.headless; }},
      {{"--snapshot", "a.png"}, [](const Options& o) { return o.snapshot == "a.png"; }},
      {{"--screen-text", "a.txt"}, [](const Options& o) { return o.screenText == "a.txt"; }},
      {{"--headless", "--keys", "k"}, [](const Options& o) { return o.keysFile == "k"; }},
      {{"--exit-after", "60"}, [](const Options& o) { return o.exitAfter == 60; }},
      {{"--exit-after=2.5"}, [](const Options& o) { return o.exitAfter == 2.5; }},
      {{"--clock", "23:59:58"}, [](const Options& o) { return o.clock == 86398; }},
      {{"--clock", "7:05:00"}, [](const Options& o) { return o.clock == 7 * 3600 + 300; }},
      {{"--date", "2024-02-29"}, [](const Options& o) {
         // Testing o.date first makes a missing date fail the row instead of reading an empty
         // value.
         return o.date && o.date->year == 2024 && o.date->month == 2 && o.date->day == 29;
       }},
      {{"--time-scale", "10"}, [](const Options& o) { return o.timeScale == 10; }},
      {{"--time-scale", "0.5"}, [](const Options& o) { return o.timeScale == 0.5; }},
      {{"--adapter", "cga"}, [](const Options& o) { return o.adapter == AdapterKind::kCga; }},
      {{"--adapter", "mono"}, [](const Options& o) { return o.adapter == AdapterKind::kMono; }},
      {{"--adapter", "ega"}, [](const Options& o) { return o.adapter == AdapterKind::kEga; }},
      {{"--scale", "3"}, [](const Options& o) { return o.scale == 3; }},
      {{"--help"}, [](const Options& o) { return o.help; }},
      {{"-h"}, [](const Options& o) { return o.help; }},
      {{"--version"}, [](const Options& o) { return o.version; }},
      // --help wins over conflicts the rest of the line would have.
      {{"--demo", "--dir", "x", "--help"}, [](const Options& o) { return o.help; }},
      {{"/B"}, [](const Options& o) { return o.commandTail == "/B"; }},
      {{"/b"}, [](const Options& o) { return o.commandTail == "/b"; }},
      {{"/GPS"}, [](const Options& o) { return o.commandTail == "/GPS"; }},
      {{"/TOOLONGEXT"}, [](const Options& o) { return o.commandTail == "/TOOLONGEXT"; }},
      {{"--headless", "/gps", "--exit-after", "5"},
       [](const Options& o) { return o.headless && o.commandTail == "/gps" && o.exitAfter == 5; }},
  };
  for (const auto& c : cases) {
    std::string line;
    for (const auto& a : c.args) line += a + " ";
    // The predicate's own failure text does not tell which row it came from, so the joined
    // arguments are attached to it.
    SCOPED_TRACE(line);
    // A refusal here throws out of the loop, so the test fails at that row and the later rows are
    // not tried.
    EXPECT_TRUE(c.holds(Parse(c.args)));
  }
}

TEST(ParseOptions, RefusesBadValuesWithOneLineReason) {
  // Several rows are near misses of accepted ones: 7:05:00 passes with a one-digit hour while
  // 12:0:00 fails on its one-digit minute, and 2024-02-29 passes while 2023-02-29 names a day that
  // year lacks. The second string need only occur somewhere in the message, so the wording around
  // it may change.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--adapter", "vga"}, "unknown adapter 'vga'"},
      {{"--clock", "24:00:00"}, "bad time"},
      {{"--clock", "12:60:00"}, "bad time"},
      {{"--clock", "12:00"}, "bad time"},
      {{"--clock", "12:0:00"}, "bad time"},
      {{"--clock", "ab:cd:ef"}, "bad time"},
      {{"--date", "2023-02-29"}, "bad date"},
      {{"--date", "2024-13-01"}, "bad date"},
      {{"--date", "2024-1-01"}, "bad date"},
      {{"--exit-after", "-1"}, "--exit-after"},
      {{"--exit-after", "0"}, "--exit-after must be above 0"},
      {{"--exit-after", "5s"}, "--exit-after"},
      {{"--exit-after", "nan"}, "--exit-after"},
      {{"--exit-after", "inf"}, "--exit-after"},
      {{"--time-scale", "0"}, "--time-scale"},
      {{"--time-scale", "x"}, "--time-scale"},
      {{"--scale", "0"}, "--scale"},
      {{"--scale", "2.5"}, "--scale"},
      {{"--scale", "9"}, "--scale"},
      {{"--dir"}, "needs a value"},
      {{"--dir="}, "needs a value"},
      {{"--headless=yes"}, "takes no value"},
      {{"--frobnicate"}, "unknown option '--frobnicate'"},
      {{"-x"}, "unknown option"},
      {{"stray"}, "unexpected argument 'stray'"},
      {{"/B", "/GPS"}, "only one switch"},
      {{"/"}, "unexpected argument"},
      {{"/a.b"}, "bad character"},
      {{"/a\\"}, "bad character"},
      {{"--demo", "--dir", "d"}, "exclude each other"},
      {{"--init", "d", "--dir", "e"}, "exclude each other"},
      {{"--keys", "k"}, "--keys needs --headless"},
  };
  for (const auto& [args, reason] : cases) {
    // Reading args[0] requires that each row has at least one argument; the second is added only
    // when there is one.
    SCOPED_TRACE(args[0] + (args.size() > 1 ? " " + args[1] : ""));
    try {
      Parse(args);
      // Records the failure without leaving the loop, so the remaining rows still run. Only
      // UsageError is caught below; an exception of an unrelated type ends the test.
      ADD_FAILURE() << "accepted";
    } catch (const UsageError& e) {
      std::string what = e.what();
      EXPECT_NE(what.find(reason), std::string::npos) << what;
      // The reason must stay on one line, so a line break anywhere in it fails the row.
      EXPECT_EQ(what.find('\n'), std::string::npos) << what;
    }
  }
}

// 2000 is a leap year because 400 divides it, 1900 is not because only 100 does. The last check
// shows that text left over after a complete date is refused.
TEST(ParseOptions, DateTextKnowsLeapYears) {
  EXPECT_TRUE(ParseDateText("2000-02-29"));
  EXPECT_FALSE(ParseDateText("1900-02-29"));
  EXPECT_FALSE(ParseDateText("2023-04-31"));
  EXPECT_TRUE(ParseDateText("2023-12-31"));
  EXPECT_FALSE(ParseDateText("2023-12-31x"));
}

// EGA has mode 9, CGA lacks it but keeps mode 8, and mono has neither.
TEST(ParseOptions, AdapterKindsGiveTheirFallbacks) {
  auto cga = ToAdapter(AdapterKind::kCga);
  EXPECT_FALSE(cga.mode9);
  EXPECT_TRUE(cga.mode8);
  auto mono = ToAdapter(AdapterKind::kMono);
  EXPECT_FALSE(mono.mode9);
  EXPECT_FALSE(mono.mode8);
  EXPECT_TRUE(ToAdapter(AdapterKind::kEga).mode9);
}

TEST(ChooseClock, HeadlessStepsAndTheWindowRunsReal) {
  const platform::Date today{2025, 6, 1};
  const double now = 1000;
  // The last three fields count only when real is false; start is in seconds since midnight.
  struct Case {
    std::vector<std::string> args;
    bool real;
    double start, scale;
    int day;
  };
  // Headless runs default to scale 0 and the window to scale 1. Any one of --clock, --date and
  // --time-scale takes the window off the real clock; what is not given comes from now (1000) and
  // today (day 1). So --date alone in the window expects start 1000, scale 1 and day 9.
  const std::vector<Case> cases = {
      {{}, true, 0, 0, 1},
      {{"--headless"}, false, now, 0, 1},
      {{"--headless", "--clock", "01:00:00"}, false, 3600, 0, 1},
      {{"--headless", "--time-scale", "4"}, false, now, 4, 1},
      {{"--headless", "--date", "2024-03-09"}, false, now, 0, 9},
      {{"--clock", "01:00:00"}, false, 3600, 1, 1},
      {{"--time-scale", "60"}, false, now, 60, 1},
      {{"--date", "2024-03-09"}, false, now, 1, 9},
  };
  for (const auto& c : cases) {
    std::string line;
    for (const auto& a : c.args) line += a + " ";
    SCOPED_TRACE(line);
    ClockChoice got = ChooseClock(Parse(c.args), now, today);
    EXPECT_EQ(got.real, c.real);
    // A real clock has no chosen start, scale or date to compare, so the zeros in that row are
    // mere fillers.
    if (c.real) continue;
    EXPECT_EQ(got.start, c.start);
    EXPECT_EQ(got.scale, c.scale);
    EXPECT_EQ(got.date.day, c.day);
  }
}

// Once a port reaches the air no schedule may race: a clock nobody chose
// becomes real time, a chosen fast one is kept but warned about.
TEST(ClockOnRealPort, RealTimeUnlessChosenAndAWarningWhenFast) {
  using A = RealPortClock::Action;
  struct Case {
    std::vector<std::string> args;
    A action;
    bool warned;
  };
  // Without a chosen speed or time, a headless run is moved to the system clock, or to real speed
  // when a date was given. An explicit --time-scale is kept, with a warning at 60 and 100 but none
  // at 1 or 0.5. A headless --clock is kept too, yet warned about, while the same option in the
  // window is not.
  const std::vector<Case> cases = {
      {{"--headless"}, A::kSystemClock, false},
      {{"--headless", "--date", "2024-03-09"}, A::kRealSpeed, false},
      {{"--headless", "--time-scale", "1"}, A::kKeep, false},
      {{"--headless", "--time-scale", "0.5"}, A::kKeep, false},
      {{"--headless", "--time-scale", "100"}, A::kKeep, true},
      {{"--headless", "--clock", "01:00:00"}, A::kKeep, true},
      {{}, A::kKeep, false},
      {{"--clock", "01:00:00"}, A::kKeep, false},
      {{"--date", "2024-03-09"}, A::kKeep, false},
      {{"--time-scale", "60"}, A::kKeep, true},
  };
  for (const auto& c : cases) {
    std::string line;
    for (const auto& a : c.args) line += a + " ";
    SCOPED_TRACE(line);
    RealPortClock r = ClockOnRealPort(Parse(c.args), "KISSTCP:127.0.0.1:8001");
    EXPECT_EQ(r.action, c.action);
    // Compares both ways: a warning that should not be there fails the row just as a missing one
    // does.
    EXPECT_EQ(!r.warning.empty(), c.warned) << r.warning;
    if (c.warned) {
      EXPECT_NE(r.warning.find("KISSTCP:127.0.0.1:8001"), std::string::npos);
    }
  }
  // 2.5 checks that the factor is printed with its fraction and not rounded to a whole number.
  EXPECT_NE(ClockOnRealPort(Parse({"--time-scale", "2.5"}), "X").warning.find("runs 2.5 times"),
            std::string::npos);
}

// A new option or port form has to be added to this list by hand, since nothing here derives the
// names from the parser.
TEST(UsageText, NamesEveryOptionThePortFormsAndTheManual) {
  std::string text = UsageText();
  for (const char* name : {"--dir", "--init", "--demo", "--headless", "--snapshot", "--screen-text",
                           "--keys", "--exit-after", "--clock", "--date", "--time-scale",
                           "--adapter", "--scale", "--help", "--version", "/EXT", "/B",
                           "PORTS.TXT", "COM1:", "TCP:host:port", "KISS:", "KISSTCP:", "SIM:",
                           "FILE:", "NONE", "man lork"}) {
    EXPECT_NE(text.find(name), std::string::npos) << name;
  }
  // Every line fits a terminal of 80 columns.
  size_t start = 0, end;
  while ((end = text.find('\n', start)) != std::string::npos) {
    // The difference leaves out the line break itself, so a line of exactly 80 characters still
    // passes.
    EXPECT_LE(end - start, 80u) << text.substr(start, end - start);
    start = end + 1;
  }
}

}  // namespace
}  // namespace lork::app
