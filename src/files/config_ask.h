// Small helpers shared by the first-run questions and the SETUP menu.
#pragma once

#include <string>
#include <string_view>

namespace lork {
struct Lork;
}

namespace lork::files {

// The question on the prompt row, then one line typed after it; the answer
// as typed (not upper-cased: port names and beacon texts keep their case),
// blanks at both ends removed.
std::string Ask(Lork& lk, std::string_view question);
// -1 becomes 0 and anything else -1.
inline void Toggle(double& flag) { flag = flag != 0 ? 0 : -1; }
// True when `text` starts with a number (sign, digits, point).
bool IsNumber(std::string_view text);
// Start-up's map view, or the one of the last save: where DX cluster mode
// returns to.
void RememberDxReturnView(Lork& lk);

}  // namespace lork::files
