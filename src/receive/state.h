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
};

}  // namespace lork::receive
