// Small helpers the transmit routines share.
#pragma once

#include <string>

namespace lork {
struct Lork;
}

namespace lork::transmit {

// True while a full-screen list is shown: notices and the flags bar stay
// off it.
bool ListScreenShown(Lork& lk);
// A forced pass is running (XMT, NETCON).
bool Forced(Lork& lk);
// An operator's number answer: true with `value` when `answer` starts with
// a number; an empty or non-numeric answer keeps the old value.
bool NumberAnswer(const std::string& answer, double& value);

}  // namespace lork::transmit
