// The command dispatcher and the quit command.
#pragma once

namespace lork {
struct Lork;
}

namespace lork::core {

// Runs the command in lk.core.currentKey (one character, or NUL + scan
// code; empty: no command). The main loop has already taken it from the
// mouse, the keyboard or pendingKey.
void DispatchCommand(Lork& lk);
// The quit command's "Q" path without its question: saves the backup,
// restores the TNC and sets endProgram.
void QuitProgram(Lork& lk);

}  // namespace lork::core
