// Stand-ins for the routines reception hands lines to in subsystems that
// are not built yet (declared in receive/routes.h). Delete each one when
// its subsystem lands.
#include <string>

#include "core/lork.h"
#include "receive/routes.h"

namespace lork {}  // namespace lork
