// One Lork kept for a whole fuzzing run and put back as built before each
// input: copying the states over costs far less than building a Lork (whose
// tables come fresh from the allocator every time).
#pragma once

#include <memory>

#include "core/lork.h"

namespace lork::fuzz {

inline Lork& FreshLork(platform::Platform& pc) {
  static const std::unique_ptr<Lork> lk = std::make_unique<Lork>(pc);
  static const std::unique_ptr<Lork> built = std::make_unique<Lork>(pc);
  lk->cfg = built->cfg;
  lk->core = built->core;
  lk->stations = built->stations;
  lk->rx = built->rx;
  lk->tx = built->tx;
  lk->tnc = tnc::TncState{};  // holds the ports: not copyable
  lk->gps = built->gps;
  lk->map = built->map;
  lk->files = built->files;
  lk->special = built->special;
  return *lk;
}

}  // namespace lork::fuzz
