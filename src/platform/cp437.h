// The PC character set (code page 437) as Unicode, the way the PC shows it:
// bytes 1..31 and 127 are the graphic characters (1 = smiling face, 127 =
// house), not control codes. Byte 0 maps to U+0000 and shows blank.
#pragma once

#include <array>
#include <cstdint>

namespace lork::platform {

const std::array<char32_t, 256>& Cp437Table();

inline char32_t Cp437ToUnicode(uint8_t byte) { return Cp437Table()[byte]; }

}  // namespace lork::platform
