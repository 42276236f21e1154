// Own transmissions: schedules, messages out, paths, objects.
#pragma once

#include <array>
#include <string>

namespace lork::transmit {

struct TransmitState {
  std::array<std::string, 11> OutMsgs;
  std::array<float, 11> msgNextSend{}, msgSendPeriod{};
  std::array<std::string, 13> DigiPathTable;  // 64 characters each
};

}  // namespace lork::transmit
