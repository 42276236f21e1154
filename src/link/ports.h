// The KISS port forms: "KISS:/dev/ttyX" and "KISSTCP:host:port". Each is a
// platform::SerialPort whose host side is a TNC-2 interpreter (link/tnc2.h)
// and whose far side is a KISS TNC. The transport stays up: when it drops
// the port keeps taking writes (bounded queue, nothing lost, sent in order
// once it is back), reopens with a growing delay (1 s doubling to 30 s, on
// the program clock, never blocking) and reports the change through
// SerialPort::TakeLinkChange.
#pragma once

namespace lork::platform {
class PortFactory;
class Clock;
class ErrorHub;
}  // namespace lork::platform

namespace lork::link {

// Registers "KISS:" and "KISSTCP:", and makes "TCP:" ports reconnect too.
void RegisterLinkPorts(platform::PortFactory& factory, platform::Clock& clock,
                       platform::ErrorHub& errors);

}  // namespace lork::link
