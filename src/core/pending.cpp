// Stand-ins for routines of subsystems that are not built yet. Each keeps the
// program safe to run (ports drained, keys consumed) and does nothing more.
// Delete each one when its subsystem lands; this file is the only place of
// stand-ins in the core's reach.
#include <string>

#include "core/dispatch.h"
#include "core/lork.h"
#include "files/backup.h"
#include "files/open_files.h"
#include "map/draw.h"
#include "map/maplist.h"
#include "map/plot.h"
#include "receive/acars.h"
#include "stations/lists.h"
#include "stations/select.h"
#include "transmit/cycle.h"

namespace lork {

namespace receive {
// Stand-in: the ACARS handler has no design yet; frames are dropped.
void AcarsMessage(Lork&, const std::string&) {}
}  // namespace receive

}  // namespace lork
