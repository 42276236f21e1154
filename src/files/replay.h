// Track replay.
#pragma once

namespace lork {
struct Lork;
}

namespace lork::files {

// FILE "Replay": choose a saved track file and replay it.
void ReplayFile(Lork& lk);
// OPERATIONS "ReplayTrks": replay the track history in memory.
void ReplayMemory(Lork& lk);

}  // namespace lork::files
