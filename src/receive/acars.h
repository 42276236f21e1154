// Aircraft messages from an ACARS receiver on the second port.
//
// A frame is SOH, the mode character, the aircraft registration (seven
// characters, padded with leading dots), the technical acknowledgement,
// the two-character label, the block identifier, then STX and the text up
// to ETX or ETB. A downlink (block identifier a digit) starts its text with
// a four-character message number and the six-character flight.
//
// Each aircraft is an entry of the LATEST list under its registration: its
// latest text there and in the ALL list, and its frame header in the path
// list, which the DIGIPEATERS screen shows ("ACARS packet headers").
#pragma once

#include <optional>
#include <string>

namespace lork {
struct Lork;
}

namespace lork::receive {

struct AcarsFrame {
  char mode = ' ';
  std::string registration;  // without its padding dots; may be empty
  std::string label, block;  // two characters, one
  std::string msgNo, flight;  // downlinks only
  std::string text;           // printable, runs of blanks made one
};

// nullopt when the frame is too short to hold a header or does not start
// with SOH "2.". Bytes keep their low seven bits (the receiver's parity is
// not ours to trust).
std::optional<AcarsFrame> ParseAcars(const std::string& frame);

// One frame that begins with SOH "2.".
void AcarsMessage(Lork& lk, const std::string& frame);

}  // namespace lork::receive
