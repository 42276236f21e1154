// Stand-ins for the routines that keyboard commands call in subsystems not
// built yet. Each is safe to call and does the least that keeps the screen
// name and the program's state sensible. Delete each one when its subsystem
// lands.
#include <string>

#include "core/lork.h"
#include "core/prompts.h"
#include "core/run.h"
#include "files/backup.h"
#include "files/replay.h"
#include "help/help.h"
#include "map/draw.h"
#include "map/maplist.h"
#include "map/plot.h"
#include "map/symbols.h"
#include "receive/bulletins.h"
#include "special/df.h"
#include "special/telemetry.h"
#include "special/weather.h"
#include "stations/lists.h"
#include "transmit/cycle.h"
#include "transmit/messages.h"
#include "transmit/paths.h"

namespace lork {

}  // namespace lork
