#include "app/port_forms.h"

#include <memory>

#include "core/lork.h"
#include "link/file_port.h"
#include "link/ports.h"
#include "link/sim.h"

namespace lork::app {

void RegisterPortForms(Lork& lk) {
  platform::Platform& pf = lk.pf;
  link::RegisterLinkPorts(pf.ports, pf.clock, pf.errors);
  link::RegisterFilePort(pf.ports, pf.disk, pf.clock);
  pf.ports.Register("SIM:", [&lk](std::string_view rest, const platform::PortSettings&)
                                -> std::unique_ptr<platform::SerialPort> {
    auto options = link::SimPortOptions(rest, lk.cfg.mapCentreLat, lk.cfg.mapCentreLon);
    if (!options) {
      lk.pf.errors.Raise(platform::kErrBadFileName);
      return nullptr;
    }
    return std::make_unique<link::SimPort>(lk.pf.clock, *options);
  });
}

}  // namespace lork::app
