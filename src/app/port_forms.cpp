#include "app/port_forms.h"

#include <memory>

#include "core/lork.h"
#include "core/prompts.h"
#include "core/text.h"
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
    // Opened while the TNC's port is already there (or unused): the second
    // port, which the simulator plays as the own GPS.
    const bool secondIsSim = UCase(Left(lk.cfg.otherPortName, 4)) == "SIM:";
    if (secondIsSim && !lk.tnc.port2 && (lk.tnc.tncPort || !core::On(lk.cfg.tncPortUsed)))
      return std::make_unique<link::SimGpsPort>(lk.pf.clock, lk.cfg.mapCentreLat, lk.cfg.mapCentreLon);
    auto options = link::SimPortOptions(rest, lk.cfg.mapCentreLat, lk.cfg.mapCentreLon);
    if (!options) {
      lk.pf.ports.Refuse(platform::kErrBadFileName,
                         "bad options (use seed=N, rate=R up to 1200, stations=1 to 200, lat=X, lon=Y)");
      return nullptr;
    }
    auto sim = std::make_unique<link::SimPort>(lk.pf.clock, *options);
    if (core::On(lk.cfg.singlePortGps) && !core::On(lk.cfg.hspMode)) sim->DriveOwnGps();
    return sim;
  });
  // Neither reaches the air: a run on them may keep its stepped clock.
  pf.ports.MarkLocal("SIM:");
  pf.ports.MarkLocal("FILE:");
}

}  // namespace lork::app
