// The command line of lork: long options of our own plus the DOS-style
// switch the program always had ("/EXT" picks the configuration file's
// extension, "/B" reloads the last backup). Parsing is kept apart from
// main() so that every rule can be tested without starting a run.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/screen.h"

namespace lork::app {

enum class AdapterKind { kEga, kCga, kMono };

struct Options {
  std::string dir;      // --dir; empty when not given
  std::string initDir;  // --init
  bool demo = false;
  bool headless = false;
  std::string snapshot;    // PNG of the visible page at the end of the run
  std::string screenText;  // its text mirror at the end of the run
  std::string keysFile;
  double exitAfter = 0;  // program seconds; 0 = no limit
  std::optional<double> clock;  // --clock as seconds since midnight
  std::optional<platform::Date> date;
  std::optional<double> timeScale;
  AdapterKind adapter = AdapterKind::kEga;
  int scale = 0;  // window scale; 0 = the back-end's default
  bool help = false;
  bool version = false;
  std::string commandTail;  // "/B", "/GPS" or ""
};

// A refused command line. what() is one line naming the fault.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// `args` without the program name. Throws UsageError.
Options ParseOptions(const std::vector<std::string>& args);

// The --help text (several lines, ending in a line end).
std::string UsageText();

platform::Adapter ToAdapter(AdapterKind kind);

// "HH:MM:SS" (hour 0-23, one or two digits) as seconds since midnight.
std::optional<double> ParseClockText(std::string_view text);
// "YYYY-MM-DD", a real calendar day.
std::optional<platform::Date> ParseDateText(std::string_view text);

// Which clock a run gets. Headless runs are reproducible: they step a
// virtual clock unless --time-scale asks for a running one. The window
// follows the system clock unless a start or a speed was given. Once a
// port reaches real hardware or a network peer, RealPortClock decides.
struct ClockChoice {
  bool real = true;
  double start = 0;  // seconds since midnight (virtual only)
  platform::Date date;
  double scale = 0;  // 0 = stepped
};
ClockChoice ChooseClock(const Options& opt, double nowSeconds, platform::Date today);

// What the clock does when the first port that reaches the air opens: a
// stepped clock would send every schedule out at once. Without --clock or
// --time-scale it becomes real time (with --date: real speed from the
// date given); an explicit clock is kept, with a warning when it runs
// faster than real time (a scale above 1, or stepped).
struct RealPortClock {
  enum class Action { kKeep, kSystemClock, kRealSpeed } action = Action::kKeep;
  std::string warning;  // "" for none; else one line for standard error
};
RealPortClock ClockOnRealPort(const Options& opt, std::string_view portName);

}  // namespace lork::app
