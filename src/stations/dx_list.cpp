// The page keys on the DX message screen.
#include "core/lork.h"
#include "stations/lists.h"

namespace lork::stations {

// In DX cluster mode the spots, announcements and weather are the ALL
// list's lines: the DX screen pages through them and keeps its own
// headings and name, as the ALL list does.
void ScrollDxList(Lork& lk, int lines) {
  lk.stations.allFirst += lines;
  ShowAllList(lk, false);
}

}  // namespace lork::stations
