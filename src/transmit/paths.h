// Digipeater paths and the UNPROTO command.
#pragma once

namespace lork {
struct Lork;
}

namespace lork::transmit {

// U and OPERATIONS "UnprotoVIA": the path command.
void DigiPathCommand(Lork& lk);
// OPERATIONS "Digipath": choose a path from the path list.
void NamedPathsMenu(Lork& lk);

}  // namespace lork::transmit
