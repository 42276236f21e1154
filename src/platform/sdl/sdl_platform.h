// The PC in an SDL2 window: the visible page at 4:3, resizable with bars,
// keys and text input as PC key codes, the mouse in page pixels, tones as
// a square wave. SDL itself stays inside this folder.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/platform.h"

namespace lork::platform::sdl {

struct Options {
  Adapter adapter;
  std::filesystem::path stationDir;
  Clock clock;
  // Window of 640N x 480N pixels; 0 picks 960x720. Shrunk to fit the
  // desktop either way.
  int scale = 0;
};

// nullptr (with the reason on stderr) when no window can be opened.
std::unique_ptr<Platform> MakePlatform(const Options& options);

// What runs when the X server goes away under the window, before the
// process ends with the exit code it gives (Xlib allows no way back).
void OnDisplayLost(std::function<int()> end);

// "SDL 2.x.y" of the library the program runs with (and the one it was
// built against when they differ).
std::string LibraryVersion();

}  // namespace lork::platform::sdl
