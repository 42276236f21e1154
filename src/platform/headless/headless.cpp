/*
 * Builds a Platform that runs without a window and implements its scripted and recording devices.
 * MakePlatform reads the key script, if there is one, and joins keyboard, mouse, speaker and
 * presenter to the platform. After that ScriptKeyboard::Poll drives the run: it works through the
 * steps, using the platform's clock and screen, and hands clicks to the ScriptMouse, which keeps
 * them until State() is called.
 */
#include "platform/headless/headless.h"

#include <algorithm>
#include <iostream>

#include "platform/png_writer.h"

namespace lork::platform::headless {

void QueueKeyboard::Type(std::string_view text) {
  for (char c : text) Push(CharCode(c));
}

std::string QueueKeyboard::Poll() {
  if (keys_.empty()) return "";
  std::string k = std::move(keys_.front());
  keys_.pop_front();
  return k;
}

bool ScriptMouse::Reset() {
  pressed_ = 0;
  state_.buttons = 0;
  return present_;
}

MouseState ScriptMouse::State() {
  if (!present_) return {};
  MouseState s = state_;
  s.buttons = pressed_;
  pressed_ = 0;
  return s;
}

void ScriptMouse::SetPosition(int x, int y) {
  state_.x = std::clamp(x, 0, Screen::kWidth - 1);
  state_.y = std::clamp(y, 0, 349);
}

void ScriptMouse::Click(int x, int y, int buttons) {
  SetPosition(x, y);
  // Presses add up until State() takes them: a left and then a right click give 1 | 2 = 3, and a
  // plain move (0) keeps a press that is still waiting.
  pressed_ |= buttons & 3;
}

void RecordingSpeaker::Tone(double hz, double ticks) {
  // Drops the oldest 32768 of 65536 tones at once, so the vector is shifted rarely rather than for
  // each new tone.
  if (tones.size() >= kMaxTones) tones.erase(tones.begin(), tones.begin() + kMaxTones / 2);
  tones.push_back({hz, ticks});
}

ScriptKeyboard::ScriptKeyboard(std::vector<ScriptStep> steps, Platform& platform, ScriptMouse* mouse)
    : steps_(std::move(steps)), platform_(platform), mouse_(mouse) {}

std::string ScriptKeyboard::Poll() {
  using Kind = ScriptStep::Kind;
  while (next_ < steps_.size()) {
    const ScriptStep& s = steps_[next_];
    switch (s.kind) {
      case Kind::kKey:
        ++next_;
        return s.code;
      case Kind::kWait: {
        double now = platform_.clock.Now();
        // The step is not passed while it waits, so later Polls come back here; waiting_ keeps the
        // start from being taken anew.
        if (!waiting_) {
          waiting_ = true;
          waitStart_ = now;
        }
        double gone = now - waitStart_;
        // Started at 86390 and now at 5: -86385 + 86400 = 15 seconds gone.
        if (gone < 0) gone += 86400;  // past midnight
        if (gone < s.seconds) return "";
        waiting_ = false;
        ++next_;
        break;
      }
      case Kind::kSnapshot:
      case Kind::kScreenText: {
        const Screen& screen = platform_.screen;
        bool ok = s.kind == Kind::kSnapshot ? WritePng(screen, screen.VisualPage(), s.file)
                                            : WriteScreenText(screen, screen.VisualPage(), s.file);
        if (!ok) std::cerr << "lork: cannot write " << s.file << " (key script line " << s.line << ")\n";
        ++next_;
        break;
      }
      case Kind::kQuit:
        platform_.exitRequested = true;
        // Makes Done() true and leaves the later steps unrun.
        next_ = steps_.size();
        return "";
      case Kind::kMouseMove:
      case Kind::kClick:
      case Kind::kRightClick:
        ++next_;
        if (mouse_) {
          int buttons = s.kind == Kind::kClick ? 1 : s.kind == Kind::kRightClick ? 2 : 0;
          mouse_->Click(s.x, s.y, buttons);
        }
        return "";
    }
  }
  return "";
}

std::unique_ptr<Platform> MakePlatform(const Options& options) {
  std::vector<ScriptStep> steps;
  // Parsed before the platform is built, as a bad script throws.
  if (!options.keysFile.empty()) steps = ReadKeyScript(options.keysFile);

  auto p = std::make_unique<Platform>(options.adapter, options.stationDir, options.clock);
  auto mouse = std::make_unique<ScriptMouse>(options.mouse);
  if (options.keysFile.empty()) {
    p->keyboard = std::make_unique<QueueKeyboard>();
  } else {
    // The keyboard borrows the platform and the mouse. Moving the unique_ptr into p->mouse below
    // leaves the mouse at the same address, so the pointer stays good.
    p->keyboard = std::make_unique<ScriptKeyboard>(std::move(steps), *p, mouse.get());
  }
  p->mouse = std::move(mouse);
  p->speaker = std::make_unique<RecordingSpeaker>();
  p->presenter = std::make_unique<NullPresenter>();
  return p;
}

QueueKeyboard* QueueKeysOf(Platform& platform) { return dynamic_cast<QueueKeyboard*>(platform.keyboard.get()); }
ScriptKeyboard* ScriptKeysOf(Platform& platform) { return dynamic_cast<ScriptKeyboard*>(platform.keyboard.get()); }
ScriptMouse* MouseOf(Platform& platform) { return dynamic_cast<ScriptMouse*>(platform.mouse.get()); }
RecordingSpeaker* SpeakerOf(Platform& platform) { return dynamic_cast<RecordingSpeaker*>(platform.speaker.get()); }

}  // namespace lork::platform::headless
