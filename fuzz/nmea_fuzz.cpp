// NMEA sentences of any bytes into the decoder, as the own GPS gives them
// on the second port and as other stations send them in packets, with the
// course-line pairing, its time limits and the stores it leads to; the
// same lines through the replay's record builder. Every table must keep
// its shape, every held record its width.
//
// Input: one byte of switches, then lines separated by LF.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/lork.h"
#include "core/text.h"
#include "fresh_lork.h"
#include "fuzz_support.h"
#include "gps/nmea.h"
#include "stations/table.h"

using namespace lork;

namespace {

platform::Platform& Pc() { return fuzz::SharedPlatform("lork-nmea-fuzz", 23 * 3600 + 3590, {2026, 12, 31}); }

using fuzz::Check;

void Store(Lork& lk, int slot, const std::string& record) {
  auto& st = lk.stations;
  if (slot < 0 || slot >= static_cast<int>(st.PositsTable.size())) return;
  Check(record.size() == 80);
  st.curPosit = slot;
  st.NewPosit = record;
  stations::StorePosit(lk);
}

// A remote sentence and the stores the receive loop makes after it.
void Remote(Lork& lk, const std::string& sentence, const std::string& from) {
  std::string line = from + ">GPS:" + sentence, out;
  lk.stations.positReady = false;
  lk.gps.gpsFlushRequest = false;
  lk.tnc.displacedGpsIndex = -1;
  lk.rx.rxStatus = "Hrd:";
  gps::NmeaDecode(lk, line, static_cast<int>(from.size()) + 5, from, out);
  const int decoded = lk.stations.curPosit;
  if (lk.tnc.displacedGpsIndex > -1) Store(lk, lk.tnc.displacedGpsIndex, lk.tnc.displacedGpsRecord);
  lk.tnc.displacedGpsIndex = -1;
  if (lk.gps.gpsFlushRequest) {
    lk.gps.gpsFlushRequest = false;
    const int slot = lk.core.gpsHoldIndex;
    lk.core.gpsHoldIndex = -1;
    lk.core.gpsHoldTime = 0;
    lk.gps.gpsPosTaken = false;
    Store(lk, slot, lk.core.gpsHoldRecord);
  }
  if (lk.stations.positReady) Store(lk, decoded, out);
}

// The main loop's commit of a held update that waited too long.
void Commit(Lork& lk) {
  auto& c = lk.core;
  if (c.gpsHoldTime == 0 || lk.pf.clock.Now() - c.gpsHoldTime <= 2.3) return;
  const int slot = c.gpsHoldIndex;
  c.gpsHoldIndex = -1;
  c.gpsHoldTime = 0;
  lk.gps.gpsPosTaken = false;
  Store(lk, slot, c.gpsHoldRecord);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  auto& pc = Pc();
  Lork* lk = &fuzz::FreshLork(pc);
  lk->stations.PositsTable[0] = PadTo("N0CALL    311200 @311200z3900.00N/07700.00W-own", 80);
  lk->stations.LatestTable[0] = PadTo("N0CALL    311200 own beacon", 120);
  stations::MakeStamps(*lk);
  const uint8_t sw = data[0];
  auto flag = [&](int bit) { return (sw >> bit) & 1 ? -1.0 : 0.0; };
  lk->cfg.ggaEnabled = flag(1);
  lk->tx.qrtMode = flag(2);
  lk->cfg.zuluClock = flag(3);
  lk->cfg.gpsTimeSync = flag(4);
  lk->cfg.utcOffsetHours = (sw & 0x20) ? 10 : -5;
  const bool remote = sw & 1;
  const char* senders[] = {"W1ABC-9", "VK2XYZ", "N0CALL"};

  std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  for (int n = 0; !rest.empty(); ++n) {
    const size_t nl = rest.find('\n');
    const std::string sentence(rest.substr(0, nl));
    if (remote) {
      Remote(*lk, sentence, senders[n % 3]);
    } else {
      gps::OwnGpsLine(*lk, sentence);
    }
    const std::string rec = gps::NmeaToRecord(*lk, sentence);
    Check(rec.empty() || rec.size() == 51);
    Check(lk->core.gpsHoldIndex < 0 || lk->core.gpsHoldRecord.size() == 80);
    if (nl == std::string_view::npos) break;
    rest.remove_prefix(nl + 1);
    pc.clock.Advance((sw & 0x40) ? 1.5 : 0.5);
    Commit(*lk);
  }
  // The whole table check once an input: it costs more than most lines.
  fuzz::CheckTables(*lk);
  return 0;
}
