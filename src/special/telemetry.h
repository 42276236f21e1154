// The telemetry page.
#pragma once

namespace lork {
struct Lork;
}

namespace lork::special {

// Draws the page (`clear`: on a fresh text screen); screenName "TLM".
void TelemetryPage(Lork& lk, bool clear);

}  // namespace lork::special
