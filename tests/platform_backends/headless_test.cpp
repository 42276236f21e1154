/*
 * Runs the headless platform on scripts, a stepped clock and a temporary directory, and checks
 * what it gives back: keys, mouse states, tones, snapshots and image comparisons. Polling the
 * keyboard is what moves a script along: steps before the next key take effect during the Poll
 * that reaches them. Tests therefore draw or advance the clock first and poll afterwards. Without
 * a script, keys are pushed into a queue instead.
 */
#include "platform/headless/headless.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/png_writer.h"

namespace lork::platform::headless {
namespace {

namespace fs = std::filesystem;

// Gives each test a directory of its own, which serves as the station directory and holds the
// script and output files, and is removed afterwards.
class HeadlessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "lork_backends_XXXXXX").string();
    // mkdtemp writes the final name over the X's in place, so dir_ can be set only after it.
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    std::error_code ec;
    // The error_code form reports failure without throwing, so a failed cleanup does not fail the
    // test.
    fs::remove_all(dir_, ec);
  }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  // A platform on a stepped clock at 12:00:00 (or `start`) with `script`.
  std::unique_ptr<Platform> Make(const std::string& script, Adapter adapter = Adapter::Ega(),
                                 double start = 43200, bool mouse = true) {
    Options o;
    o.adapter = adapter;
    o.stationDir = dir_;
    o.clock = Clock::Virtual(start, Date{2024, 5, 1}, 0);
    o.mouse = mouse;
    // An empty script leaves keysFile unset, which selects the queue keyboard.
    if (!script.empty()) {
      o.keysFile = Path("run.keys");
      // The temporary stream closes at the end of this statement, so the script is complete on
      // disk before MakePlatform reads it.
      std::ofstream(o.keysFile) << script;
    }
    return MakePlatform(o);
  }

  static std::string ReadFile(const std::string& path) {
    // Binary, so that a stray carriage return would show up in the checks.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }

  fs::path dir_;
};

TEST_F(HeadlessTest, WaitHoldsKeysBackForProgramTime) {
  auto p = Make("key a\nwait 2\nkey b\nkey c\nquit\nkey d\n");
  Keyboard& k = *p->keyboard;
  EXPECT_EQ(k.Poll(), "a");
  EXPECT_EQ(k.Poll(), "");  // the wait starts here
  p->clock.Advance(1.5);
  EXPECT_EQ(k.Poll(), "");
  k.Flush();  // scripted keys are not type-ahead
  // 1.5 + 0.6 = 2.1 seconds, just past the wait of 2.
  p->clock.Advance(0.6);
  EXPECT_EQ(k.Poll(), "b");
  EXPECT_EQ(k.Poll(), "c");
  EXPECT_FALSE(p->exitRequested);
  // The quit step takes effect when a Poll reaches it, not when the key before it is handed out.
  EXPECT_EQ(k.Poll(), "");
  EXPECT_TRUE(p->exitRequested);
  EXPECT_EQ(k.Poll(), "");  // nothing after quit
  EXPECT_TRUE(ScriptKeysOf(*p)->Done());
}

TEST_F(HeadlessTest, WaitCountsFromWhenReachedAndRunsPastMidnight) {
  // The wait starts at 86398.5, so its end as a plain clock reading would be 86401.5, which a
  // clock that wraps at 86400 cannot show. Elapsed time has to be counted across midnight.
  auto p = Make("wait 3\nkey x\n", Adapter::Ega(), 86398);
  Keyboard& k = *p->keyboard;
  p->clock.Advance(0.5);  // time before the first poll does not count
  EXPECT_EQ(k.Poll(), "");
  p->clock.Advance(2.5);  // now 00:00:01, 2.5 s after the wait began
  EXPECT_LT(p->clock.Now(), 10);
  EXPECT_EQ(k.Poll(), "");
  // Exactly 3 seconds have now passed, and that is enough.
  p->clock.Advance(0.5);
  EXPECT_EQ(k.Poll(), "x");
  EXPECT_EQ(k.Poll(), "");
}

TEST_F(HeadlessTest, SnapshotsWriteTheVisiblePageWhenReached) {
  for (int mode : {9, 8}) {
    SCOPED_TRACE(mode);
    const std::string png = Path("shot" + std::to_string(mode) + ".png");
    const std::string txt = Path("shot" + std::to_string(mode) + ".txt");
    auto p = Make("key a\nsnapshot " + png + "\nscreen-text " + txt + "\nkey b\n",
                  mode == 9 ? Adapter::Ega() : Adapter::Cga());
    Screen& s = p->screen;
    ASSERT_TRUE(s.SetMode(mode));
    EXPECT_EQ(p->keyboard->Poll(), "a");
    EXPECT_FALSE(fs::exists(png));  // not before its turn
    // Drawn after the first Poll, so finding it in the files proves that they show the screen as
    // it is when the step is reached.
    s.FillBox(10, 20, 19, 29, 4);
    s.Locate(3, 5);
    s.Print("HELLO");
    // One Poll writes both files and goes on to the next key.
    EXPECT_EQ(p->keyboard->Poll(), "b");

    auto img = ReadPng(png);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->width, 640);
    EXPECT_EQ(img->height, mode == 9 ? 350 : 200);
    EXPECT_EQ(img->At(15, 25), s.Rgb(4));
    EXPECT_EQ(img->At(0, 0), s.Rgb(0));

    std::string text = ReadFile(txt);
    // 25 rows of 80 characters plus a newline. Row 3 starts at byte 162, and column 5 puts four
    // blanks before the text.
    ASSERT_EQ(text.size(), 25u * 81u);
    std::string row3 = text.substr(2 * 81, 81);
    EXPECT_EQ(row3, "    HELLO" + std::string(71, ' ') + "\n");
    EXPECT_EQ(text.find('\r'), std::string::npos);
  }
}

TEST_F(HeadlessTest, SnapshotOfPageOneWhenShown) {
  const std::string png = Path("p1.png");
  auto p = Make("snapshot " + png + "\n");
  Screen& s = p->screen;
  ASSERT_TRUE(s.SetPages(1, 1));
  s.FillBox(0, 0, 639, 349, 2);
  // Drawing goes back to page 0 while page 1 stays on view, so a snapshot of the drawing page
  // would miss the box.
  ASSERT_TRUE(s.SetPages(0, 1));
  p->keyboard->Poll();
  auto img = ReadPng(png);
  ASSERT_TRUE(img);
  EXPECT_EQ(img->At(320, 175), s.Rgb(2));
}

TEST_F(HeadlessTest, UnwritableSnapshotDoesNotStopTheScript) {
  auto p = Make("snapshot /nonexistent-dir/x.png\nkey a\n");
  EXPECT_EQ(p->keyboard->Poll(), "a");
}

TEST_F(HeadlessTest, MouseStepsReachTheMouseOneAtATime) {
  auto p = Make("click 10 20\nkey x\nrclick 5 6\nmouse 100 200\n");
  Mouse& m = *p->mouse;
  Keyboard& k = *p->keyboard;
  EXPECT_TRUE(m.Reset());
  // A mouse step uses up a whole Poll, which gives the program a chance to read the mouse before
  // the next key.
  EXPECT_EQ(k.Poll(), "");  // the click, and no key in the same poll
  MouseState s = m.State();
  EXPECT_EQ(s.buttons, 1);
  EXPECT_EQ(s.x, 10);
  EXPECT_EQ(s.y, 20);
  // Reading the state ends the scripted press, so a click is seen once.
  EXPECT_EQ(m.State().buttons, 0);  // released
  EXPECT_EQ(k.Poll(), "x");
  EXPECT_EQ(k.Poll(), "");
  EXPECT_EQ(m.State().buttons, 2);
  EXPECT_EQ(k.Poll(), "");
  s = m.State();
  EXPECT_EQ(s.buttons, 0);
  EXPECT_EQ(s.x, 100);
  EXPECT_EQ(s.y, 200);
  m.SetPosition(320, 175);
  EXPECT_EQ(m.State().x, 320);
}

TEST_F(HeadlessTest, AbsentMouseAnswersNothing) {
  auto p = Make("click 10 20\nkey x\n", Adapter::Ega(), 43200, /*mouse=*/false);
  EXPECT_FALSE(p->mouse->Reset());
  // The click still takes its Poll without a mouse, so the keys arrive at the same polls either
  // way.
  EXPECT_EQ(p->keyboard->Poll(), "");
  MouseState s = p->mouse->State();
  EXPECT_EQ(s.buttons, 0);
  EXPECT_EQ(s.x, 0);
  EXPECT_EQ(p->keyboard->Poll(), "x");
}

TEST_F(HeadlessTest, WithoutScriptTestsPushKeys) {
  auto p = Make("");
  QueueKeyboard* q = QueueKeysOf(*p);
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(ScriptKeysOf(*p), nullptr);
  q->Push(Key::kF1);
  q->Type("ab");
  // The length is given because the code starts with a zero byte, where a C string would end.
  EXPECT_EQ(p->keyboard->Poll(), std::string("\0;", 2));
  EXPECT_EQ(p->keyboard->Poll(), "a");
  q->Push("c");
  // Pushed keys count as type-ahead and are dropped, unlike scripted ones.
  p->keyboard->Flush();
  EXPECT_EQ(p->keyboard->Poll(), "");
  EXPECT_NE(dynamic_cast<NullPresenter*>(p->presenter.get()), nullptr);
  EXPECT_FALSE(p->presenter->CloseRequested());
}

TEST_F(HeadlessTest, BadScriptIsRefusedBeforeTheRun) {
  try {
    // Make itself must throw: the script is checked whole before its first step runs.
    Make("enter\nwiat 2\n");
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), Path("run.keys") + ":2: unknown step 'wiat 2'");
  }
}

TEST_F(HeadlessTest, SpeakerRecordsTones) {
  auto p = Make("");
  RecordingSpeaker* sp = SpeakerOf(*p);
  ASSERT_NE(sp, nullptr);
  p->speaker->Tone(800, 3);
  p->speaker->Tone(0, 1.82);
  EXPECT_EQ(sp->tones, (std::vector<ToneRecord>{{800, 3}, {0, 1.82}}));
  sp->Clear();
  EXPECT_TRUE(sp->tones.empty());
}

TEST(RecordingSpeaker, LongRunKeepsTheLatestTones) {
  RecordingSpeaker sp;
  for (size_t i = 0; i < RecordingSpeaker::kMaxTones + 10; ++i) sp.Tone(static_cast<double>(i), 1);
  // A bound, not an exact size, so the recorder may drop old tones in blocks. The last tone pushed
  // has index kMaxTones + 9.
  EXPECT_LE(sp.tones.size(), RecordingSpeaker::kMaxTones);
  EXPECT_EQ(sp.tones.back().hz, static_cast<double>(RecordingSpeaker::kMaxTones + 9));
}

TEST_F(HeadlessTest, ComparePngReportsAndWritesTheDifference) {
  auto p = Make("");
  Screen& s = p->screen;
  s.FillBox(100, 50, 109, 59, 14);
  const std::string golden = Path("golden.png");
  ASSERT_TRUE(WritePng(s, 0, golden));
  EXPECT_TRUE(ComparePng(s, 0, golden, Path("out")).same);
  // A match writes nothing, not even the output directory.
  EXPECT_FALSE(fs::exists(Path("out")));

  s.PSet(3, 2, 12);
  s.PSet(600, 300, 12);
  PngComparison c = ComparePng(s, 0, golden, Path("out"));
  EXPECT_FALSE(c.same);
  // The box is in both images, so the two new points are the whole difference, and (3,2) comes
  // first.
  EXPECT_EQ(c.differing, 2);
  EXPECT_EQ(c.firstX, 3);
  EXPECT_EQ(c.firstY, 2);
  EXPECT_NE(c.message.find("2 pixels differ, first at (3,2)"), std::string::npos) << c.message;
  auto diff = ReadPng(Path("out/golden.diff.png"));
  ASSERT_TRUE(diff);
  EXPECT_EQ(diff->At(3, 2), 0xFF0000u);
  // Inside the unchanged box: red is kept for pixels that differ.
  EXPECT_NE(diff->At(105, 55), 0xFF0000u);
  EXPECT_TRUE(ReadPng(Path("out/golden.actual.png")));
  EXPECT_TRUE(ReadPng(Path("out/golden.expected.png")));

  c = ComparePng(s, 0, Path("missing.png"), Path("out"));
  EXPECT_FALSE(c.same);
  EXPECT_NE(c.message.find("cannot read"), std::string::npos);
}

TEST_F(HeadlessTest, FailedWritesLeaveNothingBehind) {
  auto p = Make("");
  EXPECT_FALSE(WritePng(p->screen, 0, Path("no/such/dir/x.png")));
  EXPECT_FALSE(WriteScreenText(p->screen, 0, Path("no/such/dir/x.txt")));
  // Page 2 is refused before a file is created.
  EXPECT_FALSE(WritePng(p->screen, 2, Path("x.png")));
  // Must come before junk.png is written into the same directory.
  EXPECT_TRUE(fs::is_empty(dir_));
  EXPECT_FALSE(ReadPng(Path("x.png")));
  std::ofstream(Path("junk.png")) << "not a png";
  EXPECT_FALSE(ReadPng(Path("junk.png")));
}

}  // namespace
}  // namespace lork::platform::headless
