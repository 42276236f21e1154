// The PC without a window: tests, CI and runs on machines without a
// display. Keys come from a key script or a test's queue, tones are
// recorded, the mouse is scripted, and nothing is shown (snapshots are
// written on request instead). Runs the same single-threaded loop as the
// window.
#pragma once

#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/keys.h"
#include "platform/platform.h"

namespace lork::platform::headless {

// Keys a test pushes; Poll hands them out one per call.
class QueueKeyboard : public Keyboard {
 public:
  void Push(std::string code) { keys_.push_back(std::move(code)); }
  void Push(Key key) { Push(PcCode(key)); }
  // Each character of `text` as one key.
  void Type(std::string_view text);
  std::string Poll() override;
  size_t Waiting() const { return keys_.size(); }

 private:
  std::deque<std::string> keys_;
};

// A mouse that is there or not. Tests and key scripts move it and press its
// buttons; a press is seen by one State() call and then released.
class ScriptMouse : public Mouse {
 public:
  explicit ScriptMouse(bool present) : present_(present) {}
  bool Reset() override;
  MouseState State() override;
  void SetPosition(int x, int y) override;
  // Moves to (x, y) and presses `buttons` (bit 0 left, bit 1 right) for
  // the next State().
  void Click(int x, int y, int buttons);
  bool present() const { return present_; }

 private:
  bool present_;
  MouseState state_;
  int pressed_ = 0;
};

struct ToneRecord {
  double hz = 0, ticks = 0;
  bool operator==(const ToneRecord&) const = default;
};

// Keeps the tones that would have played, oldest first.
class RecordingSpeaker : public Speaker {
 public:
  void Tone(double hz, double ticks) override;
  void Clear() { tones.clear(); }
  std::vector<ToneRecord> tones;
  // A long run keeps only the latest tones.
  static constexpr size_t kMaxTones = 1 << 16;
};

class NullPresenter : public Presenter {
 public:
  void Present(const Screen&) override {}
};

// Keys of a key script, one per Poll. A `wait` holds the keys after it back
// until the program clock has moved on that far from when the wait was
// reached; `snapshot` and `screen-text` write the visible page when reached;
// mouse steps go to the mouse, one per Poll so the loop sees each before
// the next key; `quit` sets Platform::exitRequested. Exhausted, Poll gives
// "". Flush drops nothing: scripted keys are typed when their turn comes,
// not ahead of the prompt that flushes.
class ScriptKeyboard : public Keyboard {
 public:
  // `mouse` may be null (mouse steps are then ignored).
  ScriptKeyboard(std::vector<ScriptStep> steps, Platform& platform, ScriptMouse* mouse);
  std::string Poll() override;
  void Flush() override {}
  bool Done() const { return next_ >= steps_.size(); }

 private:
  std::vector<ScriptStep> steps_;
  size_t next_ = 0;
  Platform& platform_;
  ScriptMouse* mouse_;
  bool waiting_ = false;
  double waitStart_ = 0;
};

struct Options {
  Adapter adapter;
  std::filesystem::path stationDir;
  Clock clock;
  std::string keysFile;  // a key script; empty: a QueueKeyboard
  bool mouse = true;
};

// A Platform with the headless devices. A bad key script throws its
// std::runtime_error ("FILE:LINE: ...").
std::unique_ptr<Platform> MakePlatform(const Options& options);

// The headless devices of a platform made above; nullptr when the device
// is of another kind (a key script instead of the queue).
QueueKeyboard* QueueKeysOf(Platform& platform);
ScriptKeyboard* ScriptKeysOf(Platform& platform);
ScriptMouse* MouseOf(Platform& platform);
RecordingSpeaker* SpeakerOf(Platform& platform);

}  // namespace lork::platform::headless
