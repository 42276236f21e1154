// The second port's GPS forms:
//   GPSD:host:port  the own GPS through gpsd (default GPSD: = 127.0.0.1:2947):
//                   asks for gpsd's raw NMEA watch and passes on the NMEA
//                   lines only; a gpsd that is not running or goes away is
//                   retried like the TNC links (1 s doubling to 30 s) and
//                   each change is reported through TakeLinkChange.
//   PTY:            a pseudo-terminal that LORK creates for its NMEA output;
//                   gpsd or a moving-map program opens the device named on
//                   standard error and on the status line. Input is ignored;
//                   when nobody reads, stale sentences are dropped rather
//                   than holding the program.
#pragma once

#include <functional>
#include <string>

namespace lork::platform {
class PortFactory;
class Clock;
class ErrorHub;
}  // namespace lork::platform

namespace lork::link {

// `announce` is told the PTY's device name once it is open.
void RegisterGpsPorts(platform::PortFactory& factory, platform::Clock& clock, platform::ErrorHub& errors,
                      std::function<void(const std::string&)> announce);

}  // namespace lork::link
