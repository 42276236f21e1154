// The generator's command line, apart from main() so that tests can run it.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace lork::mapgen {

// Runs one command ("map" or "list"); messages go to err. Returns the exit
// status: 0 done, 1 failed, 2 bad usage.
int RunCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// "38.9N", "76.5W", "-76.5": degrees, north and east positive.
bool ParseDegrees(const std::string& text, char posLetter, char negLetter, double& v);

}  // namespace lork::mapgen
