// The simulated channel as a capture: the monitor lines a TNC would print
// for it, written as fast as they are made, for FILE: replays and the
// ingest benchmarks.
#pragma once

#include <string>

#include "link/sim_scenario.h"

namespace lork::link {

// `lines` monitor lines (CR LF ended) of the scenario, a second of channel
// time after another; prompts glued to a monitor line stay, the TNC's own
// reports ("*** CONNECTED") are left out, since a TNC prints them only to
// a program that talks to it.
std::string SimCapture(const SimOptions& options, long lines);

}  // namespace lork::link
