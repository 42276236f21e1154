// The track history file: every accepted position change since the last
// save, for later replay.
#include <algorithm>
#include <string>

#include "core/alerts.h"
#include "core/lork.h"
#include "core/text.h"
#include "files/backup.h"
#include "map/maplist.h"
#include "stations/state.h"

namespace lork::files {

void SaveTrackHistory(Lork& lk) {
  auto& c = lk.core;
  auto& s = lk.stations;
  c.errorContext = "TK" + s.stampDDHHMM + ".HST";
  if (s.trackCount < 1) return;
  s.trackCount = std::min(s.trackCount, static_cast<int>(s.TrackHistory.size()) - 1);
  if (core::On(lk.cfg.logEnabled) || lk.files.specialSave) {
    auto& scr = lk.pf.screen;
    scr.Locate(c.textRows - 2, 25);
    scr.Print(" Saving " + c.errorContext);
    map::InDirectory(lk, "HSTS");
    std::string out;
    for (int i = 1; i <= s.trackCount; ++i) out += RTrim(s.TrackHistory[i]) + "\r\n";
    // A missing folder keeps the records for the next try.
    if (!lk.pf.disk.WriteAll(c.errorContext, out)) return;
  }
  s.trackCount = 0;
  core::AlertSound(lk, 2);
}

}  // namespace lork::files
