// Morse through the window's speaker: SDL's disk sound driver writes what
// the sound card would have played, and sox measures the tones.
#if defined(LORK_HAVE_SDL)

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "core/lork.h"
#include "platform/sdl/sdl_platform.h"
#include "special/morse.h"

namespace lork::special {
namespace {

// What sox's stat effect says of the raw sound after `effects`: its length
// in seconds, or -1.
double SoxLength(const std::string& file, const std::string& effects) {
  const std::string cmd =
      "sox -t raw -r 44100 -e signed -b 16 -c 1 '" + file + "' -n " + effects + " stat 2>&1";
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return -1;
  char buf[256];
  double length = -1;
  while (std::fgets(buf, sizeof buf, p)) {
    const std::string line = buf;
    if (line.rfind("Length (seconds):", 0) == 0) length = std::stod(line.substr(17));
  }
  ::pclose(p);
  return length;
}

TEST(MorseWindow, ParisAtTwentyWordsAMinuteSoundsForItsLength) {
  if (!getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY";
  if (std::system("command -v sox >/dev/null 2>&1") != 0) GTEST_SKIP() << "no sox";
  const std::string out = (std::filesystem::temp_directory_path() /
                           ("lork_cw_" + std::to_string(::getpid()) + ".raw")).string();
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
  {
    platform::sdl::Options o;
    o.stationDir = std::filesystem::temp_directory_path();
    o.clock = platform::Clock::Virtual(43200, platform::Date{2026, 12, 14}, 0);
    o.scale = 1;
    auto pf = platform::sdl::MakePlatform(o);
    ASSERT_NE(pf, nullptr);
    auto lk = std::make_unique<Lork>(*pf);
    lk->cfg.cwSpeed = 20;
    SendMorse(*lk, "PARIS");
    // The driver writes in real time: 2.76 s of Morse and a little silence.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    auto written = [&] {
      std::error_code ec;
      const auto size = std::filesystem::file_size(out, ec);
      return ec ? 0 : size;
    };
    while (std::chrono::steady_clock::now() < deadline && written() < 44100 * 2 * 4)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  unsetenv("SDL_AUDIODRIVER");
  unsetenv("SDL_DISKAUDIOFILE");
  if (!std::filesystem::exists(out)) GTEST_SKIP() << "no disk sound driver in this SDL";

  // From the first tone's start to the last one's end: 43 units of 60 ms.
  EXPECT_NEAR(SoxLength(out, "silence 1 0.001 1% reverse silence 1 0.001 1% reverse"), 2.58, 0.01);
  // The first element, the dot of P: sox stops after 20 ms of the gap.
  EXPECT_NEAR(SoxLength(out, "silence 1 0.001 1% 1 0.02 1%") - 0.02, 0.06, 0.003);
  std::filesystem::remove(out);
}

}  // namespace
}  // namespace lork::special

#endif
