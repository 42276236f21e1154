// Showing one updated record on whatever screen is up.
#pragma once

#include <string>

namespace lork {
struct Lork;
}

namespace lork::receive {

// kind: " Bcn" for a latest text, " Pos" for a position record.
void ShowListLine(Lork& lk, const std::string& record, const std::string& kind);

}  // namespace lork::receive
