// Station table and its companion lists.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace lork::stations {

struct StationsState {
  std::array<std::string, 81> PositsTable;   // 80 characters each; slot 0 own
  std::array<std::string, 81> LatestTable;   // 120 characters each
  std::array<std::string, 81> PathTable;     // 80 characters each
  std::array<std::array<int16_t, 80>, 26> HeardCounts{};  // [hour column][slot]
  std::array<std::string, 81> AllTable;      // 120 characters each
  std::array<std::string, 25> MailLog;       // 80 characters each
  std::array<std::string, 200> TrackHistory; // 80 characters each
  std::array<float, 80> positNextSend{}, positSendPeriod{};

  int positCount = 0, latestCount = 0, allCount = 0, mailIndex = 0, hourCount = 0;
  // Current indices; -1 none.
  int curPosit = -1, curLatest = -1, hookedPosit = -1, alarmPosit = -1;
  bool alarmShown = false;
  std::string NewPosit;  // staging record, 80 characters
  bool positReady = false;
  std::string stampDDHHMM = "000000", stampRecved = "000000 ", stampEntered = "@000000/";
  int stampHour = 0;
};

}  // namespace lork::stations
