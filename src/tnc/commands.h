// Small helpers every TNC dialogue of this folder shares.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lork {
struct Lork;
}

namespace lork::tnc {

// Writes bytes to the TNC port as they are; nothing when it is not open.
void WriteTnc(Lork& lk, std::string_view bytes);
// One command: the text and a CR, then TncPause(wait) unless wait is 0.
void TncCommand(Lork& lk, std::string_view text, double wait = 0.02);
// The lines of "SYSTEM\" + name that are commands (not "*" comments);
// nullopt when the file cannot be read (the error trap has reported it).
std::optional<std::vector<std::string>> ReadCommandFile(Lork& lk, const std::string& name);

}  // namespace lork::tnc
