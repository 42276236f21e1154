#include "platform/sdl/sdl_platform.h"

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <deque>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <string>
#include <vector>

#include "platform/keys.h"
#include "platform/sdl/letterbox.h"
#include "platform/sdl/sdl_keys.h"

// gcc and clang say "built with AddressSanitizer" differently.
#if defined(__SANITIZE_ADDRESS__)
#define LORK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LORK_ASAN 1
#endif
#endif
#if defined(LORK_ASAN)
#include <sanitizer/lsan_interface.h>
#endif

namespace lork::platform::sdl {

namespace {

// The system libraries behind SDL (X11, D-Bus, GL and sound drivers) keep
// allocations for the life of the process; sanitizer builds must not report
// them as our leaks.
struct SystemAllocations {
#if defined(LORK_ASAN)
  SystemAllocations() { __lsan_disable(); }
  ~SystemAllocations() { __lsan_enable(); }
#else
  ~SystemAllocations() {}  // user-provided: a guard, not an unused variable
#endif
};

// Losing the X server is fatal inside Xlib: its handler may not return.
// The station's own end runs in it first, as on SIGTERM; from then on the
// window is gone and nothing may call into SDL's video again. Process-wide,
// as the handler has no context.
std::function<int()> displayLostEnd;
bool displayGone = false;

extern "C" int OnXConnectionLost(void* /*display*/) {
  int code = 0;
  if (!displayGone) {
    displayGone = true;
    if (displayLostEnd) code = displayLostEnd();
  }
  std::cout.flush();
  std::cerr.flush();
  std::_Exit(code);
}

// SDL loads libX11 privately; the loaded copy is found by name.
void WatchXConnection() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || std::strcmp(driver, "x11") != 0) return;
  void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (!x11) return;
  using Handler = int (*)(void*);
  using Setter = Handler (*)(Handler);
  if (auto set = reinterpret_cast<Setter>(dlsym(x11, "XSetIOErrorHandler"))) set(&OnXConnectionLost);
}

// The window and everything that comes through its event queue. Shared by
// the four devices, so it lives until the last of them is gone.
class Window {
 public:
  // SDL's video stays up until the process ends: quitting it unloads the
  // display drivers (whose memory the leak checker then blames on us), and a
  // later window in the same run reuses them.
  ~Window() {
    if (sharp_) SDL_DestroyTexture(sharp_);
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
  }

  // False with the reason on stderr.
  bool Open(int scale) {
    int w = 960, h = 720;
    if (scale > 0) {
      scale = std::min(scale, 8);
      w = 640 * scale;
      h = 480 * scale;
    }
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
      while ((w > usable.w || h > usable.h) && w > 640) {
        w = w * 3 / 4;
        h = w * 3 / 4;
      }
    }
    window_ = SDL_CreateWindow("LORK", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, SDL_WINDOW_RESIZABLE);
    if (!window_) return Fail("cannot open a window");
    SDL_SetWindowMinimumSize(window_, 320, 240);
    SDL_DisplayMode mode;
    if (SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0)
      frameMs_ = std::max<Uint64>(kFrameMs, 1000 / mode.refresh_rate);
    ChooseRenderDriver();
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!renderer_) return Fail("cannot draw in the window");
    SDL_StartTextInput();
    return true;
  }

  // Asked for several times a pass (keys, mouse, frame); the event queue
  // is read at most once a millisecond, as reading it costs system calls
  // that a busy receive loop would otherwise pay on every pass.
  void Pump() {
    if (displayGone) return;
    const Uint64 now = SDL_GetTicks64();
    if (now == lastPump_) return;
    lastPump_ = now;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_QUIT:
          closeRequested_ = true;
          break;
        case SDL_WINDOWEVENT:
          if (e.window.event == SDL_WINDOWEVENT_CLOSE) closeRequested_ = true;
          else dirty_ = true;  // exposed, resized, shown, restored...
          break;
        case SDL_KEYDOWN: {
          KeyDownResult k = TranslateKeyDown(e.key.keysym);
          eatText_ = k.eatsText;
          if (!k.code.empty()) PushKey(k.code);
          break;
        }
        case SDL_TEXTINPUT:
          if (eatText_) {
            eatText_ = false;
          } else {
            for (char c : PcBytesOfText(e.text.text)) PushKey(std::string(1, c));
          }
          break;
        case SDL_MOUSEMOTION:
          MoveTo(e.motion.x, e.motion.y);
          break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
          int bit = e.button.button == SDL_BUTTON_LEFT ? 1 : e.button.button == SDL_BUTTON_RIGHT ? 2 : 0;
          MoveTo(e.button.x, e.button.y);
          if (e.type == SDL_MOUSEBUTTONDOWN) {
            held_ |= bit;
            clicked_ |= bit;  // a click between two polls still counts
          } else {
            held_ &= ~bit;
          }
          break;
        }
        default:
          break;
      }
    }
  }

  // Redraws when the page, its pixels or the palette changed, or the window
  // needs it; cheap otherwise.
  void Refresh(const Screen& screen) {
    if (displayGone) return;
    const int page = screen.VisualPage();
    const int height = screen.Height();
    const uint64_t gen = screen.Generation(page);
    std::array<uint32_t, 16> palette;
    for (int i = 0; i < 16; ++i) palette[i] = screen.Rgb(i);
    const bool changed = page != page_ || gen != generation_ || palette != palette_ || height != height_;
    if (!changed && !dirty_) return;
    // The loop presents every pass; more frames than the monitor shows
    // only burn the processor. A change held back here is drawn on a later call.
    // A frame that costs more than a little of the loop's time comes less
    // often, so that frames take at most a sixteenth of the loop's time:
    // during a flood of packets the window falls behind by a few frames,
    // not the program by a share of its time.
    // Frame costs are counted finer than in milliseconds: a frame of 3.9 ms
    // must not pass for one of 3.
    const Uint64 now = SDL_GetPerformanceCounter();
    const Uint64 perMs = std::max<Uint64>(1, SDL_GetPerformanceFrequency() / 1000);
    if (shownOnce_ && now - lastDraw_ < std::max(frameMs_ * perMs, frameCost_ * 16)) return;
    lastDraw_ = now;
    if (changed) {
      const uint8_t* px = screen.Pixels(page);
      if (!px) return;
      if (!texture_ || height != height_) {
        if (texture_) SDL_DestroyTexture(texture_);
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                     Screen::kWidth, height);
        if (!texture_) return;
        SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
      }
      rgb_.resize(static_cast<size_t>(Screen::kWidth) * height);
      for (size_t i = 0; i < rgb_.size(); ++i) rgb_[i] = 0xFF000000u | palette[px[i] & 15];
      SDL_UpdateTexture(texture_, nullptr, rgb_.data(), Screen::kWidth * 4);
      page_ = page;
      generation_ = gen;
      palette_ = palette;
      height_ = height;
    }
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    ViewRect r = Letterbox(ow, oh);
    SDL_Rect dst{r.x, r.y, r.w, r.h};
    SDL_Texture* shown = Sharpened(r);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, shown, nullptr, &dst);
    SDL_RenderPresent(renderer_);
    if (!shownOnce_) NoteFirstFrame();
    dirty_ = false;
    frameCost_ = SDL_GetPerformanceCounter() - now;
  }

  std::string PollKey() {
    if (keys_.empty()) return "";
    std::string k = std::move(keys_.front());
    keys_.pop_front();
    return k;
  }

  MouseState TakeMouse() {
    MouseState s;
    s.buttons = held_ | clicked_;
    clicked_ = 0;
    s.x = mouseX_;
    s.y = mouseY_;
    return s;
  }

  void ResetMouse() { clicked_ = 0; }

  void WarpMouse(int x, int y) {
    if (displayGone) return;
    x = std::clamp(x, 0, Screen::kWidth - 1);
    y = std::clamp(y, 0, PageHeight() - 1);
    int wx = 0, wy = 0;
    PageToWindow(WindowRect(), Screen::kWidth, PageHeight(), x, y, wx, wy);
    SDL_WarpMouseInWindow(window_, wx, wy);
    // The motion event of the warp must not move the pointer off the pixel
    // asked for by rounding.
    mouseX_ = x;
    mouseY_ = y;
    warpX_ = wx;
    warpY_ = wy;
  }

  bool closeRequested() const { return closeRequested_ || displayGone; }
  void SetScreen(const Screen* screen) { screen_ = screen; }
  const Screen* screen() const { return screen_; }

 private:
  bool Fail(const char* what) {
    std::cerr << "lork: " << what << ": " << SDL_GetError() << "\n";
    return false;
  }

  void PushKey(std::string code) {
    if (keys_.size() < kMaxKeys) keys_.push_back(std::move(code));
  }

  int PageHeight() const { return screen_ ? screen_->Height() : 350; }

  // A 640x350 picture needs no GPU, and on a machine without one SDL's
  // first choice, OpenGL, loads a software rasteriser of a hundred
  // megabytes and takes a fifth of a second to start. Without a render
  // node of a graphics card (or with software GL asked for) the window
  // gets SDL's own software renderer; a choice made in SDL_RENDER_DRIVER
  // stands.
  static void ChooseRenderDriver() {
    if (SDL_getenv("SDL_RENDER_DRIVER") || SDL_GetHint(SDL_HINT_RENDER_DRIVER)) return;
    const char* soft = SDL_getenv("LIBGL_ALWAYS_SOFTWARE");
    bool gpu = !(soft && *soft && std::string(soft) != "0");
    if (gpu) {
      std::error_code ec;
      gpu = false;
      for (const auto& e : std::filesystem::directory_iterator("/dev/dri", ec)) {
        if (e.path().filename().string().rfind("renderD", 0) == 0) {
          gpu = true;
          break;
        }
      }
    }
    if (!gpu) {
      SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
      SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
  }

  // The page blown up by whole pixels and then smoothed down to the view:
  // sharp text at any window size, where plain smoothing blurs it and plain
  // pixel doubling makes uneven rows. The page itself when that fails.
  SDL_Texture* Sharpened(const ViewRect& r) {
    const int sx = std::max(1, (r.w + Screen::kWidth - 1) / Screen::kWidth);
    const int sy = std::max(1, (r.h + height_ - 1) / std::max(1, height_));
    const int w = Screen::kWidth * sx, h = height_ * sy;
    if (sx * sy == 1) return texture_;
    if (!sharp_ || w != sharpW_ || h != sharpH_) {
      if (sharp_) SDL_DestroyTexture(sharp_);
      sharp_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
      sharpW_ = w;
      sharpH_ = h;
      if (!sharp_) return texture_;
      SDL_SetTextureScaleMode(sharp_, SDL_ScaleModeLinear);
    }
    if (SDL_SetRenderTarget(renderer_, sharp_) != 0) return texture_;
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_SetRenderTarget(renderer_, nullptr);
    return sharp_;
  }

  // For start-up benchmarks: LORK_FIRST_FRAME_NOTE=1 has the moment the
  // first frame went to the display written on stderr, in seconds since
  // the epoch, to be set against the moment the program was started.
  void NoteFirstFrame() {
    shownOnce_ = true;
    const char* want = SDL_getenv("LORK_FIRST_FRAME_NOTE");
    if (!want || !*want || std::string(want) == "0") return;
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    char text[64];
    std::snprintf(text, sizeof text, "%.6f", std::chrono::duration<double>(since).count());
    std::cerr << "lork: first frame shown at " << text << std::endl;
  }

  ViewRect WindowRect() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return Letterbox(w, h);
  }

  void MoveTo(int wx, int wy) {
    if (wx == warpX_ && wy == warpY_) return;
    warpX_ = warpY_ = -1;
    WindowToPage(WindowRect(), Screen::kWidth, PageHeight(), wx, wy, mouseX_, mouseY_);
  }

  static constexpr size_t kMaxKeys = 256;
  // The shortest time between frames, whatever the monitor.
  static constexpr Uint64 kFrameMs = 15;

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  SDL_Texture* sharp_ = nullptr;
  int sharpW_ = 0, sharpH_ = 0;
  const Screen* screen_ = nullptr;
  std::vector<uint32_t> rgb_;
  int page_ = -1, height_ = 0;
  uint64_t generation_ = 0;
  // lastDraw_ and frameCost_ in performance-counter units, frameMs_ in ms.
  Uint64 lastDraw_ = 0, frameCost_ = 0, frameMs_ = kFrameMs, lastPump_ = ~Uint64{0};
  std::array<uint32_t, 16> palette_{};
  bool dirty_ = true, closeRequested_ = false, eatText_ = false, shownOnce_ = false;
  std::deque<std::string> keys_;
  int mouseX_ = 0, mouseY_ = 0, held_ = 0, clicked_ = 0, warpX_ = -1, warpY_ = -1;
};

// Keys are polled inside prompts too, where no main-loop pass presents the
// page; polling therefore keeps the window alive and current as well.
class SdlKeyboard : public Keyboard {
 public:
  explicit SdlKeyboard(std::shared_ptr<Window> w) : w_(std::move(w)) {}
  std::string Poll() override {
    w_->Pump();
    if (w_->screen()) w_->Refresh(*w_->screen());
    return w_->PollKey();
  }

 private:
  std::shared_ptr<Window> w_;
};

// Positions are pixels of the visible page (640 x its height).
class SdlMouse : public Mouse {
 public:
  explicit SdlMouse(std::shared_ptr<Window> w) : w_(std::move(w)) {}
  bool Reset() override {
    w_->Pump();
    w_->ResetMouse();
    return true;
  }
  MouseState State() override {
    w_->Pump();
    return w_->TakeMouse();
  }
  void SetPosition(int x, int y) override { w_->WarpMouse(x, y); }

 private:
  std::shared_ptr<Window> w_;
};

class SdlPresenter : public Presenter {
 public:
  explicit SdlPresenter(std::shared_ptr<Window> w) : w_(std::move(w)) {}
  void Present(const Screen& screen) override {
    w_->Pump();
    w_->Refresh(screen);
  }
  bool CloseRequested() const override { return w_->closeRequested(); }

 private:
  std::shared_ptr<Window> w_;
};

// A square wave from a queue of tones, filled by the program and drained
// by SDL's audio thread. The sound system is opened by the first tone: a
// run that never sounds one neither waits for it at the start nor for its
// device watcher at the end.
class SdlSpeaker : public Speaker {
 public:
  SdlSpeaker() = default;
  ~SdlSpeaker() override {
    if (device_) SDL_CloseAudioDevice(device_);
    if (audioInit_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  void Tone(double hz, double ticks) override {
    if (!std::isfinite(hz) || !std::isfinite(ticks) || ticks <= 0) return;
    if (!opened_) Open();
    if (!device_) return;
    ticks = std::min(ticks, kMaxTicks);
    long samples = std::lround(ticks / kTicksPerSecond * rate_);
    if (samples <= 0) return;
    std::lock_guard<std::mutex> lock(mutex_);
    if (queue_.size() < kMaxQueued) queue_.push_back({hz, samples});
  }

 private:
  struct Pending {
    double hz;
    long samples;
  };

  void Open() {
    opened_ = true;
    SystemAllocations quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    audioInit_ = true;
    SDL_AudioSpec want{}, have{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = &SdlSpeaker::Callback;
    want.userdata = this;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0) return;  // no sound: tones are dropped
    rate_ = have.freq > 0 ? have.freq : 44100;
    SDL_PauseAudioDevice(device_, 0);
  }

  static void Callback(void* self, Uint8* stream, int len) {
    static_cast<SdlSpeaker*>(self)->Fill(reinterpret_cast<int16_t*>(stream), len / 2);
  }

  void Fill(int16_t* out, int n) {
    std::lock_guard<std::mutex> lock(mutex_);
    int i = 0;
    while (i < n) {
      if (queue_.empty()) {
        std::fill(out + i, out + n, int16_t{0});
        phase_ = 0;
        return;
      }
      Pending& t = queue_.front();
      // The PC speaker cannot sound below ~20 Hz; 0 is the program's pause.
      const bool audible = t.hz >= 20 && t.hz < rate_ / 2.0;
      const double step = audible ? t.hz / rate_ : 0;
      while (i < n && t.samples > 0) {
        out[i++] = audible ? (phase_ < 0.5 ? kLevel : static_cast<int16_t>(-kLevel)) : int16_t{0};
        phase_ += step;
        if (phase_ >= 1) phase_ -= 1;
        --t.samples;
      }
      if (t.samples <= 0) queue_.pop_front();
    }
  }

  static constexpr double kTicksPerSecond = 18.2;
  static constexpr double kMaxTicks = 18.2 * 30;  // no tone outlasts half a minute
  static constexpr size_t kMaxQueued = 4096;
  static constexpr int16_t kLevel = 4000;

  bool opened_ = false, audioInit_ = false;
  SDL_AudioDeviceID device_ = 0;
  int rate_ = 44100;
  std::mutex mutex_;
  std::deque<Pending> queue_;
  double phase_ = 0;
};

}  // namespace

std::unique_ptr<Platform> MakePlatform(const Options& options) {
  // Ctrl-C in the terminal keeps its usual meaning.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SystemAllocations quiet;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    std::cerr << "lork: no display for a window: " << SDL_GetError() << "\n";
    return nullptr;
  }
  // Without a display SDL falls back to drivers that show nothing; a window
  // nobody can see is no window, unless asked for by name (SDL_VIDEODRIVER).
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if ((driver == "offscreen" || driver == "dummy" || driver == "evdev") && !SDL_getenv("SDL_VIDEODRIVER")) {
    std::cerr << "lork: no display for a window (only SDL's " << driver << " driver answered)\n";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  auto window = std::make_shared<Window>();
  if (!window->Open(options.scale)) return nullptr;

  auto p = std::make_unique<Platform>(options.adapter, options.stationDir, options.clock);
  window->SetScreen(&p->screen);
  p->keyboard = std::make_unique<SdlKeyboard>(window);
  p->mouse = std::make_unique<SdlMouse>(window);
  p->speaker = std::make_unique<SdlSpeaker>();
  p->presenter = std::make_unique<SdlPresenter>(window);
  WatchXConnection();
  return p;
}

void OnDisplayLost(std::function<int()> end) { displayLostEnd = std::move(end); }

std::string LibraryVersion() {
  SDL_version built, linked;
  SDL_VERSION(&built);
  SDL_GetVersion(&linked);
  auto text = [](const SDL_version& v) {
    return std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.patch);
  };
  std::string out = "SDL " + text(linked);
  if (text(built) != text(linked)) out += " (built with " + text(built) + ")";
  return out;
}

}  // namespace lork::platform::sdl
