// The "FILE:" port form: monitor lines played back from a capture file, as
// if a TNC were printing them.
//
//   FILE:path      every line as fast as the receive loop takes it
//   FILE:path:R    R lines per second of program time
//
// The path is a host path; a relative one is taken inside the station
// directory. Line ends (LF, CR LF or CR) reach the program as the CR a TNC
// ends its lines with; a last line without an end gets one. The file is
// read in chunks, so a capture of any size takes bounded memory. What the
// program writes to the port is discarded. A missing or unreadable file is
// error 53 and no port.
#pragma once

namespace lork::platform {
class PortFactory;
class Disk;
class Clock;
}  // namespace lork::platform

namespace lork::link {

void RegisterFilePort(platform::PortFactory& factory, platform::Disk& disk, platform::Clock& clock);

}  // namespace lork::link
