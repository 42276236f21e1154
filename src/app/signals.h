// SIGTERM, SIGHUP and SIGINT end the run the way the quit command's "Q"
// does: the handler only sets a flag, which the main loop polls
// (core::RunEnding); the backup is then saved and the TNC handed back
// without a question.
#pragma once

namespace lork {
struct Lork;
}

namespace lork::app {

// Installs the handlers and points lk.core.endSignal at their flag.
void InstallEndSignals(Lork& lk);
// The signal that set the flag, 0 while none has.
int EndSignalNumber();

}  // namespace lork::app
