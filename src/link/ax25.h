// AX.25 UI frames: the binary form a KISS TNC carries, and the text form a
// text-mode TNC prints for a heard frame ("monitor line") and takes apart.
//
// Only unnumbered-information frames with PID F0 (no layer 3) are decoded;
// anything else heard on the channel is dropped by the caller and counted.
// Frames carry no FCS here: KISS leaves the checksum to the modem.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lork::link {

inline constexpr int kMaxDigis = 8;
inline constexpr uint8_t kControlUi = 0x03;
inline constexpr uint8_t kPidNoLayer3 = 0xF0;

struct Ax25Address {
  std::string call;  // 1-6 upper-case letters or digits, no padding
  int ssid = 0;      // 0..15
  bool h = false;    // digipeaters: "has been repeated"; ignored elsewhere
  friend bool operator==(const Ax25Address&, const Ax25Address&) = default;
};

struct UiFrame {
  Ax25Address dest, src;
  std::vector<Ax25Address> digis;  // 0..kMaxDigis, in the order used
  std::string info;
  friend bool operator==(const UiFrame&, const UiFrame&) = default;
};

enum class DecodeError {
  kNone,
  kTooShort,     // not even two addresses, control and PID
  kNoEnd,        // no extension bit within 10 addresses
  kTooManyDigis,
  kBadAddress,   // a character that no callsign holds
  kNotUi,        // valid AX.25, but not a UI frame with PID F0
};

// "N0CALL", "N0CALL-7" (SSID 0 is written without "-0").
std::string AddressText(const Ax25Address& a);
// Reads "CALL" or "CALL-SSID" (any case, no trailing "*"): 1-6 letters or
// digits, SSID 0..15. Anything else gives nullopt.
std::optional<Ax25Address> ParseAddress(std::string_view text);

// Frame bytes: addresses shifted, C bit on the destination (a command
// frame), H bits as set, extension bit on the last address, control 03,
// PID F0, information. The frame must hold valid addresses and at most
// kMaxDigis digipeaters (callers build frames through ParseAddress).
std::string EncodeUi(const UiFrame& f);
// The frame in `bytes`; nullopt (and the reason in `why`) for anything else.
std::optional<UiFrame> DecodeUi(std::string_view bytes, DecodeError* why = nullptr);

// How a text-mode TNC prints a heard frame.
struct MonitorStyle {
  bool autoLf = true;     // LF after every CR
  bool headerLn = false;  // header on its own line
  bool mrpt = true;       // show the digipeaters
};
// "SRC>DEST,DIGI1,DIGI2*" with "*" after the last repeated digipeater only.
std::string MonitorHeader(const UiFrame& f, bool showDigis = true);
// Header, ":", information, CR (and LF). A line break inside the
// information is printed as a blank so one frame is always one line, and
// trailing CR/LF of the information are dropped (the TNC ends the line).
std::string MonitorLine(const UiFrame& f, const MonitorStyle& style = {});
// The reverse: "SRC>DEST,DIGI1,DIGI2*:info" (a trailing CR/LF is not part
// of the information). H is set on every digipeater up to the starred one.
// nullopt when the header is not of that form.
std::optional<UiFrame> ParseMonitorLine(std::string_view line);

}  // namespace lork::link
