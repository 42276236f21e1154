// A station the benchmarks share: the shipped program directory with the
// demo configuration, started the way the program starts (map list, map
// drawn around the demo centre), and a capture of the simulated channel
// that a TNC port plays back from memory.
#pragma once

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/lork.h"
#include "core/run.h"
#include "files/settings.h"
#include "link/sim_capture.h"
#include "platform/headless/headless.h"
#include "platform/serial.h"
#include "tnc/reader.h"

namespace lork::bench {

namespace fs = std::filesystem;

// The monitor lines of a busy simulated channel, `lines` of them.
inline std::string SimCapture(int lines, int stations = 120) {
  link::SimOptions o;
  o.seed = 3;
  o.rate = link::kSimMaxRate;
  o.stations = stations;
  return link::SimCapture(o, lines);
}

// A TNC port that plays a capture from memory, in the chunks a reader
// asks for, like FILE: without its disk.
class CapturePort : public platform::SerialPort {
 public:
  explicit CapturePort(std::string bytes) : bytes_(std::move(bytes)) {}
  void Rewind() { at_ = 0; }
  bool Done() const { return at_ >= bytes_.size(); }
  std::string Name() const override { return "CAPTURE"; }
  bool IsOpen() const override { return true; }
  int BytesWaiting() override { return static_cast<int>(std::min<size_t>(bytes_.size() - at_, 1 << 30)); }
  std::string Read(size_t max) override {
    const size_t n = std::min(max, bytes_.size() - at_);
    std::string s = bytes_.substr(at_, n);
    at_ += n;
    return s;
  }
  bool Write(std::string_view) override { return true; }
  void SetDtr(bool) override {}
  void SetRts(bool) override {}
  bool Dtr() const override { return true; }
  bool Rts() const override { return true; }
  void Close() override {}

 private:
  const std::string bytes_;
  size_t at_ = 0;
};

struct BenchStation {
  BenchStation() {
    std::string pattern = (fs::temp_directory_path() / "lork-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    dir = pattern;
    fs::copy(fs::path(LORK_DATA_DIR), dir, fs::copy_options::recursive);
    // The demo station, with no port of its own: the benchmark gives it one.
    {
      platform::Platform scratchPf(platform::Adapter::Ega(), dir, platform::Clock());
      Lork scratch(scratchPf);
      files::ApplyDefaults(scratch);
      files::ApplyDemoSettings(scratch);
      scratch.cfg.tncPortName = "NONE";
      files::WriteSettingsFile(scratch, files::ConfigFileName(scratch.core.configExt));
    }
    platform::headless::Options o{platform::Adapter::Ega(), dir,
                                  platform::Clock::Virtual(12 * 3600, {2026, 12, 14}, 0), "", false};
    pf = platform::headless::MakePlatform(o);
    lk = std::make_unique<Lork>(*pf);
    core::StartUp(*lk, {});
  }
  ~BenchStation() {
    lk.reset();
    pf.reset();
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
  // The capture on the TNC port, as an open port with a TNC behind it.
  void Attach(std::string capture) {
    auto p = std::make_unique<CapturePort>(std::move(capture));
    port = p.get();
    lk->tnc.tncPort = std::move(p);
    lk->cfg.tncPortUsed = -1;
    lk->cfg.portDevice = "TNC";
  }
  // Main-loop passes until the capture is all read, then the receive
  // loop for the lines still in the buffer.
  void Drain() {
    while (!port->Done()) core::MainLoopPass(*lk);
    while (lk->tnc.tncBuffer.HasLine()) tnc::ReceiveLoop(*lk);
  }
  fs::path dir;
  std::unique_ptr<platform::Platform> pf;
  std::unique_ptr<Lork> lk;
  CapturePort* port = nullptr;
};

}  // namespace lork::bench
