/*
 * Checks the start of the program in its parts and as a whole. StartDisplay is tried on three
 * display adapters and ReadCommandLine on a set of command tails. StartUp then runs with the
 * shipped data, and both the state it leaves and the frames shown on the way are checked.
 * Settings, ports and the presenter have to be in place before StartUp is called.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>

#include "core/error_trap.h"
#include "core/run.h"
#include "core/text.h"
#include "files/settings.h"
#include "platform/serial.h"
#include "support/fixture.h"

namespace lork {
namespace {

using test::Fixture;
using test::FixtureOptions;

struct ProbeCase {
  const char* name;
  platform::Adapter adapter;
  int mode, centreY;
  double yScale;
  int charHeight, maxTextRows;
  bool secondPage;
};

class Probe : public ::testing::TestWithParam<ProbeCase> {};

TEST_P(Probe, GivesTheGeometryOfTheDisplay) {
  const ProbeCase& pc = GetParam();
  FixtureOptions o;
  o.adapter = pc.adapter;
  Fixture f(o);
  core::StartDisplay(f.lk);
  const auto& c = f.lk.core;

  EXPECT_EQ(c.screenMode, pc.mode);
  EXPECT_EQ(f.pf.screen.Mode(), pc.mode);
  EXPECT_EQ(c.centreY, pc.centreY);
  // Compared as floats, since the table gives 100 / 175 to seven digits only.
  EXPECT_FLOAT_EQ(c.yScale, pc.yScale);
  EXPECT_EQ(c.charHeight, pc.charHeight);
  EXPECT_EQ(c.maxTextRows, pc.maxTextRows);
  EXPECT_EQ(c.textRows, 25);
  EXPECT_EQ(f.pf.screen.TextRows(), 25);
  EXPECT_EQ(c.hasSecondPage, pc.secondPage);
  EXPECT_EQ(f.pf.screen.ActivePage(), 0);

  // Row boundaries follow the rows.
  EXPECT_EQ(c.rowBottom[1], pc.charHeight);
  EXPECT_EQ(c.rowBottom[5], 5 * pc.charHeight);
  EXPECT_EQ(c.row4Plus3, 4 + 3 * pc.charHeight);
  EXPECT_EQ(c.rowsFromEnd1, 24 * pc.charHeight);
  EXPECT_EQ(c.rowsFromEnd7, 18 * pc.charHeight);
  EXPECT_EQ(c.lastPixelRow, 25 * pc.charHeight - 1);
  // On EGA this is 700 * 350 / 4 = 61250, and perspD is 320 / 175, about 1.83. At the smaller
  // scale they are 400 * 200 / 4 = 20000 and 3.2.
  EXPECT_FLOAT_EQ(f.lk.map.perspB, 700 * pc.yScale * 350 * pc.yScale / 4);
  EXPECT_FLOAT_EQ(f.lk.map.perspD, 320.0 / pc.centreY);

  // The fall-backs are silent.
  EXPECT_EQ(c.lastError, 0);
  EXPECT_TRUE(f.speaker.tones.empty());
  EXPECT_EQ(f.Text(1, 52, 29), Spaces(29));
}

// The centre is half the height of 25 text rows, 25 * 14 / 2 = 175 or 25 * 8 / 2 = 100, and the
// scale is that centre divided by 175.
INSTANTIATE_TEST_SUITE_P(Adapters, Probe,
                         ::testing::Values(ProbeCase{"Ega", platform::Adapter::Ega(), 9, 175, 1, 14, 43, true},
                                           ProbeCase{"Cga", platform::Adapter::Cga(), 8, 100, 0.5714286, 8, 25,
                                                     true},
                                           ProbeCase{"Mono", platform::Adapter::Mono(), 2, 100, 0.5714286, 8,
                                                     25, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StartUp, CursorSpriteIsAYellowRingLeftOffTheScreen) {
  Fixture f;
  core::StartDisplay(f.lk);
  const platform::Sprite& cur = f.lk.map.CursorSprite;
  // The size is asserted first because the indexes below depend on it. Pixels lie row by row, so 3
  // * 9 = 27 is the left end of the middle row, 35 its right end and 31 its centre.
  ASSERT_EQ(cur.w, 9);
  ASSERT_EQ(cur.h, 7);
  EXPECT_EQ(cur.pixels[3 * 9 + 0], 14);  // left and right of the ring
  EXPECT_EQ(cur.pixels[3 * 9 + 8], 14);
  EXPECT_EQ(cur.pixels[3 * 9 + 4], 0);  // hollow
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 9; ++x) EXPECT_EQ(f.Pixel(x, y), 0) << x << "," << y;
}

struct TailCase {
  std::string tail;
  bool reload;
  std::string ext;
};

class CommandLine : public ::testing::TestWithParam<TailCase> {};

TEST_P(CommandLine, ChoosesBackupOrExtension) {
  Fixture f;
  core::ReadCommandLine(f.lk, GetParam().tail);
  EXPECT_EQ(f.lk.core.reloadBackup, GetParam().reload);
  EXPECT_EQ(f.lk.core.configExt, GetParam().ext);
}

// A lone /B in either case, with or without spaces around it, asks for the backup. Otherwise up to
// three letters after the slash, upper-cased, become the extension: /hfx9 gives HFX and /Bx gives
// BX. No slash, or nothing after it, leaves LRK.
INSTANTIATE_TEST_SUITE_P(Tails, CommandLine,
                         ::testing::Values(TailCase{"/B", true, "LRK"}, TailCase{"/b", true, "LRK"},
                                           TailCase{" /B ", true, "LRK"}, TailCase{"/GPS", false, "GPS"},
                                           TailCase{"/gps", false, "GPS"}, TailCase{"/hfx9", false, "HFX"},
                                           TailCase{"/Bx", false, "BX"}, TailCase{"", false, "LRK"},
                                           TailCase{"gps", false, "LRK"}, TailCase{"/", false, "LRK"}),
                         [](const auto& info) { return "Tail" + std::to_string(info.index); });

TEST(StartUp, EndsReadyForTheMainLoop) {
  Fixture f;
  f.UseShippedData();
  core::StartUp(f.lk, {"", 0});
  EXPECT_EQ(f.lk.core.lastError, 0);
  EXPECT_EQ(f.lk.core.errorContext, "COMM");
  EXPECT_DOUBLE_EQ(f.lk.core.lastKeyTime, f.pf.clock.Now());  // no screen saver at once
  EXPECT_EQ(f.lk.tx.DigiPathTable[1], PadTo("*", 64));
  EXPECT_EQ(f.lk.map.MapListNames[169], Spaces(12));
  // The core owns the trap, and the platform must report to that same object.
  EXPECT_EQ(f.pf.errors.Installed(), f.lk.core.trap.get());
}

// The first screen is shown before the TNC's start-up pause, with the
// pause's notice on it: the window is not blank while the TNC starts.
TEST(StartUp, ShowsTheFirstScreenWhileTheTncStarts) {
  Fixture f;
  f.UseShippedData();
  ASSERT_TRUE(files::WriteDemoConfig(f.pf.disk));
  const auto cfgPath = f.dir.path() / "CFIGacar.LRK";
  std::string cfg;
  {
    // The inner block closes the file before it is written again, and binary mode keeps its line
    // ends as they are.
    std::ifstream in(cfgPath, std::ios::binary);
    cfg.assign(std::istreambuf_iterator<char>(in), {});
  }
  const size_t at = cfg.find("\"SIM:\"");
  ASSERT_NE(at, std::string::npos);
  // 6 is the length of SIM: with its two quotes. The new name leads to the memory port registered
  // below, so that has to happen before StartUp.
  cfg.replace(at, 6, "\"MEM:tnc\"");
  std::ofstream(cfgPath, std::ios::binary) << cfg;
  f.pf.ports.Register("MEM:", [](std::string_view rest, const platform::PortSettings&) {
    return std::make_unique<platform::MemoryPort>(std::string(rest));
  });
  struct Frames : platform::Presenter {
    int withNotice = 0;
    void Present(const platform::Screen& s) override {
      // The notice is 21 characters long and the comparison takes 20, so its last star is left
      // out. The visual page is read, as it is the one on show.
      withNotice += s.TextAt(s.VisualPage(), 1, 60, 20) == Left(" * Initializing TNC *", 20);
    }
  };
  auto frames = std::make_unique<Frames>();
  Frames& shown = *frames;
  f.pf.presenter = std::move(frames);
  core::StartUp(f.lk, {"", 0});
  EXPECT_GT(shown.withNotice, 0);
  EXPECT_EQ(f.Text(1, 60, 20), Spaces(20));  // gone once the TNC is set up
}

}  // namespace
}  // namespace lork
