// Stand-ins for routines the configuration calls in subsystems that are not
// built yet. Delete each one when its subsystem lands.
#include "core/lork.h"
#include "core/prompts.h"
#include "help/title.h"
#include "special/own_grid.h"
#include "transmit/modes.h"

namespace lork {

namespace special {
// Stand-in until grid squares are built: the records keep their stamps.
void OwnGridStamp(Lork&) {}
}  // namespace special

}  // namespace lork
