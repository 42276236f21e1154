// SDL key events to our keys, and through keys.h to PC codes.
#pragma once

#include <SDL.h>

#include <string>

namespace lork::platform::sdl {

struct KeyDownResult {
  std::string code;      // PC code; empty when the key gives none here
  bool eatsText = false;  // drop the text input SDL sends for this key
};

// Keys that are not text: Enter, Esc, Tab, Backspace, the cursor block,
// F1-F10, Ctrl and Alt letters, Ctrl-PgUp/PgDn, and the keypad (digits
// when Shift or Num Lock, not both, is on; the cursor keys otherwise).
// Plain characters come as text input instead (PcBytesOfText).
KeyDownResult TranslateKeyDown(const SDL_Keysym& key);

}  // namespace lork::platform::sdl
