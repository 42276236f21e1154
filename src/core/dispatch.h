// The command dispatcher and the quit command.
#pragma once

#include <string>

namespace lork {
struct Lork;
}

namespace lork::core {

// Runs one command per call, from the main loop: lk.core.currentKey (one
// character, or NUL + scan code, as the mouse set it), else one key from the
// keyboard; a queued pendingKey replaces either. Letters act like capitals.
// After the command, the common tail refreshes the warnings.
//
// Choices of this dispatcher: while a command is queued the keyboard is not
// read, so a typed key waits for the next pass instead of being dropped;
// zooming keeps viewRange within 0.03125..8192; G goes to the tracked
// station on the map from any screen; End does nothing until a home view
// was noted (RecordHomeView).
void DispatchCommand(Lork& lk);
// The quit command's "Q" path without its question: saves the backup,
// restores the TNC and sets endProgram.
void QuitProgram(Lork& lk);

// The pieces of a dispatch, for the menus that act as keys do.
// Extended keys (NUL + scan code) that the paging rule consumes: PgUp, PgDn,
// Ctrl-PgUp, Ctrl-PgDn, Home. True when `key` was one of them.
bool PagingRule(Lork& lk, const std::string& key);
// The warnings refreshed after every command.
void CommonTail(Lork& lk);
// Q: the restore-file check, then the quit.
void QuitCommand(Lork& lk);

}  // namespace lork::core
