/*
 * Turns text into Morse and plays it on the speaker. Each character is looked up as a dot and dash
 * pattern, the patterns become a list of tones and silences measured in units, and SendMorse
 * scales the units to time. It queues the tones first and then waits for their total length.
 */
#include "special/morse.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <utility>

#include "core/lork.h"
#include "core/prompts.h"
#include "core/run.h"

namespace lork::special {

namespace {

constexpr std::array<std::pair<char, const char*>, 41> kMorse{{
    {'A', ".-"},    {'B', "-..."},  {'C', "-.-."},  {'D', "-.."},   {'E', "."},      {'F', "..-."},
    {'G', "--."},   {'H', "...."},  {'I', ".."},    {'J', ".---"},  {'K', "-.-"},    {'L', ".-.."},
    {'M', "--"},    {'N', "-."},    {'O', "---"},   {'P', ".--."},  {'Q', "--.-"},   {'R', ".-."},
    {'S', "..."},   {'T', "-"},     {'U', "..-"},   {'V', "...-"},  {'W', ".--"},    {'X', "-..-"},
    {'Y', "-.--"},  {'Z', "--.."},  {'0', "-----"}, {'1', ".----"}, {'2', "..---"},  {'3', "...--"},
    {'4', "....-"}, {'5', "....."}, {'6', "-...."}, {'7', "--..."}, {'8', "---.."},  {'9', "----."},
    {'.', ".-.-.-"}, {',', "--..--"}, {'=', "-...-"}, {'/', "-..-."}, {'?', "..--.."},
}};

constexpr double kTicksPerSecond = 18.2;

// Only silences merge; two tones in a row would stay separate entries.
void Add(std::vector<CwTone>& out, double hz, double units) {
  if (hz == 0 && !out.empty() && out.back().hz == 0) {
    out.back().units += units;
  } else {
    out.push_back({hz, units});
  }
}

}  // namespace

std::string MorsePattern(char c) {
  if (c == ' ') return " ";
  const char up = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const auto& [ch, pattern] : kMorse)
    if (ch == up) return pattern;
  return "";
}

// "E E" gives tone 1, silence 1 + 2 + 4 = 7, tone 1, silence 3. Characters without a pattern add
// nothing, not even a gap.
std::vector<CwTone> MorseTones(const std::string& text) {
  std::vector<CwTone> out;
  for (const char c : text) {
    const std::string pattern = MorsePattern(c);
    if (pattern == " ") {
      Add(out, 0, 4);  // with the 3 after the character before: 7
      continue;
    }
    if (pattern.empty()) continue;
    for (const char e : pattern) {
      Add(out, kCwPitch, e == '-' ? 3 : 1);
      Add(out, 0, 1);
    }
    Add(out, 0, 2);
  }
  return out;
}

void SendMorse(Lork& lk, const std::string& text) {
  core::StatusNotice(lk, " Paused - Sending CW", 14);
  double& speed = lk.cfg.cwSpeed;
  // The negated test also catches NaN. The reference writes the raised speed back to the settings,
  // whereas the cap of 1000 below affects only this sending.
  if (!(speed >= kMinCwSpeed)) speed = kMinCwSpeed;
  const double unitSeconds = 1.2 / std::min(speed, 1000.0);
  double seconds = 0;
  for (const CwTone& t : MorseTones(text)) {
    const double s = t.units * unitSeconds;
    // At 20 words a minute a unit is 0.06 seconds, about 1.09 ticks. Without a speaker the time is
    // still counted and waited out.
    if (lk.pf.speaker) lk.pf.speaker->Tone(t.hz, s * kTicksPerSecond);
    seconds += s;
  }
  // The tones play in the background; the program waits them out, keeping
  // the window alive, and stops waiting when the run ends.
  constexpr double kStep = 0.05;
  for (double waited = 0; waited < seconds && !core::RunEnding(lk); waited += kStep) {
    lk.pf.Wait(std::min(kStep, seconds - waited));
  }
}

}  // namespace lork::special
