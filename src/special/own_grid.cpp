/*
 * Writes the locator or the normal entry stamp into both own records, slot 0 of LatestTable and
 * PositsTable, padded first so that the fixed columns exist.
 */
#include "special/own_grid.h"

#include "core/lork.h"
#include "core/text.h"
#include "special/grids.h"
#include "stations/state.h"

namespace lork::special {

void OwnGridStamp(Lork& lk) {
  auto& st = lk.stations;
  std::string& latest = st.LatestTable[0];
  std::string& own = st.PositsTable[0];
  latest = PadTo(latest, stations::kLatestWidth);
  own = PadTo(own, stations::kPositWidth);
  if (core::On(lk.cfg.gridSquareMode)) {
    const std::string stamp = "@" + GridLocator(lk) + "]";
    SetCols(latest, 18, stamp);
    SetCols(own, 18, stamp);
    // Beacon text from column 26 fills the position record from 45 on.
    SetCols(own, 45, PadTo(Mid(latest, 26), stations::kPositWidth - 44));
  } else {
    SetCols(latest, 18, st.stampEntered);
    SetCols(own, 18, st.stampEntered);
  }
}

}  // namespace lork::special
