// VIEW mode: the raw lines as they arrive.
#pragma once

namespace lork {
struct Lork;
}

namespace lork::receive {

// Switches the screen to VIEW; with `listing` also lists the VIEW ring,
// oldest first.
void ViewMode(Lork& lk, bool listing);

}  // namespace lork::receive
