// Keys of any order on a busy station: the demo station with the shipped
// maps and a table of every kind of record, the map up, then the keys the
// input chooses between main-loop passes. The tables must keep their shape,
// the screen name must stay sane, and every command must come back.
//
// Input: one byte a step. Below the number of keys: that key (Q is always
// answered with Enter, so the run never quits); above: a pause of up to
// 40 program seconds, so prompts can time out. When the input
// is used up the run ends, which gives up every wait still open. The
// fuzzer keeps inputs to 32 steps unless told otherwise: a key can cost a
// whole map load and redraw, and every input starts from the busy station
// anyway.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/dispatch.h"
#include "core/lork.h"
#include "core/run.h"
#include "core/text.h"
#include "core/views.h"
#include "files/settings.h"
#include "fuzz_flags.h"
#include "fuzz_support.h"
#include "platform/headless/headless.h"
#include "receive/dispatch.h"
#include "stations/table.h"
#include "../tests/support/busy_station.h"

using namespace lork;

namespace {

using fuzz::Check;


const std::vector<std::string>& Keys() {
  static const std::vector<std::string> keys = test::AllKeys();
  return keys;
}

// Hands out the input's keys as the program polls.
class InputKeys : public platform::Keyboard {
 public:
  InputKeys(platform::Clock& clock, const uint8_t* data, size_t size, volatile std::sig_atomic_t* over)
      : clock_(clock), data_(data), size_(size), over_(over) {}

  std::string Poll() override {
    if (Paused()) {
      // The operator thinks: time goes by in big steps, so a wait for a key
      // costs a few polls instead of thousands of idle steps.
      clock_.Advance(std::min(PauseLeft(), 0.5));
      return {};
    }
    while (queued_.empty() && next_ < size_) {
      const uint8_t b = data_[next_++];
      if (b < Keys().size()) {
        queued_.push_back(Keys()[b]);
        if (queued_.back() == "Q" || queued_.back() == "q") queued_.push_back("\r");
      } else {
        pauseUntil_ = clock_.Now() + static_cast<double>((b - Keys().size()) % 41);
        if (Paused()) return {};
      }
    }
    if (queued_.empty()) {
      *over_ = 1;
      return {};
    }
    std::string k = queued_.front();
    queued_.pop_front();
    ++driven;
    return k;
  }

  bool Done() const { return next_ >= size_ && queued_.empty(); }
  // A pause that would cross midnight ends there.
  bool Paused() const { return clock_.Now() < pauseUntil_ && pauseUntil_ - clock_.Now() < 3600; }
  double PauseLeft() const { return pauseUntil_ - clock_.Now(); }

  size_t driven = 0;

 private:
  platform::Clock& clock_;
  const uint8_t* data_;
  size_t size_;
  size_t next_ = 0;
  volatile std::sig_atomic_t* over_;
  std::deque<std::string> queued_;
  double pauseUntil_ = 0;
};

void CheckScreenName(const Lork& lk) {
  const std::string& name = lk.core.screenName;
  Check(!name.empty() && name.size() <= 12);
  for (char c : name) Check(c > ' ' && c < 127);
}

// The whole table check costs more than most passes: once an input.
void CheckSane(const Lork& lk) {
  fuzz::CheckTables(lk);
  CheckScreenName(lk);
}

// The station directory as shipped with the demo configuration, made once
// for this process and removed when it ends (every replay in every test
// run makes one).
struct ScratchDir {
  std::filesystem::path path;
  ~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

const std::filesystem::path& StationDir() {
  static const ScratchDir dir = [] {
    const auto d = std::filesystem::temp_directory_path() / ("lork-keys-fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(d);
    std::filesystem::copy(LORK_DATA_DIR, d,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::skip_existing);
    std::FILE* ports = std::fopen((d / "PORTS.TXT").c_str(), "wb");
    if (ports) {
      std::fputs("COM1: NONE\r\nCOM2: NONE\r\nCOM3: NONE\r\nCOM4: NONE\r\n", ports);
      std::fclose(ports);
    }
    return ScratchDir{d};
  }();
  return dir.path;
}

// The files of the station folder as the busy station left them. Each input
// starts without what earlier ones added (a backup saved under any name, a
// log, a history), so what an input does never depends on the inputs run
// before it, and a long run does not fill the disk. A folder whose time is
// unchanged gained nothing: a few looks an input.
class FolderStart {
 public:
  explicit FolderStart(const std::filesystem::path& root) {
    std::error_code ec;
    Stamp(root);
    for (const auto& e : std::filesystem::recursive_directory_iterator(root, ec)) {
      kept_.insert(e.path());
      if (e.is_directory()) Stamp(e.path());
    }
  }
  void Restore() {
    std::error_code ec;
    for (auto& [dir, stamp] : folders_) {
      if (std::filesystem::last_write_time(dir, ec) == stamp && !ec) continue;
      std::vector<std::filesystem::path> added;
      for (const auto& e : std::filesystem::directory_iterator(dir, ec))
        if (!kept_.count(e.path())) added.push_back(e.path());
      for (const auto& a : added) std::filesystem::remove_all(a, ec);
      stamp = std::filesystem::last_write_time(dir, ec);
    }
  }

 private:
  void Stamp(const std::filesystem::path& dir) {
    std::error_code ec;
    folders_.emplace_back(dir, std::filesystem::last_write_time(dir, ec));
  }
  std::vector<std::pair<std::filesystem::path, std::filesystem::file_time_type>> folders_;
  std::set<std::filesystem::path> kept_;
};

// The busy station as start-up and the filling leave it, made once; every
// input starts from a copy of it (the screen shows what the last input left,
// which no command reads back as state).
struct Start {
  core::Settings cfg;
  core::CoreState core;
  stations::StationsState stations;
  receive::ReceiveState rx;
  transmit::TransmitState tx;
  gps::GpsState gps;
  map::MapState map;
  files::FilesState files;
  special::SpecialState special;
};

std::string ReadWhole(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

platform::Clock Noon() { return platform::Clock::Virtual(12 * 3600, {2026, 12, 14}, 0); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::DefaultFlags(argc, argv, {"-entropic=0", "-max_len=32"});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 4096) return 0;
  static const std::unique_ptr<platform::Platform> pc =
      platform::headless::MakePlatform({platform::Adapter::Ega(), StationDir(), Noon(), "", true});
  static const std::unique_ptr<Lork> lk = std::make_unique<Lork>(*pc);
  volatile std::sig_atomic_t over = 0;
  static const Start start = [&] {
    // The FILE menu's shell runs what the keys typed: no program is found by
    // name, so a typed name that happens to be one (a cloud tool's two
    // letters once took three quarters of the run) is refused at once.
    setenv("PATH", "/nonexistent-lork-keys-fuzz", 1);
    Check(files::WriteDemoConfig(pc->disk));
    lk->core.runLimit = 0;
    core::StartUp(*lk, {"", 0});
    test::FillBusyStation(*lk);
    core::ShowMap(*lk);
    CheckSane(*lk);
    return Start{lk->cfg, lk->core, lk->stations, lk->rx, lk->tx, lk->gps, lk->map, lk->files, lk->special};
  }();
  static FolderStart folder(StationDir());
  folder.Restore();
  // Whatever the last input saved, every input starts from the same settings
  // (written plainly: the demo writer builds a whole station each time). A
  // file the last input left alone is not written again: a truncating
  // write costs more than most inputs.
  static const std::filesystem::path configPath = StationDir() / "CFIGacar.LRK";
  static const std::string config = ReadWhole(configPath);
  static std::filesystem::file_time_type written{};
  std::error_code ec;
  const auto stamp = std::filesystem::last_write_time(configPath, ec);
  if (ec || stamp != written || std::filesystem::file_size(configPath, ec) != config.size()) {
    {
      std::ofstream out(configPath, std::ios::binary | std::ios::trunc);
      out << config;
    }
    written = std::filesystem::last_write_time(configPath, ec);
  }
  pc->clock = Noon();
  pc->exitRequested = false;
  lk->cfg = start.cfg;
  lk->core = start.core;
  lk->stations = start.stations;
  lk->rx = start.rx;
  lk->tx = start.tx;
  lk->tnc = tnc::TncState{};
  lk->gps = start.gps;
  lk->map = start.map;
  lk->files = start.files;
  lk->special = start.special;
  lk->core.endSignal = &over;
  // The periodic pass comes when the input's time brings it, not at once.
  lk->core.nextPeriodicTime = pc->clock.Now();

  auto keys = std::make_unique<InputKeys>(pc->clock, data, size, &over);
  InputKeys& in = *keys;
  pc->keyboard = std::move(keys);
  size_t passes = 0;
  while (!in.Done() && !over && !lk->core.endProgram) {
    core::MainLoopPass(*lk);
    CheckScreenName(*lk);
    if (in.Paused()) pc->clock.Advance(in.PauseLeft());
    if (++passes > 64 * size + 1000) {
      std::fprintf(stderr, "keys are not being read\n");
      std::abort();
    }
  }
  over = 1;
  core::MainLoopPass(*lk);
  CheckSane(*lk);
  lk->core.endSignal = nullptr;
  pc->keyboard.reset();
  return 0;
}
