// Digipeater paths and the UNPROTO command.
//
// digiPath (a setting) is the configured path, tncPath the one last written
// to the TNC, chosenPath the one for the next packet. The TNC is
// re-addressed only when the chosen path differs from the one in force, and
// never within 5 s of the last transmission.
#pragma once

#include <string>

namespace lork {
struct Lork;
}

namespace lork::transmit {

// Mode 1: the configured path, or the alternate one for its share of
// packets; mode 0: chosenPath as it stands. Re-addresses the TNC when needed.
void PathSelect(Lork& lk, int mode);
// The named path whose two letters begin `name` becomes the chosen path and
// is applied; false (nothing changed) when there is none.
bool NamedPathLookup(Lork& lk, const std::string& name);
// The path of table entry i (1..12): from its third character, trailing
// spaces removed; "" for a free entry.
std::string NamedPathText(Lork& lk, int i);
// U and OPERATIONS "UnprotoVIA": the path command.
void DigiPathCommand(Lork& lk);
// Asks the TNC its UNPROTO setting and takes the path from the answer into
// digiPath ("" when the answer has none); false when the TNC said nothing
// (digiPath kept).
bool ReadTncPath(Lork& lk);
// OPERATIONS "Digipath": choose a path from the path list.
void NamedPathsMenu(Lork& lk);
// Before every mode-2 packet: the sending notice and the ECHO/GATE warnings.
void SendingNotice(Lork& lk);
// Drops what the TNC has sent but the monitored packets, which reception
// still gets.
void FlushTncInput(Lork& lk);

}  // namespace lork::transmit
