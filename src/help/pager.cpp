// The text-file viewer: one page of 23 lines at a time, forward at will,
// one page back at most.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/lork.h"
#include "core/prompts.h"
#include "core/run.h"
#include "core/text.h"
#include "files/open_files.h"
#include "help/help.h"

namespace lork::help {

namespace {

const std::string kPgDn("\0Q", 2), kPgUp("\0I", 2), kDown("\0P", 2);

constexpr std::string_view kPagerFrame =
    " F1(HELP)-FILES:   Use Down arrow key and PgDN to scroll.  Q to QUIT.          ";

// One screen row of a file line: tabs to the next stop of 8, cut or padded
// to the row, so every line takes exactly one row whatever the file holds
// and covers what the row showed before.
std::string RowText(const std::string& line) {
  std::string out;
  for (char c : line) {
    if (out.size() >= platform::Screen::kCols) break;
    if (c == '\t') {
      out.append(8 - out.size() % 8, ' ');
    } else {
      out += c;
    }
  }
  return PadTo(out, platform::Screen::kCols);
}

// The lines read so far, so that the page before can be shown again.
class Pages {
 public:
  explicit Pages(platform::InFile& file) : file_(file) {}

  // Line `i` (0-based), reading on as far as needed; false past the end.
  bool Line(size_t i, std::string& out) {
    std::string line;
    while (read_.size() <= i && file_.ReadLine(line)) read_.push_back(RowText(line));
    if (i >= read_.size()) return false;
    out = read_[i];
    return true;
  }
  // True when line `i` does not exist: the file ends before it.
  bool EndsBefore(size_t i) {
    std::string unused;
    return !Line(i, unused);
  }
 private:
  platform::InFile& file_;
  std::vector<std::string> read_;
};

// The pager's print region: the rows above the frame row, given back to
// the whole screen at the end whatever happens.
class PagerRegion {
 public:
  explicit PagerRegion(Lork& lk) : lk_(lk) {
    const int rows = lk.pf.screen.TextRows();
    lk.pf.screen.SetPrintRegion(1, std::max(1, rows - 1));
  }
  ~PagerRegion() { lk_.pf.screen.SetPrintRegion(1, lk_.pf.screen.TextRows()); }
  PagerRegion(const PagerRegion&) = delete;
  PagerRegion& operator=(const PagerRegion&) = delete;

 private:
  Lork& lk_;
};

void Present(Lork& lk) {
  if (lk.pf.presenter) lk.pf.presenter->Present(lk.pf.screen);
}

}  // namespace

std::string TextFileName(int place, const std::string& fileName) {
  std::string name = fileName;
  if (Right(name, 5).find('.') == std::string::npos) name += ".TXT";
  if (place != kPlaceAsTyped) name = (place == kPlaceSystem ? "SYSTEM\\" : "README\\") + name;
  return name;
}

void ShowTextFile(Lork& lk, int place, const std::string& fileName) {
  auto& c = lk.core;
  auto& scr = lk.pf.screen;
  const std::string name = TextFileName(place, fileName);
  c.errorContext = name;
  // A missing or refused name is reported by the error trap as it fails.
  std::unique_ptr<platform::InFile> file = lk.pf.disk.OpenRead(name);
  if (!file) return;
  files::OpenInput held(lk, file.get());

  core::TextScreen(lk);
  scr.Print("Loading " + name + "...");
  const int frameRow = c.textRows;
  scr.Locate(frameRow, 1);
  scr.Print(kPagerFrame);
  core::FrameRow(lk, frameRow, 11);
  scr.Locate(1, 1);

  PagerRegion region(lk);
  Pages pages(*file);
  size_t next = 0;      // the next line to print
  size_t furthest = 0;  // the furthest `next` has been
  int pageCount = 0;    // lines printed since the last page key
  double lastKey = lk.pf.clock.Now();
  while (!pages.EndsBefore(next)) {
    std::string line;
    while (pageCount < kPageLines && pages.Line(next, line)) {
      scr.Print(line);
      scr.NewLine();
      ++next;
      ++pageCount;
    }
    furthest = std::max(furthest, next);
    if (pages.EndsBefore(next) || core::RunEnding(lk)) break;
    Present(lk);
    std::string key = lk.pf.keyboard ? lk.pf.keyboard->Poll() : std::string();
    if (key.empty()) {
      if (core::SecondsSince(lk, lastKey) > kPagerTimeout) break;
      lk.pf.Idle();
      continue;
    }
    lastKey = lk.pf.clock.Now();
    key = UCase(key);
    if (key == "Q") break;
    if (key == kPgDn || key == "\r" || key == " ") {
      pageCount = 0;
    } else if (key == kDown) {
      pageCount = kPageLines - 1;
    } else if (key == kPgUp && next > static_cast<size_t>(kPageLines)) {
      // Back to the page before the one shown, but never more than one
      // page behind the furthest line read.
      const size_t top = next - std::min(next, static_cast<size_t>(2 * kPageLines));
      if (furthest - top <= static_cast<size_t>(2 * kPageLines)) {
        for (int row = 1; row < frameRow; ++row) core::BlankRow(lk, row);
        scr.Locate(1, 1);
        next = top;
        pageCount = 0;
      }
    }
  }
  core::BlankRow(lk, frameRow);
  c.errorContext = "COMM";
}

}  // namespace lork::help
