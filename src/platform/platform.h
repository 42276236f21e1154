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

  // Shows the page drawn so far and serves the window (cheap when nothing
  // changed).
  void Present() {
    if (presenter) presenter->Present(screen);
  }
  // A pause of the program: lets `seconds` of program time go by while the
  // page drawn so far stays shown and the window answers its own events
  // (expose, close). A close asked for meanwhile, or the end of the run,
  // cuts it short; the caller then sees the run end.
  void Wait(double seconds);
  // One idle step of a loop that found nothing to do: shows the page, then
  // gives the CPU back on a running clock or moves a stepped one on. A fast
  // clock still sleeps kIdleSeconds of real time, or an idle run would spin.
  void Idle() {
    Present();
    clock.Wait(clock.IsStepped() ? kIdleSeconds : kIdleSeconds * std::max(1.0, clock.Scale()));
  }
  static constexpr double kIdleSeconds = 0.005;
  // The longest stretch of real time a pause goes without showing the page.
  static constexpr double kPresentSeconds = 0.02;
};

}  // namespace lork::platform
