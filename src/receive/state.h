// Receive dispatch and the decoders.
#pragma once

#include <array>
#include <string>

namespace lork::receive {

struct ReceiveState {
  std::array<std::string, 23> MsgInText;
  std::array<float, 23> MsgInDupes{};
  int inCount = 0;  // MsgInText lines 1..inCount in use
  std::array<std::string, 25> Bulletins;  // 80 characters each
  std::string rxStatus;  // 4-character receive status code
  int bulletinCount = 0;
  bool newBulletin = false;  // a bulletin was added or changed and not yet shown
  // Game mode: the own move number and the other side's.
  double gameMyMove = 0, gameHisMove = 0;

  // The header of the line being handled, as MyCall splits it; valid until
  // the next line. Positions are 1-based in the cleaned line; information
  // offset n is the character at colonPos + n.
  int lineLen = 0;
  int sourceLen = 0;
  int colonPos = 0;
  std::string fromCall;  // source (or object name), 9 characters
  std::string destType;  // first two characters of the destination
  // The packet's text on its way to the station's latest text: the
  // dispatcher sets beaconPending and beaconText (the information field)
  // before the position decoders run; a decoded position clears the flag,
  // or raises it again with its comment in beaconText for a station whose
  // latest text still reads "NEW".
  bool beaconPending = false;
  bool textRepeated = false;
  std::string beaconText;
  bool objectFlag = false;  // the line names an object: its text is not the sender's
  // A further line a decoder made (a waypoint); the receive loop handles it
  // like a received line.
  std::string followUpLine;
  // Own callsign without trailing blanks, filled the first time a header is
  // examined.
  std::string myCallTrim;
  // Time of day of the last "Ping! " alert; -1 none yet.
  double lastPingTime = -1;
  // The product of the two number fields of a transmit-hold notice that
  // every station of the network shares.
  double netCheckValue = 56211;
  // Weather decoding: the running average of every decoded wind speed (all
  // stations alike), the last report text made, and the slot whose summary
  // the top notice shows (-1 none).
  float wxWindAverage = 0;
  std::string wxLastReport;
  int wxShownPosit = -1;
  // Today's forms: the table or overlay character of the report being
  // decoded (0 none), for the record the older decoders make, and how deep
  // the third-party packets nest.
  char modernTable = 0;
  int thirdPartyDepth = 0;
  // The map's bottom row as BottomLine last queued it with PrintRow, with
  // the page and colours it was queued in (page -1: none).
  std::string bottomRow;
  int bottomPage = -1, bottomFg = 0, bottomBg = 0;
};

}  // namespace lork::receive
