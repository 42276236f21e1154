/*
 * Prints a world list of prefixes as text labels on the map screen. A small reader splits the file
 * into items, ReadDxCalls groups them in threes into records, and DxLabelAt turns each record's
 * projected pixel into a text cell or rejects it. DxCallAreas runs that chain and prints the
 * labels that survive.
 */
#include "special/dx_calls.h"

#include <cmath>

#include "core/lork.h"
#include "core/text.h"
#include "map/draw.h"
#include "platform/disk.h"

namespace lork::special {

namespace {

// The next item of the run: up to a comma or a line end, blanks around it
// dropped, a quoted item taken whole. False at the end of the text.
class Items {
 public:
  explicit Items(platform::InFile& in) : in_(in) {}
  bool Next(std::string& item) {
    // A position equal to the line length is still an item: after "a," it yields one empty item
    // before the next line is read.
    while (pos_ > line_.size()) {
      if (!in_.ReadLine(line_)) return false;
      pos_ = Trim(line_).empty() ? line_.size() + 1 : 0;  // blank lines hold no item
    }
    size_t end = line_.find(',', pos_);
    if (end == std::string::npos) end = line_.size();
    item = Trim(std::string_view(line_).substr(pos_, end - pos_));
    if (item.size() >= 2 && item.front() == '"' && item.back() == '"') item = item.substr(1, item.size() - 2);
    pos_ = end + 1;
    return true;
  }

 private:
  platform::InFile& in_;
  std::string line_;
  size_t pos_ = 1;  // past the end: read a line first
};

}  // namespace

std::vector<DxCall> ReadDxCalls(platform::InFile& in) {
  std::vector<DxCall> calls;
  Items items(in);
  std::string prefix, lat, lon;
  while (items.Next(prefix)) {
    if (prefix == "END") break;
    if (!items.Next(lat) || !items.Next(lon)) break;
    DxCall c{prefix, Val(lat), Val(lon)};
    // A non-finite number becomes 0, so the projection is handed finite coordinates.
    if (!std::isfinite(c.lat)) c.lat = 0;
    if (!std::isfinite(c.lon)) c.lon = 0;
    calls.push_back(std::move(c));
  }
  return calls;
}

std::optional<DxLabel> DxLabelAt(const Lork& lk, double x, double y, const std::string& prefix) {
  const int ch = lk.core.charHeight;
  // Written as a negated test so that a NaN coordinate, which fails each comparison, is rejected
  // before the rounding below.
  if (!(y > ch && y < 349 * lk.core.yScale && x > 8 && x < 616)) return std::nullopt;
  DxLabel label;
  label.row = static_cast<int>(std::lround(y / ch));
  label.col = static_cast<int>(std::lround(x / 8 + 3));
  if (label.row < 1 || label.row > lk.core.textRows || label.col < 1 || label.col > 80) return std::nullopt;
  // The room left shrinks by one character every 8 pixels: at x = 600 the label starts in column
  // 78 and keeps 2 characters.
  label.text = Left(RTrim(prefix), static_cast<int>(std::lround((616 - x) / 8)));
  return label;
}

void DxCallAreas(Lork& lk) {
  lk.core.traceText = "In DXall";
  std::string& context = lk.core.errorContext;
  const std::string saved = context;
  context = "SYSTEM\\DXcalls.dat";
  auto in = lk.pf.disk.OpenRead(context);
  context = saved;
  if (!in) return;
  auto& s = lk.pf.screen;
  for (const DxCall& c : ReadDxCalls(*in)) {
    const auto label = DxLabelAt(lk, map::Xval(lk, c.lon), map::Yval(lk, c.lat), c.prefix);
    if (!label || label->text.empty()) continue;
    s.Locate(label->row, label->col);
    s.Print(Left(label->text, 81 - label->col));
  }
}

}  // namespace lork::special
