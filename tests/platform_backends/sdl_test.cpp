// The window back-end: its key translation always, the window itself only
// where a display is (e.g. under Xvfb).
#if defined(LORK_HAVE_SDL)

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "platform/sdl/sdl_keys.h"
#include "platform/sdl/sdl_platform.h"

#if defined(LORK_HAVE_X11)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace lork::platform::sdl {
namespace {

using namespace std::string_literals;

SDL_Keysym Sym(SDL_Scancode sc, SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
  SDL_Keysym k{};
  k.scancode = sc;
  k.sym = sym;
  k.mod = mod;
  return k;
}

TEST(SdlKeys, KeyDownToPcCodes) {
  struct Case {
    SDL_Keysym key;
    std::string code;
    bool eatsText;
  };
  const Case cases[] = {
      {Sym(SDL_SCANCODE_F1, SDLK_F1), "\0;"s, true},
      {Sym(SDL_SCANCODE_F10, SDLK_F10), "\0D"s, true},
      {Sym(SDL_SCANCODE_F11, SDLK_F11), "", false},
      {Sym(SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN), "\0Q"s, true},
      {Sym(SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, KMOD_LCTRL), "\0\x84"s, true},
      {Sym(SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, KMOD_RCTRL), "\0v"s, true},
      {Sym(SDL_SCANCODE_HOME, SDLK_HOME), "\0G"s, true},
      {Sym(SDL_SCANCODE_UP, SDLK_UP, KMOD_SHIFT), "\0H"s, true},
      {Sym(SDL_SCANCODE_DELETE, SDLK_DELETE), "\0S"s, true},
      {Sym(SDL_SCANCODE_INSERT, SDLK_INSERT), "\0R"s, true},
      {Sym(SDL_SCANCODE_RETURN, SDLK_RETURN), "\r", true},
      {Sym(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER), "\r", true},
      {Sym(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE), "\x1b", true},
      {Sym(SDL_SCANCODE_TAB, SDLK_TAB), "\t", true},
      {Sym(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE), "\b", true},
      // Letters: text input types them; with Alt or Ctrl they are keys.
      {Sym(SDL_SCANCODE_A, SDLK_a), "", false},
      {Sym(SDL_SCANCODE_A, SDLK_a, KMOD_SHIFT), "", false},
      {Sym(SDL_SCANCODE_S, SDLK_s, KMOD_LALT), "\0\x1f"s, true},
      {Sym(SDL_SCANCODE_Q, SDLK_q, KMOD_LALT | KMOD_LSHIFT), "\0\x10"s, true},
      {Sym(SDL_SCANCODE_N, SDLK_n, KMOD_LCTRL), "\x0e", true},
      {Sym(SDL_SCANCODE_Q, SDLK_q, KMOD_RALT | KMOD_MODE), "", false},  // AltGr types
      {Sym(SDL_SCANCODE_1, SDLK_1, KMOD_LALT), "", true},
      // Keypad: digits with Shift or Num Lock, the cursor block otherwise.
      {Sym(SDL_SCANCODE_KP_4, SDLK_KP_4, KMOD_SHIFT), "4", true},
      {Sym(SDL_SCANCODE_KP_4, SDLK_KP_4, KMOD_NUM), "4", true},
      {Sym(SDL_SCANCODE_KP_0, SDLK_KP_0, KMOD_NUM), "0", true},
      {Sym(SDL_SCANCODE_KP_4, SDLK_KP_4), "\0K"s, true},
      {Sym(SDL_SCANCODE_KP_4, SDLK_KP_4, KMOD_NUM | KMOD_SHIFT), "\0K"s, true},
      {Sym(SDL_SCANCODE_KP_9, SDLK_KP_9), "\0I"s, true},
      {Sym(SDL_SCANCODE_KP_5, SDLK_KP_5), "", true},
      {Sym(SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD), "\0S"s, true},
      {Sym(SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, KMOD_NUM), ".", true},
  };
  for (const Case& c : cases) {
    KeyDownResult r = TranslateKeyDown(c.key);
    EXPECT_EQ(r.code, c.code) << SDL_GetScancodeName(c.key.scancode) << " mod " << c.key.mod;
    EXPECT_EQ(r.eatsText, c.eatsText) << SDL_GetScancodeName(c.key.scancode) << " mod " << c.key.mod;
  }
}

class SdlWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY";
  }
  std::unique_ptr<Platform> Make() {
    Options o;
    o.stationDir = std::filesystem::temp_directory_path();
    o.clock = Clock::Virtual(43200, Date{2024, 5, 1}, 0);
    o.scale = 1;
    return MakePlatform(o);
  }
};

TEST_F(SdlWindow, OpensPresentsAndTracksTheMouse) {
  for (int round = 0; round < 2; ++round) {  // the second window after the first is gone
    auto p = Make();
    ASSERT_NE(p, nullptr);
    p->screen.FillBox(0, 0, 100, 100, 4);
    p->presenter->Present(p->screen);
    p->presenter->Present(p->screen);
    EXPECT_FALSE(p->presenter->CloseRequested());
    EXPECT_EQ(p->keyboard->Poll(), "");
    EXPECT_TRUE(p->mouse->Reset());
    // The X server's own report of where the pointer was when the window
    // appeared may come late on a loaded machine: let it pass first.
    for (int i = 0; i < 10; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      p->presenter->Present(p->screen);
    }
    p->mouse->SetPosition(321, 175);
    p->presenter->Present(p->screen);
    MouseState m = p->mouse->State();
    EXPECT_EQ(m.x, 321);
    EXPECT_EQ(m.y, 175);
    EXPECT_EQ(m.buttons, 0);
    p->speaker->Tone(800, 1);  // plays, or is dropped without sound
    p->speaker->Tone(0, 1);
    ASSERT_TRUE(p->screen.SetMode(8));
    p->presenter->Present(p->screen);
  }
}

#if defined(LORK_HAVE_X11)
// The window SDL opened last (ids count up; closed ones are gone).
SDL_Window* NewestWindow() {
  SDL_Window* newest = nullptr;
  for (Uint32 id = 1; id < 1000; ++id)
    if (SDL_Window* w = SDL_GetWindowFromID(id)) newest = w;
  return newest;
}

// A pause of the program keeps the window showing the page and answering:
// what the X server shows in the middle of it is the page, and a close
// cuts it short.
TEST_F(SdlWindow, PauseShowsThePageAndEndsOnAClose) {
  Options o;
  o.stationDir = std::filesystem::temp_directory_path();
  o.clock = Clock::Virtual(43200, Date{2024, 5, 1}, 1);  // real speed
  o.scale = 1;
  auto p = MakePlatform(o);
  ASSERT_NE(p, nullptr);
  p->screen.FillBox(0, 0, Screen::kWidth - 1, 349, 4);
  SDL_Window* w = NewestWindow();
  ASSERT_NE(w, nullptr);
  // Away from the middle, where windows of tests running beside this one
  // open, and on top.
  SDL_SetWindowPosition(w, 0, 0);
  SDL_RaiseWindow(w);
  int x = 0, y = 0;
  SDL_GetWindowPosition(w, &x, &y);

  unsigned long centre = 0;
  bool grabbed = false;
  const unsigned long want = p->screen.Rgb(4) & 0xFFFFFF;
  std::thread operatorSide([&] {
    // Looked at again and again (a loaded machine may be slow to show it),
    // never after the pause would have ended by itself.
    for (int tries = 0; tries < 40 && (centre & 0xFFFFFF) != want; ++tries) {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      if (Display* d = XOpenDisplay(nullptr)) {
        // From the root window, which is always there to be read.
        if (XImage* img = XGetImage(d, DefaultRootWindow(d), x + 100, y + 100, 1, 1, AllPlanes, ZPixmap)) {
          centre = XGetPixel(img, 0, 0);
          grabbed = true;
          XDestroyImage(img);
        }
        XCloseDisplay(d);
      }
    }
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
  });
  const auto start = std::chrono::steady_clock::now();
  p->Wait(20);
  const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  operatorSide.join();
  ASSERT_TRUE(grabbed);
  EXPECT_EQ(centre & 0xFFFFFF, want);
  EXPECT_TRUE(p->presenter->CloseRequested());
  EXPECT_LT(took, 15);
}
#endif

// SDL's disk driver writes what the sound card would have played.
TEST_F(SdlWindow, SpeakerPlaysQueuedTonesAsSquareWaves) {
  const std::string out = (std::filesystem::temp_directory_path() /
                           ("lork_tones_" + std::to_string(::getpid()) + ".raw")).string();
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
  {
    auto p = Make();
    ASSERT_NE(p, nullptr);
    p->speaker->Tone(1000, 1.82);  // 0.1 s each
    p->speaker->Tone(0, 1.82);
    p->speaker->Tone(500, 1.82);
    // The driver writes in real time; a loaded machine may need longer.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    auto written = [&] {
      std::error_code ec;
      auto size = std::filesystem::file_size(out, ec);
      return ec ? 0 : size;
    };
    while (std::chrono::steady_clock::now() < deadline && written() < 88200 * 2) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  unsetenv("SDL_AUDIODRIVER");
  unsetenv("SDL_DISKAUDIOFILE");

  std::vector<int16_t> samples(std::filesystem::exists(out) ? std::filesystem::file_size(out) / 2 : 0);
  std::ifstream(out, std::ios::binary)
      .read(reinterpret_cast<char*>(samples.data()), static_cast<std::streamsize>(samples.size() * 2));
  std::filesystem::remove(out);
  if (samples.empty()) GTEST_SKIP() << "no disk sound driver in this SDL";

  size_t start = 0;
  while (start < samples.size() && samples[start] == 0) ++start;
  const size_t n = 4410;  // 0.1 s at 44.1 kHz
  ASSERT_GE(samples.size(), start + 3 * n + 10) << "sound ended early";
  auto flips = [&](size_t from, size_t len) {
    int count = 0;
    for (size_t i = from + 1; i < from + len; ++i) count += (samples[i] > 0) != (samples[i - 1] > 0);
    return count;
  };
  auto silent = [&](size_t from, size_t len) {
    for (size_t i = from; i < from + len; ++i) {
      if (samples[i] != 0) return false;
    }
    return true;
  };
  EXPECT_NEAR(flips(start, n), 200, 2);  // 1000 Hz: two sign changes a cycle
  EXPECT_TRUE(silent(start + n + 1, n - 2));
  EXPECT_NEAR(flips(start + 2 * n, n), 100, 2);
  EXPECT_TRUE(silent(start + 3 * n + 1, 5));
}

}  // namespace
}  // namespace lork::platform::sdl

#endif
