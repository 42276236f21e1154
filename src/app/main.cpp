// lork: reads the command line, finds the station directory, picks the
// back-end (window or headless) and the clock, and runs the program.
//
// Exit codes: the run's own (0 normal, 1 a fatal start-up condition); 1
// also when --init or an end-of-run file fails; 2 when the program could not
// start as asked (bad command line, no display, no station directory, bad
// key script).
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "app/options.h"
#include "app/port_forms.h"
#include "app/signals.h"
#include "app/station_dir.h"
#include "core/dispatch.h"
#include "core/lork.h"
#include "core/run.h"
#include "platform/headless/headless.h"
#include "platform/png_writer.h"
#ifdef LORK_HAVE_SDL
#include "platform/sdl/sdl_platform.h"
#endif

namespace fs = std::filesystem;

namespace lork::app {
namespace {

constexpr int kExitFailed = 1;
constexpr int kExitCannotStart = 2;

void Say(const std::string& line) { std::cerr << "lork: " << line << "\n"; }

// Only the environment is looked at, and a variable that is set but empty counts as unset. A true
// result does not promise a window: opening it can still fail, which Main sees as a null platform.
bool HaveDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

// Paths of the command line are the operator's, taken from where lork was
// started, whatever the run does later.
std::string Absolute(const std::string& path) {
  // An empty path means the option was not given, and Main tests for that with empty(), so it has
  // to stay empty here.
  if (path.empty()) return path;
  std::error_code ec;
  fs::path abs = fs::absolute(path, ec);
  // When the path cannot be made absolute it is handed back as typed, and whatever uses it later
  // reports any failure.
  return ec ? path : abs.string();
}

// The --demo directory goes when the run is over.
struct TempDir {
  fs::path path;
  // An empty path means no demo directory was made. The error_code form of remove_all is used
  // because an exception leaving a destructor during unwinding would end the program.
  ~TempDir() {
    std::error_code ec;
    if (!path.empty()) fs::remove_all(path, ec);
  }
};

std::string VersionText() {
  std::string text = std::string("lork ") + LORK_VERSION + "\n";
  const fs::path shipped = ShippedDataDir();
  text += "program directory: " + (shipped.empty() ? std::string("(none found)") : shipped.string()) + "\n";
  text += "libraries: ";
#ifdef LORK_HAVE_SDL
  text += platform::sdl::LibraryVersion() + ", ";
#else
  text += "no SDL (headless only), ";
#endif
  text += platform::PngLibraryVersion() + "\n";
  return text;
}

// The first port that reaches the air settles the clock (see
// ClockOnRealPort).
void SettleClockOnRealPorts(platform::Platform& pf, const Options& opt) {
  // The flag lives inside the callback, so ports after the first neither change the clock nor
  // repeat the warning. The callback holds references to the platform and the options, so both
  // must outlive its last call; in Main the options are declared before the platform and so
  // destroyed after it.
  pf.ports.onRealPort = [&pf, &opt, settled = false](std::string_view name) mutable {
    if (settled) return;
    settled = true;
    const RealPortClock r = ClockOnRealPort(opt, platform::ShownName(name));
    if (r.action == RealPortClock::Action::kSystemClock) pf.clock.FollowSystemClock();
    if (r.action == RealPortClock::Action::kRealSpeed) pf.clock.RunAtRealSpeed();
    if (!r.warning.empty()) Say(r.warning);
  };
}

// Requests that only print or create files return early. After that the order is directory, clock,
// platform, Lork, run, since each step uses what the one before it made.
int Main(const std::vector<std::string>& args) {
  Options opt;
  try {
    opt = ParseOptions(args);
  } catch (const UsageError& e) {
    Say(std::string(e.what()) + "; see lork --help");
    return kExitCannotStart;
  }
  if (opt.help) {
    std::cout << UsageText();
    return 0;
  }
  const fs::path shipped = ShippedDataDir();
  if (opt.version) {
    std::cout << VersionText();
    return 0;
  }
  for (std::string* p : {&opt.initDir, &opt.snapshot, &opt.screenText, &opt.keysFile}) {
    *p = Absolute(*p);
  }

  // Prints its own message, so a caller only has to return its exit code. The shipped directory is
  // asked for only where files are copied from it; an ordinary start in an existing station
  // directory works without it.
  auto needShipped = [&]() {
    if (!shipped.empty()) return true;
    Say("the program directory as shipped is not beside this lork (no ../share/lork next to its "
        "folder); reinstall LORK");
    return false;
  };

  // Handled before the display check, so a station directory can be created on a machine with no
  // display.
  if (!opt.initDir.empty()) {
    if (!needShipped()) return kExitFailed;
    try {
      InitResult r = InitStationDir(shipped, opt.initDir);
      std::cout << "lork: station directory " << opt.initDir << " is ready (" << r.copied
                << " files copied, " << r.kept << " kept)\n";
      return 0;
    } catch (const std::exception& e) {
      Say(e.what());
      return kExitFailed;
    }
  }

  // Checked before any directory is made, so a start refused for want of a display leaves nothing
  // behind on the disk.
  if (!opt.headless) {
    if (!HaveDisplay()) {
      Say("no display (DISPLAY and WAYLAND_DISPLAY are unset): run lork --headless, or in a "
          "virtual X server with xvfb-run lork");
      return kExitCannotStart;
    }
#ifndef LORK_HAVE_SDL
    Say("this lork was built without the window; run lork --headless");
    return kExitCannotStart;
#endif
  }

  // Declared before the platform and the Lork, so it is destroyed after them: the directory is
  // removed only once the objects that use it are gone. Every return below, and an exception
  // caught in main(), removes it too.
  TempDir demoDir;
  fs::path dir;
  if (opt.demo) {
    if (!needShipped()) return kExitFailed;
    try {
      dir = demoDir.path = MakeDemoDir(shipped);
    } catch (const std::exception& e) {
      Say(e.what());
      return kExitFailed;
    }
  } else {
    // Made absolute here and not with the other paths above, because the directory may come from
    // the environment and not from the command line.
    dir = Absolute(ChooseStationDir(opt.dir, std::getenv("LORK_HOME"), std::getenv("HOME")).string());
    std::error_code ec;
    // The default station directory is made on the first start; one named
    // with --dir must exist, so a typing error makes no new station.
    if (opt.dir.empty() && !dir.empty() && fs::symlink_status(dir, ec).type() == fs::file_type::not_found) {
      if (!needShipped()) return kExitCannotStart;
      try {
        CreateStationDir(shipped, dir);
      } catch (const std::exception& e) {
        Say(e.what());
        return kExitCannotStart;
      }
      Say("created the station directory " + dir.string() + " from " + shipped.string() +
          " (lork --init " + dir.string() + " adds the files of later versions)");
    }
    // An empty text means the directory is usable. One created just above goes through the same
    // check.
    if (std::string why = CheckStationDir(dir); !why.empty()) {
      Say(why);
      return kExitCannotStart;
    }
  }

  platform::Clock real;
  // The real clock supplies the time and date for whichever of --clock and --date was not given.
  ClockChoice cc = ChooseClock(opt, real.Now(), real.Today());
  platform::Clock clock = cc.real ? real : platform::Clock::Virtual(cc.start, cc.date, cc.scale);

  std::unique_ptr<platform::Platform> pf;
  if (opt.headless) {
    platform::headless::Options h;
    h.adapter = ToAdapter(opt.adapter);
    h.stationDir = dir;
    h.clock = clock;
    h.keysFile = opt.keysFile;
    try {
      pf = platform::headless::MakePlatform(h);
    } catch (const std::runtime_error& e) {
      Say(e.what());  // a bad key script, with its line
      return kExitCannotStart;
    }
  } else {
#ifdef LORK_HAVE_SDL
    platform::sdl::Options s;
    s.adapter = ToAdapter(opt.adapter);
    s.stationDir = dir;
    s.clock = clock;
    s.scale = opt.scale;
    pf = platform::sdl::MakePlatform(s);
#endif
    if (!pf) {
      Say("cannot open a window on this display: run lork --headless, or in a virtual X server "
          "with xvfb-run lork");
      return kExitCannotStart;
    }
  }

  pf->report = [](std::string_view line) { Say(std::string(line)); };
  // Set before the Lork is made and the run starts, so the callback is in place for ports opened
  // from then on.
  SettleClockOnRealPorts(*pf, opt);

  auto lk = std::make_unique<Lork>(*pf);
  RegisterPortForms(*lk);
  InstallEndSignals(*lk);
#ifdef LORK_HAVE_SDL
  if (!opt.headless) {
    platform::sdl::OnDisplayLost([&lk] {
      Say("the display has gone: ending as on SIGTERM");
      // Whatever the ending throws is turned into an exit code here, so no exception passes out
      // into the code that called back.
      try {
        core::QuitProgram(*lk);
      } catch (...) {
        Say("the end of the run failed");
        return kExitFailed;
      }
      return lk->core.exitCode;
    });
  }
#endif
  core::RunOptions run;
  run.commandTail = opt.commandTail;
  run.exitAfter = opt.exitAfter;
  int rc = core::Run(*lk, run);

  const platform::Screen& screen = pf->screen;
  // Written whatever the run's exit code was. A failed write only replaces a code of 0, so a
  // failure of the run itself is not hidden, and the screen text is still attempted afterwards.
  if (!opt.snapshot.empty() && !platform::WritePng(screen, screen.VisualPage(), opt.snapshot)) {
    Say("cannot write the snapshot " + opt.snapshot);
    if (rc == 0) rc = kExitFailed;
  }
  if (!opt.screenText.empty() &&
      !platform::WriteScreenText(screen, screen.VisualPage(), opt.screenText)) {
    Say("cannot write the screen text " + opt.screenText);
    if (rc == 0) rc = kExitFailed;
  }
  return rc;
}

}  // namespace
}  // namespace lork::app

// The last resort for exceptions Main does not handle itself. Catching them here also makes sure
// the stack is unwound, so the demo directory is removed.
int main(int argc, char** argv) {
  try {
    return lork::app::Main(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::exception& e) {
    std::cerr << "lork: internal error: " << e.what() << "\n";
    return 1;
  }
}
