#include "core/error_trap.h"

#include <algorithm>
#include <memory>

#include "core/alerts.h"
#include "core/lork.h"
#include "core/run.h"
#include "core/text.h"
#include "files/open_files.h"

namespace lork::core {

using platform::ErrorAction;

namespace {

// Marks the trap busy while it handles one failure, so a failure raised
// by its own printing is only recorded.
class Busy {
 public:
  explicit Busy(int& depth) : depth_(depth) { ++depth_; }
  ~Busy() { --depth_; }
  Busy(const Busy&) = delete;
  Busy& operator=(const Busy&) = delete;

 private:
  int& depth_;
};

void PrintLine(platform::Screen& s, const std::string& text) {
  s.Print(text);
  s.NewLine();
}

// Messages go on row 1 from column 52. One too long for the row's end
// starts further left instead of wrapping onto the cursor read-out, which
// fills columns 1-17 of rows 1-3; past that room only its end is kept
// (a file name's tail and the kind of failure).
constexpr int kMessageCol = 52, kReadoutCols = 17;

void PrintMessage(platform::Screen& s, const std::string& text) {
  constexpr int kRoom = platform::Screen::kCols - kReadoutCols;
  const std::string shown = static_cast<int>(text.size()) > kRoom ? Right(text, kRoom) : text;
  const int col = std::min(kMessageCol, platform::Screen::kCols + 1 - static_cast<int>(shown.size()));
  s.Locate(1, col);
  // To the row's end: the tail of a longer text there must not read on.
  PrintLine(s, shown + std::string(platform::Screen::kCols + 1 - col - shown.size(), ' '));
}

// A dump item on one row of the panel: long work texts would scroll it away.
std::string FitRow(const std::string& text) { return Left(text, platform::Screen::kCols - 1); }

}  // namespace

ErrorTrap::~ErrorTrap() {
  if (lk_.pf.errors.Installed() == this) lk_.pf.errors.Install(nullptr);
}

ErrorAction ErrorTrap::Raise(int number) {
  auto& core = lk_.core;
  if (inPanel_ || depth_ > 0) {
    // Inside the panel or inside our own report: record only, never recurse.
    core.lastError = number;
    return ErrorAction::kSkip;
  }
  Busy busy(depth_);

  if (probe_ != ProbeStage::kNone && number == platform::kErrIllegalFunction) {
    switch (probe_) {
      case ProbeStage::kMode9: core.screenMode = 8; break;
      case ProbeStage::kMode8: core.screenMode = 2; break;
      case ProbeStage::kRows43: core.maxTextRows = 25; break;
      case ProbeStage::kSecondPage: core.hasSecondPage = false; break;
      case ProbeStage::kNone: break;
    }
    return ErrorAction::kSkip;
  }

  auto& s = lk_.pf.screen;
  core.lastError = number;
  s.Locate(1, 52);

  if (number == platform::kErrDeviceIO) {
    s.Print("  I/O-glitch-");
    if (ioRetries_ < platform::kMaxRetries) {
      ++ioRetries_;
      return ErrorAction::kRetry;
    }
    // The device keeps failing: give up on this operation and say which.
    ioRetries_ = 0;
    PrintMessage(s, core.errorContext + "-I/O-error");
    AlertSound(lk_, 3);
    return ErrorAction::kSkip;
  }

  if (number == platform::kErrCommOverflow) {
    if (!On(lk_.cfg.gpsPortEnabled)) s.Print(" Comm-buffer-overflow");
    if (core.traceText == "TNCcomms") core.traceText.clear();
    return ErrorAction::kSkip;
  }

  // A read past the end of a file is an expected end, not worth a beep.
  if (number == platform::kErrPastEnd) return ErrorAction::kSkip;

  AlertSound(lk_, 3);

  const char* suffix = nullptr;
  if (number == platform::kErrFileNotFound) suffix = "-NotFound";
  if (number == platform::kErrBadFileNumber) suffix = "-Bad#";
  if (number == platform::kErrBadFileName) suffix = "-BadName";
  if (suffix != nullptr) {
    PrintMessage(s, core.errorContext + suffix);
    files::CloseInputFiles(lk_);
    return ErrorAction::kSkip;
  }

  if (number == platform::kErrSyntax) {
    PrintMessage(s, "SYNTAX-error");
    throw RedPanel(number);
  }

  if (number == platform::kErrPathNotFound) {
    PrintMessage(s, "ERROR! Check your LORK SUBDIRECTORIES");
    return ErrorAction::kSkip;
  }

  throw RedPanel(number);
}

ErrorTrap& InstallErrorTrap(Lork& lk) {
  if (!lk.core.trap) lk.core.trap = std::make_shared<ErrorTrap>(lk);
  lk.pf.errors.Install(lk.core.trap.get());
  return *lk.core.trap;
}

namespace {

// One line typed at the panel, echoed; false when the run ends meanwhile.
bool ReadPanelLine(Lork& lk, std::string& answer) {
  auto& s = lk.pf.screen;
  answer.clear();
  if (!lk.pf.keyboard) return false;
  for (;;) {
    if (lk.pf.presenter) lk.pf.presenter->Present(s);
    if (RunEnding(lk)) return false;
    std::string key = lk.pf.keyboard->Poll();
    if (key.empty()) {
      lk.pf.Idle();
      continue;
    }
    if (key == "\r") return true;
    if (key == "\b") {
      if (!answer.empty() && s.Col() > 1) {
        answer.pop_back();
        s.Locate(s.Row(), s.Col() - 1);
        s.Print(" ");
        s.Locate(s.Row(), s.Col() - 1);
      }
      continue;
    }
    if (key.size() != 1 || static_cast<unsigned char>(key[0]) < 32) continue;
    answer += key;
    s.Print(key);
  }
}

}  // namespace

void RedPanelDialog(Lork& lk, int number) {
  auto& core = lk.core;
  auto& s = lk.pf.screen;
  ErrorTrap* trap = core.trap.get();
  struct PanelFlag {
    ErrorTrap* t;
    ~PanelFlag() {
      if (t) t->SetInPanel(false);
    }
  } flag{trap};
  if (trap) trap->SetInPanel(true);

  core.lastError = number;
  files::CloseAllFiles(lk);
  // The panel must be seen even when a drawing page was hidden.
  s.SetPages(s.ActivePage(), s.ActivePage());

  s.NewLine();
  PrintLine(s, "***");
  s.Locate(13, 1);
  const int ch = core.charHeight;
  s.FillBox(0, 11 * ch, 640, 18 * ch, 12);
  if (number == platform::kErrOutOfMemory) {
    PrintLine(s, "OUT OF MEMORY!  TRY ELIMINATING SOME TSR's...");
  } else {
    s.Print("LM,PM:" + NumText(lk.stations.curLatest));
    // The next print zone: zones are 14 columns wide.
    const int zone = (s.Col() - 1) / 14 * 14 + 15;
    if (zone <= platform::Screen::kCols) s.Locate(s.Row(), zone);
    PrintLine(s, NumText(lk.stations.curPosit));
    PrintLine(s, FitRow("A$:" + core.currentKey));
    PrintLine(s, FitRow("C$:" + core.workText));
    PrintLine(s, FitRow("ES$" + core.traceText));
  }
  s.Print("OOOPS! ERR number " + NumText(number) + "  Hit ENTER to resume or Q to Quit");

  std::string answer;
  const bool answered = ReadPanelLine(lk, answer);
  core.currentKey = answer;
  if (answered && answer.empty()) {
    core.lastError = 0;
  } else if (answered || !RunEnding(lk)) {
    core.endProgram = true;  // at once: no backup
    EndNote("ended at the error panel (error " + std::to_string(number) + "): no backup written");
  }
  // The run ending meanwhile (a signal, the window closed) is no answer: it
  // ends as it would anywhere else, with its backup.
}

}  // namespace lork::core
