/*
 * Raises error numbers through the platform's error hub and checks what the installed trap makes
 * of them: the text on row 1, the alert, and whether the caller skips, retries or is thrown out to
 * the red panel. A parameter table covers the basic decisions, and single tests cover the retry
 * limit, long names and the display probes. The panel tests run whole main loop passes over a port
 * that fails at its first look, so the failure travels from the TNC step up to the panel. Answers
 * for the panel must be queued, or a keyboard installed, before the pass starts.
 */
#include "core/error_trap.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <new>
#include <stdexcept>

#include "core/dispatch.h"
#include "core/run.h"
#include "core/text.h"
#include "support/fixture.h"

namespace lork {
namespace {

using platform::ErrorAction;
using platform::headless::ToneRecord;
using test::Fixture;

const std::vector<ToneRecord> kAlert3{{800, 3}, {400, 3}};

// Folds two ways of reporting into one value: Raise either returns skip or retry, or does not
// return and throws RedPanel.
enum class Outcome { kSkip, kRetry, kPanel };

struct TrapCase {
  int number;
  // Matters for number 69, which is listed both ways: with the GPS port enabled an overflow prints
  // nothing.
  bool gpsPort;
  std::string printed;  // on row 1 from column 52, or ending at column 80 when longer
  bool sound;           // alert sound 3
  Outcome outcome;
};

class TrapTable : public ::testing::TestWithParam<TrapCase> {};

TEST_P(TrapTable, ReportsRecordsAndDecides) {
  const TrapCase& tc = GetParam();
  Fixture f;
  core::InstallErrorTrap(f.lk);
  f.lk.cfg.gpsPortEnabled = tc.gpsPort ? -1 : 0;
  f.lk.core.errorContext = "MAPS\\X.MAP";

  // Starts as kPanel because a throw skips the assignment. If Raise returns, the value is
  // replaced, and the catch only has to check the number.
  Outcome got = Outcome::kPanel;
  try {
    got = f.pf.errors.Raise(tc.number) == ErrorAction::kRetry ? Outcome::kRetry : Outcome::kSkip;
  } catch (const core::RedPanel& e) {
    EXPECT_EQ(e.number, tc.number);
  }
  EXPECT_EQ(got, tc.outcome);
  EXPECT_EQ(f.lk.core.lastError, tc.number);
  // Up to 29 characters fit from column 52. The 37 characters of the subdirectory message start at
  // 81 - 37 = 44, so that they end at column 80.
  const int col = std::min(52, 81 - static_cast<int>(tc.printed.size()));
  // The padding makes this check that the rest of the row is blank too; an empty text means that
  // nothing was printed.
  EXPECT_EQ(f.Text(1, col, 81 - col), PadTo(tc.printed, 81 - col));
  EXPECT_EQ(f.Text(2, 1, 80), Spaces(80)) << "wrapped onto the cursor read-out";
  // The whole list of tones is compared, so an extra sound fails as well as a missing one.
  EXPECT_EQ(f.speaker.tones, tc.sound ? kAlert3 : std::vector<ToneRecord>{});
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, TrapTable,
    ::testing::Values(TrapCase{53, false, "MAPS\\X.MAP-NotFound", true, Outcome::kSkip},
                      TrapCase{52, false, "MAPS\\X.MAP-Bad#", true, Outcome::kSkip},
                      TrapCase{64, false, "MAPS\\X.MAP-BadName", true, Outcome::kSkip},
                      TrapCase{76, false, "ERROR! Check your LORK SUBDIRECTORIES", true, Outcome::kSkip},
                      TrapCase{62, false, "", false, Outcome::kSkip},
                      TrapCase{69, false, " Comm-buffer-overflow", false, Outcome::kSkip},
                      TrapCase{69, true, "", false, Outcome::kSkip},
                      TrapCase{57, false, "  I/O-glitch-", false, Outcome::kRetry},
                      TrapCase{2, false, "SYNTAX-error", true, Outcome::kPanel},
                      TrapCase{5, false, "", true, Outcome::kPanel},
                      TrapCase{61, false, "", true, Outcome::kPanel},
                      TrapCase{70, false, "", true, Outcome::kPanel}),
    [](const auto& info) {
      // GoogleTest needs unique names made of letters, digits and underscores. Number 69 occurs
      // twice, so the suffix keeps its two cases apart.
      return "Error" + std::to_string(info.param.number) + (info.param.gpsPort ? "WithGps" : "");
    });

TEST(ErrorTrap, DeviceErrorRetriesAreBounded) {
  Fixture f;
  auto& trap = core::InstallErrorTrap(f.lk);
  f.lk.core.errorContext = "COM1:";
  for (int i = 0; i < platform::kMaxRetries; ++i)
    EXPECT_EQ(f.pf.errors.Raise(57), ErrorAction::kRetry) << "retry " << i;
  // The retries themselves are silent; the alert comes only when the trap gives up.
  EXPECT_TRUE(f.speaker.tones.empty());
  // One more failure of the same operation: give up and say so.
  EXPECT_EQ(f.pf.errors.Raise(57), ErrorAction::kSkip);
  EXPECT_EQ(f.Text(1, 52, 16), "COM1:-I/O-error ");
  EXPECT_EQ(f.speaker.tones, kAlert3);
  // The next operation has its own retries.
  trap.NewOperation();
  EXPECT_EQ(f.pf.errors.Raise(57), ErrorAction::kRetry);
}

TEST(ErrorTrap, NameTooLongForRowOneKeepsItsEnd) {
  Fixture f;
  core::InstallErrorTrap(f.lk);
  // The name has 11 + 60 + 9 = 80 characters and the ending adds 8, making 88. Row 1 has 63
  // columns to spare, so the first 25 characters are dropped and the file name and reason remain.
  f.lk.core.errorContext = "/srv/share/" + std::string(60, 'd') + "/LORK.DAT";
  f.pf.errors.Raise(64);
  // Columns 18-80: right of the read-out, which fills columns 1-17.
  EXPECT_EQ(f.Text(1, 18, 63), Right(f.lk.core.errorContext + "-BadName", 63));
  EXPECT_EQ(f.Text(2, 1, 80), Spaces(80));
}

TEST(ErrorTrap, OverflowInTerminalModeClearsTheTrace) {
  Fixture f;
  core::InstallErrorTrap(f.lk);
  // The same number is raised under two traces. The terminal one is cleared, and the other, set
  // below, must be kept.
  f.lk.core.traceText = "TNCcomms";
  f.pf.errors.Raise(69);
  EXPECT_EQ(f.lk.core.traceText, "");
  f.lk.core.traceText = "in PltLines";
  f.pf.errors.Raise(69);
  EXPECT_EQ(f.lk.core.traceText, "in PltLines");
}

TEST(ErrorTrap, ProbeStagesOnlySetTheFallBack) {
  Fixture f;
  auto& trap = core::InstallErrorTrap(f.lk);
  auto& c = f.lk.core;
  // Each stage has its own fall-back for the same number 5: mode 9 falls to 8, mode 8 to 2, 43
  // rows to 25, and the second page is given up.
  trap.SetProbe(core::ProbeStage::kMode9);
  EXPECT_EQ(f.pf.errors.Raise(5), ErrorAction::kSkip);
  EXPECT_EQ(c.screenMode, 8);
  trap.SetProbe(core::ProbeStage::kMode8);
  f.pf.errors.Raise(5);
  EXPECT_EQ(c.screenMode, 2);
  trap.SetProbe(core::ProbeStage::kRows43);
  c.maxTextRows = 43;
  f.pf.errors.Raise(5);
  EXPECT_EQ(c.maxTextRows, 25);
  trap.SetProbe(core::ProbeStage::kSecondPage);
  f.pf.errors.Raise(5);
  EXPECT_FALSE(c.hasSecondPage);
  // A refusal during a probe is an expected answer, so it leaves no error number, sound or
  // message.
  EXPECT_EQ(c.lastError, 0);
  EXPECT_TRUE(f.speaker.tones.empty());
  EXPECT_EQ(f.Text(1, 52, 29), Spaces(29));

  // Any other failure during a probe gets the general handling.
  f.lk.core.errorContext = "X";
  EXPECT_EQ(f.pf.errors.Raise(53), ErrorAction::kSkip);
  EXPECT_EQ(f.Text(1, 52, 10), "X-NotFound");
  // A shorter message leaves nothing of the longer one after it.
  f.lk.core.errorContext = "HSTS\\SOMEWHAT-LONGER";
  // This message is 20 + 9 = 29 characters and fills columns 52 to 80 exactly. The next has only
  // 10, so 19 columns must be blanked behind it.
  f.pf.errors.Raise(53);
  f.lk.core.errorContext = "Y";
  f.pf.errors.Raise(53);
  EXPECT_EQ(f.Text(1, 52, 29), PadTo("Y-NotFound", 29));
}

// A TNC port whose first look at its bytes goes wrong in a chosen way (the
// TNC step comes before the keyboard, so the keys are left for the panel).
class FailingPort : public platform::MemoryPort {
 public:
  // The three ways a pass can fail: a standard exception, exhausted memory, or an error number
  // raised through the hub.
  enum class How { kThrowLogic, kThrowBadAlloc, kRaise70 };
  FailingPort(How how, platform::ErrorHub& hub) : how_(how), hub_(hub) {}
  int BytesWaiting() override {
    if (!failed_) {
      // Set before the failure, because a throw leaves the method at once. The port fails a single
      // time and then reports no bytes, so later passes can reach the keyboard.
      failed_ = true;
      switch (how_) {
        case How::kThrowLogic: throw std::out_of_range("slot 81");
        case How::kThrowBadAlloc: throw std::bad_alloc();
        case How::kRaise70: hub_.Raise(70); break;
      }
    }
    return 0;
  }

 private:
  How how_;
  platform::ErrorHub& hub_;
  bool failed_ = false;
};

struct PanelFixture : Fixture {
  // The display is started first, since the panel draws on it. The port is then marked as used, so
  // that the pass looks at it and meets the failure.
  explicit PanelFixture(FailingPort::How how) {
    core::StartDisplay(lk);
    lk.cfg.tncPortUsed = -1;
    lk.tnc.tncPort = std::make_unique<FailingPort>(how, pf.errors);
  }
};

TEST(RedPanel, ExceptionInAPassShowsThePanelAndEnterResumes) {
  PanelFixture f(FailingPort::How::kThrowLogic);
  // This text, the trace and the two station numbers below are what the panel prints, so each gets
  // a value that can be recognised on its row.
  f.lk.core.workText = "last line";
  f.lk.core.traceText = "in Xval";
  f.lk.stations.curLatest = 3;
  f.lk.stations.curPosit = 12;
  // The panel waits inside the pass, so its answer has to be in the queue beforehand.
  f.keys.Push("\r");
  core::MainLoopPass(f.lk);

  const int ch = f.lk.core.charHeight;
  EXPECT_EQ(f.Text(13, 1, 8), "LM,PM: 3");
  EXPECT_EQ(f.Text(13, 15, 3), " 12");
  EXPECT_EQ(f.Text(14, 1, 4), "A$: ");
  EXPECT_EQ(f.Text(15, 1, 12), "C$:last line");
  EXPECT_EQ(f.Text(16, 1, 10), "ES$in Xval");
  // The exception carries no error number of its own; the panel reports it as 51.
  EXPECT_EQ(f.Row(17), PadTo("OOOPS! ERR number  51  Hit ENTER to resume or Q to Quit", 80));
  // The two pixels lie at the right edge, at the top of text row 12 and the bottom of row 18, so
  // the coloured area encloses the panel's rows 13 to 17.
  EXPECT_EQ(f.VisiblePixel(639, 11 * ch), 12);
  EXPECT_EQ(f.VisiblePixel(639, 18 * ch - 1), 12);
  EXPECT_EQ(f.lk.core.lastError, 0);
  EXPECT_FALSE(f.lk.core.endProgram);

  // The loop goes on.
  f.keys.Push("a");
  core::MainLoopPass(f.lk);
  EXPECT_FALSE(f.lk.core.endProgram);
  EXPECT_EQ(f.keys.Waiting(), 0u);
}

TEST(RedPanel, AnswerOtherThanEnterEndsTheProgram) {
  PanelFixture f(FailingPort::How::kRaise70);
  f.keys.Type("q");
  f.keys.Push("\r");
  core::MainLoopPass(f.lk);
  EXPECT_EQ(f.Text(17, 1, 22), "OOOPS! ERR number  70 ");
  // The prompt with a two-digit number is 55 characters long, so the answer appears in column 56.
  EXPECT_EQ(f.Text(17, 56, 1), "q");  // the answer is echoed
  EXPECT_TRUE(f.lk.core.endProgram);
}

TEST(RedPanel, OutOfMemoryHasItsOwnText) {
  PanelFixture f(FailingPort::How::kThrowBadAlloc);
  f.keys.Push("\r");
  core::MainLoopPass(f.lk);
  EXPECT_EQ(f.Text(13, 1, 45), "OUT OF MEMORY!  TRY ELIMINATING SOME TSR's...");
  // The memory panel is shorter and has its error line on row 14 instead of 17. Enter resumes here
  // too.
  EXPECT_EQ(f.Text(14, 1, 21), "OOOPS! ERR number  7 ");
  EXPECT_FALSE(f.lk.core.endProgram);
}

TEST(RedPanel, FailuresDuringThePanelDoNotRecurse) {
  PanelFixture f(FailingPort::How::kRaise70);
  // The panel's own keyboard read fails too: a key that raises a panel
  // number through the hub. Then Enter.
  class RaisingKeys : public platform::Keyboard {
   public:
    explicit RaisingKeys(platform::ErrorHub& hub) : hub_(hub) {}
    std::string Poll() override {
      // The first poll fails and the second gives Enter. A failure that opened another panel would
      // not get back to this one's wait.
      if (n_++ == 0) {
        hub_.Raise(70);
        return "";
      }
      return "\r";
    }

   private:
    platform::ErrorHub& hub_;
    int n_ = 0;
  };
  f.pf.keyboard = std::make_unique<RaisingKeys>(f.pf.errors);
  core::MainLoopPass(f.lk);
  EXPECT_FALSE(f.lk.core.endProgram);
  // After the resume no trace of either failure may remain.
  EXPECT_EQ(f.lk.core.lastError, 0);
}

// The end of the run while the panel waits is no "Q": the run ends as it
// would anywhere else, a signal's end with its backup.
TEST(RedPanel, WaitEndsWhenTheRunIsAskedToEndAndTheEndKeepsItsBackup) {
  PanelFixture f(FailingPort::How::kRaise70);
  // The backup checked below goes into this directory.
  std::filesystem::create_directories(f.dir.path() / "BAKS");
  // This is the type that the language lets a signal handler write. The keyboard below sets it
  // from Poll, so the request arrives while the panel is already waiting, without a real signal.
  volatile std::sig_atomic_t signalled = 0;
  f.lk.core.endSignal = &signalled;
  struct SignalOnPoll : platform::Keyboard {
    volatile std::sig_atomic_t* flag;
    explicit SignalOnPoll(volatile std::sig_atomic_t* f) : flag(f) {}
    std::string Poll() override {
      *flag = SIGTERM;
      // An empty string means no key, so the wait can end only through the flag.
      return {};
    }
    void Flush() override {}
  };
  f.pf.keyboard = std::make_unique<SignalOnPoll>(&signalled);
  core::MainLoopPass(f.lk);
  // The end request was not taken as an answer to the panel; RunEnding reports it separately.
  EXPECT_FALSE(f.lk.core.endProgram);
  ASSERT_TRUE(core::RunEnding(f.lk));
  core::QuitProgram(f.lk);  // what Run does at a signal's end
  EXPECT_TRUE(std::filesystem::exists(f.dir.path() / "BAKS" / "BACKUP.BK"));

  // A key script's quit during the panel ends the run too, without a backup.
  PanelFixture g(FailingPort::How::kRaise70);
  // Here the request is present before the pass starts, and no key is queued; the panel's wait
  // must still come to an end.
  g.pf.exitRequested = true;
  core::MainLoopPass(g.lk);
  EXPECT_TRUE(core::RunEnding(g.lk));
}

}  // namespace
}  // namespace lork
