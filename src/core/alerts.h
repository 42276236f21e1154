// Numbered alert sounds, played in the background through the speaker.
#pragma once

namespace lork {
struct Lork;
}

namespace lork::core {

// Alert n = 1..14. Silent while dozing and for numbers outside 1..14; with
// the quietAlerts setting only n = 1 sounds, and only as a short click.
void AlertSound(Lork& lk, int n);

}  // namespace lork::core
