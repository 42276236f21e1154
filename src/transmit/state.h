// Own transmissions: schedules, messages out, paths, objects.
#pragma once

#include <array>
#include <string>

namespace lork::transmit {

struct TransmitState {
  std::array<std::string, 11> OutMsgs;
  std::array<float, 11> msgNextSend{}, msgSendPeriod{};
  int outCount = 0;  // OutMsgs lines 1..outCount in use
  int msgNumber = 0;  // number of the last composed line, 1..9 (0 none yet)
  std::array<std::string, 13> DigiPathTable;  // 64 characters each

  // Mode timers of the periodic pass (times of day in seconds).
  double netMinimizedTime = 0;  // when a NET-minimize request stopped transmitting; 0 none
  std::string holdBy;           // the station whose request it was
  int netconPointer = 0;        // NETCON rotation slot; 0 NETCON off
  double netconLastTime = 0, netconPeriod = 0;
  double fadeStartTime = 0;     // when fade-gray was turned off
  double meteorScatterMode = 0;
  double qrtMode = 0;  // F6: parked, speed 0 for a mobile (-1 on)

  // Beacon schedule, the path now set in the TNC, query broadcasts to go,
  // space-mode success.
  double beaconNextTime = 0;
  std::string tncPath = " VIA RELAY";
  int queryRepeats = 0;
  bool spaceSuccess = false;

  // Written by reception: the position schedule a query answer moves
  // forward, when an own packet was last heard back, when space mode last
  // succeeded and when its first digipeater was last heard.
  double positNextTime = 0;
  double lastOwnHeard = 0;
  double spaceSuccessTime = 0;
  double spaceDigiHeard = 0;

  // Transmit schedule (beaconPeriod, positPeriod and maxPeriod are settings).
  double objectNextTime = 0, messageNextTime = 0;
  bool objectsPending = false, messagesPending = false;
  double lastCycleTime = 0;       // end of the last transmit cycle
  double lastManualXmtTime = 0;   // the last XMT command
  double lastSendTime = 0;        // the last line SendToTnc wrote
  double lastSendNoticeTime = 0;  // the last " Sending to TNC " notice
  std::string pendingTncCommand;  // issued at the next beacon pass ("BT /...")
  std::string lastPositSent;      // for the change test

  // Digipeater paths: the one chosen for the next packet.
  std::string chosenPath = " VIA RELAY";

  // Meteor scatter: duty cycle in percent, the own sector 1..4, the
  // quarter-minute window of the last pass.
  double msDutyCycle = 33;
  int msSector = 1, msWindow = 0;
  // What the mode replaced while it is on: the own beacon record and the
  // paths, put back when it ends and saved in their place.
  bool msSaved = false;
  std::string msSavedBeacon, msSavedPath, msSavedAltPath;
  double msSavedAltPercent = 0;
};

}  // namespace lork::transmit
