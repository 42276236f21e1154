// Back-end interfaces: keyboard, mouse, speaker and the presenter. Each
// back-end (window or headless) implements them; the program sees only these.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lork::platform {

class Screen;

// Keys as the PC gave them: one byte, or NUL followed by the scan code
// (F1 = "\0;", PgDn = "\0Q", Alt-S = "\0\x1f", Ctrl-PgUp = "\0\x84"); the
// table is in keys.h.
class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // One key without waiting; "" when none is waiting.
  virtual std::string Poll() = 0;
  // Drops keys already typed.
  virtual void Flush() {
    while (!Poll().empty()) {
    }
  }
};

struct MouseState {
  int buttons = 0;  // bit 0 left, bit 1 right
  // Pixels of the visible page: 640 x 350, or 640 x 200 in the 200-line
  // modes, as the mouse driver counted them.
  int x = 0, y = 0;
};

class Mouse {
 public:
  virtual ~Mouse() = default;
  // True when a mouse is present (the driver answered the reset).
  virtual bool Reset() = 0;
  virtual MouseState State() = 0;
  virtual void SetPosition(int x, int y) = 0;
};

// Tones of a frequency for a duration in 18.2 Hz clock ticks, queued and
// played in the background. Frequency 0 is a pause.
class Speaker {
 public:
  virtual ~Speaker() = default;
  virtual void Tone(double hz, double ticks) = 0;
};

// Shows the visible page. Called every main-loop pass: cheap when the page
// did not change. Also pumps window events.
class Presenter {
 public:
  virtual ~Presenter() = default;
  virtual void Present(const Screen& screen) = 0;
  // True once the operator asked to close the window; the program then ends
  // as its quit command does. (A key script's quit sets
  // Platform::exitRequested instead.)
  virtual bool CloseRequested() const { return false; }
};

}  // namespace lork::platform
