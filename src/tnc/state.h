// Ports, TNC initialisation, the line reader, terminal mode.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "platform/serial.h"

namespace lork::tnc {

struct TncState {
  std::array<std::string, 15> TncLineRing;  // entries 0..12 used as a ring
  int ringIndex = 0;                         // the ring entry written next
  std::unique_ptr<platform::SerialPort> tncPort, port2;
  // tncPortUsed and portDevice are settings (Lork::cfg).
};

}  // namespace lork::tnc
