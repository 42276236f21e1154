// Stand-ins for routines the configuration calls in subsystems that are not
// built yet. Delete each one when its subsystem lands.
#include "core/lork.h"
#include "core/prompts.h"
#include "help/title.h"
#include "transmit/modes.h"

namespace lork {

}  // namespace lork
