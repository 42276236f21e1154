#include "link/sim_capture.h"

#include "link/ax25.h"

namespace lork::link {

std::string SimCapture(const SimOptions& options, long lines) {
  SimScenario sim(options, 0);
  sim.SetOperator("N0CALL");
  std::string out;
  long n = 0;
  // A scenario with nothing on the air would never fill the capture.
  for (double t = 1; n < lines && t < 1e7; t += 1) {
    for (const auto& e : sim.Advance(t)) {
      if (n >= lines) break;
      if (e.isFrame) {
        out += e.text;
        out += MonitorLine(e.frame);
      } else if (e.monitored) {
        out += e.text;
        out += "\r\n";
      } else {
        continue;
      }
      ++n;
    }
  }
  return out;
}

}  // namespace lork::link
