#include "app/port_forms.h"

#include <memory>

#include "core/lork.h"
#include "core/prompts.h"
#include "link/file_port.h"
#include "link/gps_ports.h"
#include "link/ports.h"
#include "link/sim.h"

namespace lork::app {

void RegisterPortForms(Lork& lk) {
  platform::Platform& pf = lk.pf;
  link::RegisterLinkPorts(pf.ports, pf.clock, pf.errors);
  link::RegisterFilePort(pf.ports, pf.disk, pf.clock);
  link::RegisterGpsPorts(pf.ports, pf.clock, pf.errors,
                         [&lk](const std::string& device) { core::TopNotice(lk, "NMEA out on " + device, 14); });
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
