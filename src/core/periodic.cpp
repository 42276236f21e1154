// The periodic pass: timed housekeeping about every 5 seconds.
#include <cmath>
#include <random>

#include "core/alerts.h"
#include "core/lork.h"
#include "core/run.h"
#include "core/text.h"
#include "files/backup.h"
#include "stations/select.h"
#include "stations/table.h"
#include "transmit/cycle.h"

namespace lork::core {

void ChannelLoadReport(Lork& lk) {
  auto& c = lk.core;
  const double now = lk.pf.clock.Now();
  const double elapsed = now - c.channelLoadTime;
  // After a long pause the first report only restarts the count.
  if (elapsed > 0 && elapsed < 600) {
    // Each received line counts as 2 s of channel time.
    const double load = std::floor(c.packetsHeard * 200 / elapsed);
    int colour = 10;
    if (load > 60) colour = 14;
    if (load > 90) colour = 12;
    if (load > 30 && !c.dozing) {
      auto& s = lk.pf.screen;
      s.Locate(c.textRows, 56);
      s.Print(Left(" Channel Load is at" + NumText(load) + "%", 25));
      s.Box(440, c.rowsFromEnd1, 639, c.lastPixelRow, colour);
    }
  }
  c.channelLoadTime = now;
  c.packetsHeard = 0;
}

void PeriodicPass(Lork& lk) {
  auto& c = lk.core;
  auto& cfg = lk.cfg;
  auto& tx = lk.tx;
  auto& st = lk.stations;
  auto& clock = lk.pf.clock;

  // 1. The random offset keeps passes from locking to a fixed phase.
  c.nextPeriodicTime = clock.Now() + std::uniform_real_distribution<double>(0, 1)(c.rng);
  stations::MakeStamps(lk);
  c.rng.seed(static_cast<unsigned>(clock.Now() * 1000));

  // 2. NET-minimize hold.
  if (tx.netMinimizedTime != 0) transmit::NetMinimizeHold(lk);

  // 3. The GPS position counts as fresh only while TNC lines arrive.
  if (clock.Now() - c.lastTncLineTime > 9) lk.gps.gpsPosTaken = false;

  // 4. The MASTER's shared data file.
  if (std::fabs(clock.Now() - lk.files.netLastSave) > cfg.netPeriod && !cfg.netDataPath.empty()) {
    lk.files.netLastSave = clock.Now();
    c.errorContext = files::SharedDataName(cfg.netDataPath, "LORK.DAT");
    // The operator chose the directory: it may lie outside the station's.
    if (cfg.masterSlaveRole == 1) files::SaveBackup(lk, platform::Reach::kAnywhere);
  }

  // 5. NETCON step.
  if (tx.netconPointer != 0 && clock.Now() - tx.netconLastTime > tx.netconPeriod) {
    transmit::NetconStep(lk);
    tx.netconLastTime = clock.Now();
  }

  // 6. A new hour column.
  const int column = st.hourCount;
  if (column >= 0 && column < static_cast<int>(st.HeardCounts.size()) &&
      st.HeardCounts[column][0] != st.stampHour)
    stations::HourTick(lk);

  // 7. A station marked for alarm moved.
  if (st.alarmPosit >= 0) {
    AlertSound(lk, 14);
    if (!st.alarmShown) {
      st.alarmShown = true;
      st.curPosit = st.alarmPosit;
      stations::CentreOnStation(lk);
    }
  }

  // 8. Screen saver.
  if (On(cfg.screenSaver) && std::fabs(clock.Now() - c.lastKeyTime) > 300) {
    lk.pf.screen.Cls();
    lk.pf.screen.Print("ScrnSaved...");
    // The page cleared may be the kept map: Space must draw it again.
    c.mapPageStale = true;
  }

  // 9., 10.
  transmit::TransmitCycle(lk);
  transmit::StatusLine(lk);

  // 11. Query replies, objects and the terminal wait longer on HF.
  c.bandFactor = On(cfg.hfBand) ? 2 : 1;

  // 12.
  if (lk.files.logSaveRequest) {
    lk.files.logSaveRequest = false;
    files::SaveLog(lk);
  }

  // 13.
  if (std::fabs(clock.Now() - c.channelLoadTime) > 15) ChannelLoadReport(lk);

  // 14. Fade-gray turns itself on again.
  if (std::fabs(clock.Now() - tx.fadeStartTime) > 9999) cfg.fadeGray = -1;

  // 15.
  if (On(cfg.spaceMode)) transmit::SpaceModeRule(lk);

  // 16.
  if (On(tx.meteorScatterMode) && On(cfg.transmitEnabled)) transmit::MeteorScatterPass(lk);
}

}  // namespace lork::core
