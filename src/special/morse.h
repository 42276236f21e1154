// Morse output on the speaker.
//
// Timing is International Morse at `cwSpeed` words per minute (the word
// "PARIS " is 50 units): a unit of 1.2 / wpm seconds, dot 1 unit, dash 3,
// 1 between the elements of a character, 3 between characters and 7
// between words.
#pragma once

#include <string>
#include <vector>

namespace lork {
struct Lork;
}

namespace lork::special {

// The slowest speed sent, in words per minute.
inline constexpr double kMinCwSpeed = 5;
// Pitch of the tones.
inline constexpr double kCwPitch = 800;

// The dots and dashes of a character (".-" for A), " " for the word space,
// "" when the character is not sent. Lower case is sent as upper case.
std::string MorsePattern(char c);

struct CwTone {
  double hz = 0;     // 0: silence
  double units = 0;  // length in Morse units
  bool operator==(const CwTone&) const = default;
};
// The tones and silences of `text`, consecutive silences merged.
std::vector<CwTone> MorseTones(const std::string& text);

// Plays `text` in Morse and returns when it has been played; nothing else
// runs meanwhile. Raises cwSpeed to the slowest speed sent when below it.
void SendMorse(Lork& lk, const std::string& text);

}  // namespace lork::special
