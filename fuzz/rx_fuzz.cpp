// Monitored lines of any bytes into the receive dispatcher, the way the
// receive loop hands them over, with the station table half full or full.
// Every table must keep its shape and nothing may grow without bound.
//
// With the map screen up (bit 7 clear) the shipped map is drawn and every
// stored station goes onto it, flat or in the 3-D view (bit 4) and with PHG
// circles (bit 5): positions from anywhere must stay inside the screen.
//
// Input: one byte of switches, then lines separated by LF (a CR inside a
// line stays in it, as a TNC can deliver one). The fuzzer keeps inputs to
// 1024 bytes unless told otherwise: a few dozen lines reach what hundreds
// do, and run several times as often.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "core/lork.h"
#include "core/run.h"
#include "fuzz_flags.h"
#include "fuzz_support.h"
#include "core/text.h"
#include "map/draw.h"
#include "map/maplist.h"
#include "platform/headless/headless.h"
#include "receive/dispatch.h"
#include "receive/view_mode.h"
#include "stations/table.h"

using namespace lork;

namespace {

constexpr const char* kFolder = "lork-rx-fuzz";
platform::Platform& Pc() { return fuzz::SharedPlatform(kFolder, 23 * 3600 + 3590, {2026, 12, 31}); }

using fuzz::Check;

void CheckTables(const Lork& lk) {
  fuzz::CheckTables(lk);
  Check(!lk.rx.rxStatus.empty());
  Check(lk.rx.followUpLine.size() < 4096);
}

// The receive loop's handling of one line: ring, dispatch, store, follow-up.
void Handle(Lork& lk, std::string line) {
  for (int round = 0; round < 4; ++round) {
    auto& ring = lk.tnc.TncLineRing;
    ring[lk.tnc.ringIndex] = line;
    lk.tnc.ringIndex = (lk.tnc.ringIndex + 1) % 13;
    lk.stations.positReady = false;
    const size_t before = line.size();
    std::string out(80, ' ');
    receive::DoRcvPkt(lk, line, out);
    Check(line.size() <= before + 256);
    if (lk.stations.positReady && lk.stations.curPosit >= 0) {
      lk.stations.NewPosit = out;
      stations::StorePosit(lk);
    }
    Check(!lk.rx.rxStatus.empty());
    Check(lk.rx.followUpLine.size() < 4096);
    if (lk.rx.followUpLine.empty()) return;
    line = std::move(lk.rx.followUpLine);
    lk.rx.followUpLine.clear();
  }
}

stations::StationsState Filled(int stationCount) {
  Lork lk(Pc());
  lk.stations.PositsTable[0] = PadTo("N0CALL    311200 @311200z3900.00N/07700.00W-own", 80);
  lk.stations.LatestTable[0] = PadTo("N0CALL    311200 own beacon", 120);
  stations::MakeStamps(lk);
  stations::HourTick(lk);
  for (int i = 1; i <= stationCount; ++i) {
    const std::string call = "ST" + std::to_string(100 + i);
    Handle(lk, call + ">LORK:@311200/3859.11N/07629.22W>station " + call);
  }
  CheckTables(lk);
  Check(lk.stations.positCount == stationCount);
  return lk.stations;
}

// The display as start-up leaves it and the shipped map drawn around the
// filled stations, flat or in perspective; taken once, copied into every run.
struct DrawnMap {
  core::Settings cfg;
  core::CoreState core;
  map::MapState map;
};

DrawnMap Draw(bool perspective) {
  auto& pc = Pc();
  fuzz::CopyShippedFiles(kFolder);
  Lork lk(pc);
  core::StartDisplay(lk);
  lk.map.MapSlotScale[0] = 600;
  lk.map.autoMap = -1;
  map::LoadMapList(lk);
  fuzz::DemoMapView(lk);
  lk.map.perspectiveView = perspective ? -1 : 0;
  map::DrawMap(lk);
  // A map with lines, or the fuzzing would only ever see a blank page.
  Check(lk.map.MapSlotPointCount[std::clamp(lk.map.drawSlot, 0, 3)] > 100);
  // The trap belongs to this Lork; later runs go without one.
  pc.errors.Install(nullptr);
  DrawnMap d{lk.cfg, lk.core, lk.map};
  d.core.trap.reset();
  return d;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::DefaultFlags(argc, argv, {"-max_len=1024"});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  auto& pc = Pc();
  // One Lork for the whole run: every input starts from copies of the
  // states made once, which costs far less than building a Lork.
  static const std::unique_ptr<Lork> lk = std::make_unique<Lork>(pc);
  struct Fresh {
    receive::ReceiveState rx;
    transmit::TransmitState tx;
    gps::GpsState gps;
    files::FilesState files;
    special::SpecialState special;
  };
  static const Fresh fresh{lk->rx, lk->tx, lk->gps, lk->files, lk->special};
  lk->rx = fresh.rx;
  lk->tx = fresh.tx;
  lk->gps = fresh.gps;
  lk->files = fresh.files;
  lk->special = fresh.special;
  lk->tnc.TncLineRing = {};
  lk->tnc.ringIndex = 0;
  const uint8_t sw = data[0];
  static const DrawnMap flat = Draw(false);
  static const DrawnMap persp = Draw(true);
  const DrawnMap& drawn = (sw & 0x10) ? persp : flat;
  lk->cfg = drawn.cfg;
  lk->core = drawn.core;
  lk->map = drawn.map;
  lk->map.phgPlotMode = (sw & 0x20) ? -1 : 0;
  auto flag = [&](int bit) { return (sw >> bit) & 1 ? -1.0 : 0.0; };
  lk->cfg.directOnly = flag(0);
  lk->cfg.gateFilter = flag(1);
  lk->cfg.showOthers = flag(2) != 0 ? 0 : -1;
  lk->cfg.tncType = flag(3) != 0 ? -1 : 0;
  lk->cfg.singlePortGps = flag(4);
  lk->cfg.arnavEnabled = flag(4);
  lk->cfg.gridSquareMode = flag(5);
  lk->cfg.junkFilter = flag(5);
  lk->cfg.dxClusterMode = flag(6) != 0 && flag(5) != 0 ? -1 : 0;
  lk->cfg.cwEnabled = flag(6);
  // Today's forms, answered in today's forms, with the gateway filter.
  lk->cfg.modernFormats = flag(1);
  lk->core.screenName = (sw & 0x80) ? "VIEW" : "MAP";

  // Half full or full, by the switches: tables filled once through the
  // dispatcher, then copied in for every input.
  const bool full = (sw & 0x40) != 0;
  static const stations::StationsState half = Filled(stations::kMaxPosits / 2);
  static const stations::StationsState whole = Filled(stations::kMaxPosits);
  lk->stations = full ? whole : half;
  if (sw & 0x80) receive::ViewMode(*lk, true);

  std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  while (!rest.empty()) {
    const size_t nl = rest.find('\n');
    Handle(*lk, std::string(rest.substr(0, nl)));
    if (nl == std::string_view::npos) break;
    rest.remove_prefix(nl + 1);
    pc.clock.Advance(0.5);
  }
  // The whole table check once an input: it costs more than most lines.
  fuzz::CheckTables(*lk);
  return 0;
}
