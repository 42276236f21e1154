/*
 * Maps an alert number to a fixed series of tones for the speaker, after dozing, a missing speaker
 * and the quiet setting have had their say.
 */
#include "core/alerts.h"

#include <initializer_list>
#include <utility>

#include "core/lork.h"

namespace lork::core {

namespace {

using Tone = std::pair<double, double>;  // Hz, ticks of 18.2 per second

// The 0.1 s gap between the beeps of the alarm sound.
constexpr double kGapTicks = 1.82;

// The whole series is repeated, so alert 10 sounds 800, 1600 five times over, ten tones in all.
void Play(platform::Speaker& sp, std::initializer_list<Tone> tones, int times = 1) {
  for (int i = 0; i < times; ++i)
    for (const auto& [hz, ticks] : tones) sp.Tone(hz, ticks);
}

}  // namespace

void AlertSound(Lork& lk, int n) {
  if (lk.core.dozing || !lk.pf.speaker) return;
  auto& sp = *lk.pf.speaker;
  // Returns for every n, so no number reaches the switch in quiet mode.
  if (On(lk.cfg.quietAlerts)) {
    if (n == 1) sp.Tone(700, 0.3);
    return;
  }
  switch (n) {
    case 1:
    case 2: Play(sp, {{700, 1}}); break;
    case 3: Play(sp, {{800, 3}, {400, 3}}); break;
    case 4: Play(sp, {{800, 1}, {600, 1}}); break;
    case 5: Play(sp, {{1000, 0.8}, {2500, 0.8}, {1500, 0.8}, {3000, 1}}); break;
    case 6: Play(sp, {{1000, 0.8}, {1500, 0.8}}); break;
    case 7: Play(sp, {{1000, 1}, {1500, 1}, {2250, 1}}); break;
    case 8: Play(sp, {{200, 3}, {700, 3}, {1500, 3}}); break;
    case 9: Play(sp, {{200, 3}, {700, 3}, {1500, 3}}, 3); break;
    case 10: Play(sp, {{800, 3}, {1600, 3}}, 5); break;
    case 11: Play(sp, {{1200, 4}, {2200, 5}, {700, 4}}); break;
    case 12: Play(sp, {{800, 2}, {1900, 2}, {500, 2}}); break;
    case 13: Play(sp, {{3000, 1}}); break;
    // The 0 Hz entry is the pause: each round lasts 1 + 1.82 ticks, about 0.15 s, and eight rounds
    // about 1.2 s.
    case 14: Play(sp, {{2000, 1}, {0, kGapTicks}}, 8); break;
    default: break;  // no such alert: silent
  }
}

}  // namespace lork::core
