// Keys of any order on a busy station: the demo station with the shipped
// maps and a table of every kind of record, the map up, then the keys the
// input chooses between main-loop passes. The tables must keep their shape,
// the screen name must stay sane, and every command must come back.
//
// Input: one byte a step. Below the number of keys: that key (Q is always
// answered with Enter, so the run never quits); above: a pause of up to
// 40 program seconds, so prompts can time out. When the input
// is used up the run ends, which gives up every wait still open.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/dispatch.h"
#include "core/lork.h"
#include "core/run.h"
#include "core/text.h"
#include "core/views.h"
#include "files/settings.h"
#include "fuzz_support.h"
#include "platform/headless/headless.h"
#include "receive/dispatch.h"
#include "stations/table.h"

using namespace lork;

namespace {

using fuzz::Check;

std::string Ext(int scan) { return std::string(1, '\0') + static_cast<char>(scan); }

std::vector<std::string> AllKeys() {
  std::vector<std::string> k;
  for (char c = 'A'; c <= 'Z'; ++c) {
    k.emplace_back(1, c);
    k.emplace_back(1, static_cast<char>(c - 'A' + 'a'));
  }
  for (char c = '0'; c <= '9'; ++c) k.emplace_back(1, c);
  for (const char* s : {"\r", "\x1b", "\t", "\x0e", "\b", " ", "+", "-", ".", ",", "<", ">", "?", "/"})
    k.emplace_back(s);
  for (int scan : {72, 80, 75, 77, 73, 81, 71, 79, 82, 83, 132, 118}) k.push_back(Ext(scan));
  for (int scan = 59; scan <= 68; ++scan) k.push_back(Ext(scan));  // F1-F10
  for (int scan = 16; scan <= 25; ++scan) k.push_back(Ext(scan));  // Alt-Q..Alt-P
  for (int scan = 30; scan <= 38; ++scan) k.push_back(Ext(scan));  // Alt-A..Alt-L
  for (int scan = 44; scan <= 50; ++scan) k.push_back(Ext(scan));  // Alt-Z..Alt-M
  return k;
}

const std::vector<std::string>& Keys() {
  static const std::vector<std::string> keys = AllKeys();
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

void CheckSane(const Lork& lk) {
  fuzz::CheckTables(lk);
  const auto& st = lk.stations;
  Check(st.hookedPosit >= -1 && st.hookedPosit <= st.positCount);
  Check(std::isfinite(lk.cfg.mapCentreLon) && lk.cfg.viewRange > 0);
  const std::string& name = lk.core.screenName;
  Check(!name.empty() && name.size() <= 12);
  for (char c : name) Check(c > ' ' && c < 127);
}

void Receive(Lork& lk, std::string line) {
  lk.stations.positReady = false;
  std::string out(80, ' ');
  receive::DoRcvPkt(lk, line, out);
  if (lk.stations.positReady && lk.stations.curPosit >= 0) {
    lk.stations.NewPosit = out;
    stations::StorePosit(lk);
  }
}

void FillStation(Lork& lk) {
  const char* const lines[] = {
      "K1ABC>LORK,WIDE2-1:!3854.10N/07630.20W>090/035moving east",
      "K1DEF-9>LORK:=3853.00N/07629.00Wj270/010jeep",
      "N3XYZ>LORK:@141155z3855.55N/07631.11W_180/004g008t045r000p001P001h77b10123",
      "WX2>LORK:_12141200c220s004g005t077r000p000P000h50b09900wRSW",
      "K1OBJ>LORK:;PICNIC   *141150z3856.00N/07632.00W;Picnic",
      "K1OBJ>LORK:;GONE     _141150z3856.50N/07632.50W;Gone",
      "K1OBJ>LORK:)AID#2!3857.00N/07633.00W+First aid",
      "K1OBJ>LORK:;STORM    *141150z3858.00N\\07634.00Wl/T34/C12Storm area",
      "K1OBJ>LORK:;CIRCLE   *141150z3858.50N\\07634.50Wl/T00/C07circle",
      "W3DF>LORK:@141150z3852.00N/07628.00W\\DFS2360/A=000100",
      "KB3GPS>LORK,WIDE1-1:$GPRMC,115900,A,3851.00,N,07627.00,W,012.3,045.0,141226,,*00",
      "W1MSG>LORK::N0CALL   :hello there{12",
      "W1MSG>LORK::N0CALL   :second line{13",
      "W1BLN>LORK::BLN1     :net tonight at 8",
      "W1TEL>LORK:T#005,199,000,255,073,123,01101001",
      "N0DX>LORK:>status text",
  };
  for (const char* l : lines) Receive(lk, l);
  for (int i = 0; i < 30; ++i) {
    const std::string call = "ST" + std::to_string(100 + i);
    char pos[64];
    std::snprintf(pos, sizeof pos, "!38%02d.%02dN/076%02d.00W%c", 40 + i % 19, i, 10 + i, "->kv_#&"[i % 7]);
    Receive(lk, call + ">LORK,WIDE2-2:" + pos + "station " + call);
  }
  auto& st = lk.stations;
  if (st.positCount >= 4) {
    st.PositsTable[2][stations::kColMark - 1] = 'T';
    st.PositsTable[3][stations::kColEntryMark - 1] = '+';
    st.PositsTable[4][stations::kColEntryMark - 1] = '_';
    st.hookedPosit = 1;
  }
  lk.tx.OutMsgs[1] = "To W1MSG    :reply one{1";
  lk.tx.OutMsgs[2] = "To K1ABC    :where are you{2";
  lk.tx.outCount = 2;
}

// The station directory as shipped with the demo configuration, made once.
const std::filesystem::path& StationDir() {
  static const std::filesystem::path dir = [] {
    const auto d = std::filesystem::temp_directory_path() / ("lork-keys-fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(d);
    std::filesystem::copy(LORK_DATA_DIR, d,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::skip_existing);
    std::FILE* ports = std::fopen((d / "PORTS.TXT").c_str(), "wb");
    if (ports) {
      std::fputs("COM1: NONE\r\nCOM2: NONE\r\nCOM3: NONE\r\nCOM4: NONE\r\n", ports);
      std::fclose(ports);
    }
    return d;
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 4096) return 0;
  platform::headless::Options o{platform::Adapter::Ega(), StationDir(),
                                platform::Clock::Virtual(12 * 3600, {2026, 12, 14}, 0), "", true};
  auto pc = platform::headless::MakePlatform(o);
  // Whatever the last input saved, every input starts from the same settings.
  Check(files::WriteDemoConfig(pc->disk));
  auto lk = std::make_unique<Lork>(*pc);
  volatile std::sig_atomic_t over = 0;
  lk->core.endSignal = &over;
  // Start-up reads no keys of the input.
  lk->core.runLimit = 0;
  core::StartUp(*lk, {"", 0});
  FillStation(*lk);
  core::ShowMap(*lk);
  CheckSane(*lk);

  auto keys = std::make_unique<InputKeys>(pc->clock, data, size, &over);
  InputKeys& in = *keys;
  pc->keyboard = std::move(keys);
  size_t passes = 0;
  while (!in.Done() && !over && !lk->core.endProgram) {
    core::MainLoopPass(*lk);
    CheckSane(*lk);
    if (in.Paused()) pc->clock.Advance(in.PauseLeft());
    if (++passes > 64 * size + 1000) {
      std::fprintf(stderr, "keys are not being read\n");
      std::abort();
    }
  }
  over = 1;
  core::MainLoopPass(*lk);
  CheckSane(*lk);
  return 0;
}
