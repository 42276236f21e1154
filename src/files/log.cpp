// The packet log: the ALL list as it stands, written to a new file. The
// list is not emptied, so successive logs overlap.
#include <string>

#include "core/alerts.h"
#include "core/lork.h"
#include "core/text.h"
#include "files/backup.h"
#include "map/maplist.h"
#include "stations/state.h"

namespace lork::files {

std::string LogFileName(Lork& lk) {
  return (core::On(lk.cfg.dxClusterMode) ? "DX" : "BL") + lk.stations.stampDDHHMM + ".LOG";
}

void SaveLog(Lork& lk) {
  auto& c = lk.core;
  auto& s = lk.stations;
  if (s.allCount < 1) return;
  const int count = std::min(s.allCount, stations::kMaxAll);
  c.errorContext = LogFileName(lk);
  if (core::On(lk.cfg.logEnabled) || lk.files.specialSave) {
    auto& scr = lk.pf.screen;
    scr.Locate(c.textRows - 2, 50);
    scr.Print(" Saving " + c.errorContext);
    map::InDirectory(lk, "LOGS");
    std::string out;
    for (int i = 1; i <= count; ++i) out += RTrim(s.AllTable[i]) + "\r\n";
    if (!lk.pf.disk.WriteAll(c.errorContext, out)) return;
    lk.files.logMarker = s.AllTable[count - 1];
  }
  core::AlertSound(lk, 2);
}

}  // namespace lork::files
