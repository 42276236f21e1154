#include "platform/platform.h"

#include <algorithm>
#include <cmath>

namespace lork::platform {

Platform::Platform(Adapter adapter, std::filesystem::path stationDir, Clock clockIn)
    : clock(clockIn), screen(adapter, errors), disk(std::move(stationDir), errors), ports(disk, errors) {}

void Platform::Wait(double seconds) {
  Present();
  if (!std::isfinite(seconds) || seconds <= 0) return;
  if (clock.IsStepped()) {
    clock.Advance(seconds);
    return;
  }
  // In slices of real time, each ending with the page shown, so the
  // window never looks hung, however long the pause.
  const double slice = kPresentSeconds * (clock.IsVirtual() ? clock.Scale() : 1);
  double start = clock.Epoch();
  for (;;) {
    if (exitRequested || (presenter && presenter->CloseRequested())) return;
    const double now = clock.Epoch();
    if (now < start) start = now;  // the time was set back: count from now
    const double left = start + seconds - now;
    if (left <= 0) return;
    clock.Wait(std::min(left, slice));
    Present();
  }
}

}  // namespace lork::platform
