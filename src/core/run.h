// The spine of the program: start-up, the main loop, the periodic pass and
// the mouse service.
//
// The run ends when endProgram is set (the quit command, a fatal start-up
// condition, "Q" at the red panel), when the platform asks to exit (a key
// script's quit), when RunOptions::exitAfter program seconds have passed,
// or when the window is closed (then as the quit command's "Q" would).
#pragma once

#include <string>

namespace lork {
struct Lork;
}

namespace lork::core {

struct RunOptions {
  // The DOS-style switch text of the command line: "/B", "/GPS" or "".
  std::string commandTail;
  // Program seconds after which the run ends (no quit dialogue, no
  // backup); 0 = no limit.
  double exitAfter = 0;
};

// StartUp, then main-loop passes until the run ends. Gives the exit code:
// 0, or 1 for a fatal start-up condition (lk.core.exitCode).
int Run(Lork& lk, const RunOptions& opt);

// Start-up in its fixed order: tables, display probe, mouse, defaults and
// command line, configuration, map list, backup, first screen, ports.
void StartUp(Lork& lk, const RunOptions& opt);
// Its first steps alone: tables, display probe and geometry (the error trap
// installed), mouse reset, perspective constants, cursor sprite.
void StartDisplay(Lork& lk);
// The command-line rule: "/B" (either case) at the end reloads the backup;
// otherwise the three characters after the first "/", upper-cased, become
// the configuration extension.
void ReadCommandLine(Lork& lk, const std::string& commandTail);
// Pixel rows of the status and prompt lines from textRows and charHeight.
void SetRowBoundaries(Lork& lk);

// One pass of the main loop. A failure that needs the red panel (or a C++
// exception) abandons the pass and shows the panel before returning.
void MainLoopPass(Lork& lk);
// True when the run must end now; also counts the run's elapsed program
// time. Loops that wait for the operator poll it.
bool RunEnding(Lork& lk);
// A line on standard error ("lork: " + text): why an end could not do all
// it should (no backup written, the TNC not handed back).
void EndNote(const std::string& text);

// The timed housekeeping pass, about every 5 s.
void PeriodicPass(Lork& lk);
// The channel-load report of the periodic pass.
void ChannelLoadReport(Lork& lk);

// One poll of the mouse: cursor, zoom menu, synthetic command keys in
// lk.core.currentKey.
void MouseService(Lork& lk, int buttons, int x, int y);

}  // namespace lork::core
