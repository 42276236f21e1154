// The port forms that reach a TNC over a link that stays up:
// "KISS:/dev/ttyX" and "KISSTCP:host:port" (a KISS TNC behind the TNC-2
// interpreter of link/tnc2.h), "TCP:host:port" and device paths (a plain
// byte stream). A link that fails at start or drops later keeps taking
// writes (bounded queue, nothing lost, sent in order once it is back),
// is reopened with a growing delay (1 s doubling to 30 s, on the program
// clock, never blocking), reports each change through
// SerialPort::TakeLinkChange and says why it is down through Trouble.
#pragma once

namespace lork::platform {
class PortFactory;
class Clock;
class ErrorHub;
}  // namespace lork::platform

namespace lork::link {

// Registers "KISS:", "KISSTCP:", "TCP:" and device paths ("/"). A name
// that is no host:port or device is refused through the factory.
void RegisterLinkPorts(platform::PortFactory& factory, platform::Clock& clock,
                       platform::ErrorHub& errors);

}  // namespace lork::link
