// The PC the program runs on: screen, keyboard, mouse, speaker, clock,
// disk, serial ports and the presenter, wired by a back-end (window or
// headless). Subsystems reach hardware only through this.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <string_view>

#include "platform/clock.h"
#include "platform/devices.h"
#include "platform/disk.h"
#include "platform/errors.h"
#include "platform/screen.h"
#include "platform/serial.h"

namespace lork::platform {

struct Platform {
  Platform(Adapter adapter, std::filesystem::path stationDir, Clock clockIn);

  ErrorHub errors;
  Clock clock;
  Screen screen;
  Disk disk;
  PortFactory ports;
  std::unique_ptr<Keyboard> keyboard;
  std::unique_ptr<Mouse> mouse;
  std::unique_ptr<Speaker> speaker;
  std::unique_ptr<Presenter> presenter;

  // A line for the operator's terminal (standard error of the program), for
  // faults that must be seen even when nobody watches the screen; unset in
  // tests that do not listen.
  std::function<void(std::string_view)> report;

  // Set by a key script's `quit` or the run's time limit: the run ends
  // without the quit dialogue and without a backup.
  bool exitRequested = false;

  // One idle step of the main loop when nothing was done: gives the CPU
  // back on a running clock, moves a stepped one on. A fast clock still
  // sleeps kIdleSeconds of real time, or an idle run would spin.
  void Idle() {
    clock.Wait(clock.IsStepped() ? kIdleSeconds : kIdleSeconds * std::max(1.0, clock.Scale()));
  }
  static constexpr double kIdleSeconds = 0.005;
};

}  // namespace lork::platform
