// A TNC-2 command interpreter without a radio of its own: the "host side"
// of every emulated TNC (the KISS ports and the SIM: simulator).
//
// It is transport-free. The owner moves bytes and frames:
//   program -> FromHost(bytes)        what the program wrote to the port
//   program <- TakeToHost()           what the program reads from the port
//   air     -> Heard(frame)           a frame heard on the channel
//   air     <- TakeFrames()           UI frames to transmit, oldest first
//   modem   <- TakeKissParams()       TXDELAY/PERSIST/SLOTTIME changes
// Timers (BEACON EVERY/AFTER) run on the program clock given at
// construction: Poll() fires what is due; FromHost, TakeToHost and
// ToHostSize call it too, so an owner that reads the port regularly needs
// no extra call. With a stepped virtual clock nothing depends on real time.
//
// Using it from a port (e.g. the simulator):
//   Tnc2 tnc(clock);                  // powered up: banner + "cmd:" queued
//   BytesWaiting(): tnc.ToHostSize()   Read(n): tnc.TakeToHost(n)
//   Write(b):       tnc.FromHost(b); then for (auto& f : tnc.TakeFrames())
//                   hand f to the channel (or digipeat it back)
//   a station heard: tnc.Heard(frame) or tnc.HeardLine("SRC>DEST,D*:info");
//                   it reaches the host as a monitor line only while
//                   MONITOR is ON (the default), formatted as AUTOLF,
//                   HEADERLN and MRPT say
//   TNC chatter the host should see verbatim ("*** CONNECTED to X"):
//                   tnc.EmitToHost("...\r")
//   MyCall(), UnprotoDest(), UnprotoPath(), Converse(), Monitor() tell
//   what the program has set.
//
// Behaviour (as a TNC-2 in its default state):
// - Command mode prompts "cmd:" with no line end. ECHO ON echoes typed
//   characters (CR as CR LF with AUTOLF). Ctrl-C in converse mode gives
//   CR LF "cmd:"; in command mode it drops the partial line and prints
//   nothing. BS/DEL delete the last character (echo BS SP BS, or "\" with
//   BKONDEL OFF).
// - "NAME" alone prints "NAME<pad to 8> value"; "NAME value" sets it and
//   prints "NAME<pad to 8> was OLD" (the first assignment of a parameter
//   the interpreter does not know prints "was" with an empty old value).
//   Immediate commands print no "was": K and CONVERSE (into converse
//   mode, no prompt), CONNECT, DISCONNE, RESTART (banner), RESET
//   (defaults, banner), DISPLAY (all parameters).
// - Names are case-insensitive and may be abbreviated as on a TNC-2
//   (U, B, BT, K, C, D, M, MY, MYA, E, TXD, PACL, ...). A command word that
//   is not a known name but looks like one (2-8 letters, then a value) is
//   stored and answered like a parameter, so init files written for other
//   TNCs do no harm. Errors: "?EH" (unknown command), "?bad parameter"
//   (value out of range or malformed), "?too long" (over 255 characters,
//   or BTEXT/CTEXT over 120).
// - Converse mode: each CR-ended line becomes one UI frame from MYCALL to
//   the UNPROTO destination and path (with CR ON the CR is part of the
//   information; default OFF). A line longer than PACLEN is sent in
//   PACLEN pieces as it is typed. Empty lines send nothing.
// - BEACON EVERY n sends BTEXT every n x 10 s; AFTER n once n x 10 s after
//   the last channel activity. DIGIPEAT ON (default) repeats heard frames
//   whose next unrepeated digipeater is MYCALL or MYALIAS.
// - Output to the host is bounded (kMaxToHost): when the program stops
//   reading, further monitor lines are dropped (counted), never queued
//   without limit; the same holds for frames to transmit (kMaxFrames).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "link/ax25.h"

namespace lork::platform {
class Clock;
}

namespace lork::link {

struct KissParam {
  uint8_t command = 0;  // kKissTxDelay, kKissPersist or kKissSlotTime
  uint8_t value = 0;
  friend bool operator==(const KissParam&, const KissParam&) = default;
};

class Tnc2 {
 public:
  static constexpr size_t kMaxLine = 255;
  static constexpr size_t kMaxToHost = 256 * 1024;
  static constexpr size_t kMaxFrames = 256;
  static constexpr const char* kDefaultBanner = "LORK TNC-2 interpreter 1.0\r\n";

  explicit Tnc2(const platform::Clock& clock, std::string banner = kDefaultBanner);

  // Host side.
  void FromHost(std::string_view bytes);
  std::string TakeToHost(size_t max = SIZE_MAX);
  size_t ToHostSize();
  void EmitToHost(std::string_view bytes);

  // Air side.
  void Heard(const UiFrame& frame);
  // Parses the text form first; false (nothing heard) when it is not one.
  bool HeardLine(std::string_view monitorLine);
  std::vector<UiFrame> TakeFrames();
  std::vector<KissParam> TakeKissParams();
  // Every KISS parameter the program has set so far (for a modem that
  // reconnects and must be told again).
  std::vector<KissParam> KissParamsSet() const;

  // Timers.
  void Poll();

  // Power cycle: defaults, banner, "cmd:".
  void PowerUp();

  bool Converse() const { return converse_; }
  bool Monitor() const;
  std::string MyCall() const;               // "N0CALL", "N0CALL-7"
  std::string UnprotoDest() const;          // "CQ"
  std::vector<std::string> UnprotoPath() const;  // {"RELAY", "WIDE"}
  // A parameter's value as its query prints it ("" for unknown names;
  // full names only).
  std::string Value(std::string_view fullName) const;

  struct Counts {
    size_t monitorDropped = 0;  // host not reading
    size_t framesDropped = 0;   // channel not taking frames
    size_t framesSent = 0;
    size_t framesHeard = 0;
  };
  const Counts& counts() const { return counts_; }

 private:
  void Defaults();
  void Out(std::string_view bytes);
  void Eol();
  void Prompt();
  void HostByte(char c);
  void CommandLine(const std::string& line);
  void ConverseChar(char c);
  void SendInfo(std::string info);
  void Queue(UiFrame f);
  bool SetParam(const std::string& name, const std::string& value, std::string& reply);
  void Display();
  double Now() const;
  bool Flag(const char* name) const;
  int Number(const char* name) const;
  void RescheduleBeacon();
  void Refresh();

  const platform::Clock& clock_;
  std::string banner_;
  std::map<std::string, std::string> values_;  // full name -> value text
  std::vector<std::string> extraOrder_;        // generic names, as first set
  std::string line_;
  bool lineTooLong_ = false;
  bool converse_ = false;
  std::string toHost_;
  size_t toHostHead_ = 0;
  std::vector<UiFrame> frames_;
  std::vector<KissParam> kissChanged_;
  std::map<uint8_t, uint8_t> kissSet_;
  double beaconDue_ = -1;     // program epoch; <0 none
  double lastActivity_ = 0;
  bool afterArmed_ = false;   // BEACON AFTER: activity since the last one
  Counts counts_;
  struct Hot {
    bool echo = true, autoLf = true, bkondel = true, cr = false, beaconEvery = true;
    size_t paclen = 128;
    double beaconPeriod = 0;
  } hot_;
};

}  // namespace lork::link
