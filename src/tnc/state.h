// Ports, TNC initialisation, the line reader, terminal mode.
#pragma once

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "platform/serial.h"
#include "tnc/line_buffer.h"

namespace lork {
struct Lork;
}

namespace lork::tnc {

// Longest unfinished line the TNC reader keeps (the TNC port's block
// length): the rest of a longer one is dropped up to its CR, so a stream
// without line ends cannot grow the buffer.
inline constexpr size_t kMaxTncLine = 2048;
// The same for a frame of the second port (its block length).
inline constexpr size_t kMaxPort2Frame = 1024;
// Monitored packets a dialogue may set aside for the receive loop; a flood
// beyond this during one dialogue is dropped rather than held without end.
inline constexpr size_t kMaxHeldLines = 4096;
// Entries of the ring that VIEW lists.
inline constexpr int kRingEntries = 13;

struct TncState {
  std::array<std::string, 15> TncLineRing;  // entries 0..12 used as a ring
  int ringIndex = 0;                         // the ring entry written next
  std::unique_ptr<platform::SerialPort> tncPort, port2;
  // tncPortUsed and portDevice are settings (Lork::cfg).

  // Bytes of the TNC port that do not form a line yet, shared by every
  // reader of the port; bytes of the second port that do not form a frame.
  LineBuffer tncBuffer{'\r', kMaxTncLine, true};
  LineBuffer port2Buffer{'\x03', kMaxPort2Frame};
  // Monitored packets read by a TNC dialogue or flush, oldest first: the
  // receive loop handles them before anything still in tncBuffer.
  std::deque<std::string> heldLines;
  size_t heldDropped = 0;

  // The UNPROTO command prefix of the current mode ("UN LORK", "UN QTH"...),
  // without the path.
  std::string unprotoCommand = "UN LORK";
  // When the last device refresh was due (the first comes 5 s after the
  // ports are opened).
  double deviceRefreshTime = 0;
  // A held GPS update that a newer one pushed out, left by the NMEA decoder
  // for the receive loop to store first (-1 none).
  int displacedGpsIndex = -1;
  std::string displacedGpsRecord;
  // Where the receive loop hands each line; empty means the receive
  // dispatcher. Tests put a scripted decoder here.
  std::function<void(Lork&, std::string& line, std::string& outRecord)> lineHandler;
  // Why the TNC port and the second port are down ("" while up), as last
  // shown: the flags bar keeps showing an outage until it is over.
  std::string tncTrouble, port2Trouble;
  // Program time (of day) until which a port notice holds the status line.
  double portNoticeUntil = -1;
};

}  // namespace lork::tnc
