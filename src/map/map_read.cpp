/*
 * Turns map-list and map-file text into the tables of MapState. A map file is first parsed whole
 * into a ParsedMapFile, without touching any slot, and Install then copies it into one; the cached
 * reader puts MapFileCache between the two steps. LineFields is a cursor over one line, and
 * NumberStream chains such cursors where the plain encoding lets numbers run across lines. The
 * header has to be read first, because its eighth line decides how the point records are read.
 * Points and labels count from 1, with element 0 as filler.
 */
#include "map/map_read.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/text.h"

namespace lork::map {

namespace {

bool Blank(char c) { return c == ' ' || c == '\t'; }

// Files give any number; the tables and the drawing want sane ones.
double Bounded(double v) { return std::clamp(v, -1e9, 1e9); }

// Rounds halves away from zero and saturates: 2.5 gives 3, 40000 gives 32767. Bounding first keeps
// a huge value within what llround can return.
int16_t ToInt16(double v) {
  return static_cast<int16_t>(std::clamp<long long>(std::llround(Bounded(v)), INT16_MIN, INT16_MAX));
}

bool StartsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

// Numbers across line ends, as the plain encoding runs: a point's two
// numbers may share a line or not; a colour ends its line.
class NumberStream {
 public:
  explicit NumberStream(platform::InFile& in) : in_(in) {}
  bool Next(double& v) {
    while (!have_ || fields_.AtEnd()) {
      if (!in_.ReadLine(line_)) return false;
      // fields_ only views line_, so it has to be rebuilt after each line read into that string.
      // Blank lines are passed over by the loop.
      fields_ = LineFields(line_);
      have_ = true;
    }
    v = fields_.Number();
    return true;
  }
  // Forgetting the line makes the next Next start on a fresh one, so whatever follows a colour on
  // its line is ignored.
  void SkipRestOfLine() { have_ = false; }

 private:
  platform::InFile& in_;
  std::string line_;
  LineFields fields_{""};
  bool have_ = false;
};

// The special records of the compressed encoding (a trailing blank or two
// after them is forgiven: a three-character record never matches).
bool IsLine(const std::string& line, std::string_view what) { return RTrim(line) == what; }

}  // namespace

// ------------------------------------------------------------- LineFields

void LineFields::SkipBlanks() {
  while (pos_ < s_.size() && Blank(s_[pos_])) ++pos_;
}

// At most one comma goes, so an empty field still counts: "1,,2" reads as 1, 0, 2.
void LineFields::EndField() {
  SkipBlanks();
  if (pos_ < s_.size() && s_[pos_] == ',') ++pos_;
}

double LineFields::Number() {
  SkipBlanks();
  size_t end = pos_;
  while (end < s_.size() && s_[end] != ',' && !Blank(s_[end])) ++end;
  const double v = Val(s_.substr(pos_, end - pos_));
  pos_ = end;
  EndField();
  return v;
}

std::string LineFields::Text(bool stopAtBlank) {
  SkipBlanks();
  if (pos_ < s_.size() && s_[pos_] == '"') {
    const size_t close = s_.find('"', pos_ + 1);
    // Without a closing quote the text runs to the end of the line.
    const size_t stop = close == std::string_view::npos ? s_.size() : close;
    std::string text(s_.substr(pos_ + 1, stop - pos_ - 1));
    // With no closing quote, stop + 1 would lie past the end, and substr throws for such a start.
    pos_ = std::min(s_.size(), stop + 1);
    const size_t comma = s_.find(',', pos_);
    pos_ = comma == std::string_view::npos ? s_.size() : comma + 1;
    return text;
  }
  // For "New York,40" this gives "New York" and leaves 40; with stopAtBlank it gives "New", and
  // "York" becomes the next field.
  size_t end = pos_;
  while (end < s_.size() && s_[end] != ',' && !(stopAtBlank && Blank(s_[end]))) ++end;
  std::string text = RTrim(s_.substr(pos_, end - pos_));
  pos_ = end;
  EndField();
  return text;
}

std::string_view LineFields::Rest() const {
  size_t p = pos_;
  while (p < s_.size() && Blank(s_[p])) ++p;
  return s_.substr(p);
}

bool LineFields::AtEnd() const { return Rest().empty(); }

// ---------------------------------------------------------------- helpers

bool DecodeCompressed(std::string_view line, int& x, int& y) {
  if (line.size() < 3) return false;
  // Through unsigned char, codes above 127 stay positive where plain char is signed.
  const int a = static_cast<unsigned char>(line[0]);
  const int b = static_cast<unsigned char>(line[1]);
  const int c = static_cast<unsigned char>(line[2]) - 27;
  // Floor division, so that a character below code 27 still decodes to
  // the same arithmetic instead of a rounding toward zero.
  const int h = c >= 0 ? c / 8 : -((-c + 7) / 8);
  // Floor division keeps l in 0..7: c = 20 gives h = 2, l = 4, and c = -1 gives h = -1, l = 7.
  // Codes 30, 29, 47 thus decode to x = 50, y = 20.
  const int l = c - 8 * h;
  x = 16 * (a - 27) + h;
  y = 8 * (b - 27) + l;
  return true;
}

double ListRangePower(double r) {
  if (!(r > 0) || !std::isfinite(r)) return 8192;
  // The small addend keeps a logarithm that falls a hair short of a whole number from dropping a
  // full power: 64 stays 64, while 100 gives 64.
  const double p = std::exp2(std::floor(std::log2(r) + 1e-6));
  return std::clamp(p, 0.03125, 8192.0);
}

// ---------------------------------------------------------------- readers

MapListRead ReadMapList(platform::InFile& in, MapState& m) {
  MapListRead r;
  m.mapCount = 0;
  m.mapListDefaultNote = false;
  std::string line;

  if (in.ReadLine(line)) {
    r.lat = Bounded(LineFields(line).Number());
    // Past the first 14 characters, where the number sits: a comment that
    // holds it past its own 14th character holds it there too.
    r.defaultNote = Instr(line, "DEFAULT", 15) > 0;
  }
  if (in.ReadLine(line)) r.lon = Bounded(LineFields(line).Number());
  if (in.ReadLine(line)) r.range = Bounded(LineFields(line).Number());
  bool begun = false;
  if (in.ReadLine(line)) {
    LineFields f(line);
    // Read only to step over the number in front of the symbol table.
    f.Number();
    const std::string rest(f.Rest());
    // The length must match exactly, trailing blanks included: 7 characters of prefix and 17 of
    // table.
    if (StartsWith(rest, "!LORK1<") && rest.size() == 24) r.symbolTable = Mid(rest, 8, 17);
    begun = RTrim(rest) == "* BEGIN *";
  }
  m.mapListDefaultNote = r.defaultNote;
  while (!begun && in.ReadLine(line)) begun = RTrim(line) == "* BEGIN *";

  int i = 1;
  while (begun && i <= kListMaps && in.ReadLine(line)) {
    if (Trim(line).empty()) continue;
    LineFields f(line);
    const std::string name = f.Text(true);
    m.MapListNames[i] = PadTo(name, 12);
    m.MapListLat[i] = static_cast<float>(Bounded(f.Number()));
    m.MapListLon[i] = static_cast<float>(Bounded(f.Number()));
    m.MapListRange[i] = static_cast<float>(Bounded(f.Number()));
    // The record is already stored at i, but a starred name does not advance i, so the next record
    // overwrites it. Readers must stop at mapCount, as a starred last record stays behind it.
    if (!StartsWith(name, "*")) {
      m.mapCount = i;
      ++i;
    }
  }
  // One past the last map kept: three maps give 4.
  r.taken = i;
  r.tooMany = i >= kListMaps;
  return r;
}

namespace {

// The whole reading of a map file, apart from any slot.
void ParseMapFile(platform::InFile& in, double yScale, ParsedMapFile& f) {
  MapFileRead& r = f.read;
  std::string line;
  for (int i = 1; i <= 8 && in.ReadLine(line); ++i) {
    if (i <= 3) {
      const float v = static_cast<float>(Bounded(LineFields(line).Number()));
      (i == 1 ? f.originLat : i == 2 ? f.originLon : f.scale) = v;
    } else if (i == 8) {
      r.compressed = StartsWith(UCase(LTrim(line)), "COMPRESSED");
    }
  }

  // Shares the file with the direct ReadLine calls and takes no line until asked, so the
  // compressed branch can leave it unused.
  NumberStream numbers(in);
  // The colour that follows a break: the next number in the file, whose
  // line is then done. False at the end of the file.
  auto readColour = [&](double& colour) {
    if (!r.compressed) {
      if (!numbers.Next(colour)) return false;
      numbers.SkipRestOfLine();
      return true;
    }
    while (in.ReadLine(line)) {
      if (Trim(line).empty()) continue;
      colour = LineFields(line).Number();
      return true;
    }
    return false;
  };

  auto& px = f.x;
  auto& py = f.y;
  // The filler at index 0 puts record n at px[n].
  px.assign(1, 0);
  py.assign(1, 0);
  px.reserve(kSlotPoints + 1);
  py.reserve(kSlotPoints + 1);
  int n = 0;
  bool labelsFollow = false;
  for (;;) {
    int x = 0;
    double y = 0;
    if (r.compressed) {
      if (!in.ReadLine(line)) break;
      // Both markers must be tested before decoding, since they are long enough to pass as points:
      // " 0,0" would decode to (82, 169).
      if (IsLine(line, " 0,0")) {
        x = 0, y = 0;
      } else if (IsLine(line, " 0,-1")) {
        x = 0, y = -1;
      } else {
        int yi = 0;
        if (!DecodeCompressed(line, x, yi)) continue;  // too short to be a record
        y = yi;
      }
    } else {
      double xv = 0;
      if (!numbers.Next(xv)) break;
      // The break test sees the rounded value, so an x of 0.4 also becomes a break.
      x = ToInt16(xv);
      numbers.Next(y);  // a lone last number leaves y at 0
    }
    const bool isBreak = x == 0;
    // Tested on y as read, before any scaling by yScale.
    const bool isEnd = isBreak && y == -1;
    if (n == kSlotPoints) {
      // A full slot still takes its end marker, so the labels are read.
      if (!isEnd) {
        r.tooLarge = true;
        break;
      }
      // The end marker's colour has to be consumed here too, or its line would be taken for the
      // first label.
      double dropped;
      readColour(dropped);
      labelsFollow = true;
      break;
    }
    ++n;
    // The cast loses nothing: decoded x lies in -436..3676, and plain x has been through ToInt16.
    px.push_back(static_cast<int16_t>(x));
    if (!isBreak) {
      py.push_back(ToInt16(y * yScale));
      continue;
    }
    // A break's y slot holds a colour, so it is not scaled. The record's own y stays only when the
    // file ends before a colour.
    py.push_back(ToInt16(y));
    double colour;
    if (readColour(colour)) py.back() = ToInt16(colour);
    if (isEnd) {
      labelsFollow = true;
      break;
    }
  }
  r.points = n;

  int k = 0;
  f.labelName.assign(1, std::string());
  f.labelLat.assign(1, 0);
  f.labelLon.assign(1, 0);
  f.labelMinRange.assign(1, 0);
  // Labels are read straight from the file. That works because readColour finished its line,
  // leaving no numbers waiting in the stream. Without an end marker there are no labels.
  while (labelsFollow && in.ReadLine(line)) {
    if (Trim(line).empty()) continue;
    if (k == kSlotLabels) {
      r.tooLarge = true;
      break;
    }
    ++k;
    LineFields fields(line);
    // Label names may contain blanks; only a comma or a closing quote ends them.
    f.labelName.push_back(PadTo(fields.Text(false), 12));
    f.labelLat.push_back(static_cast<float>(Bounded(fields.Number())));
    f.labelLon.push_back(static_cast<float>(Bounded(fields.Number())));
    f.labelMinRange.push_back(static_cast<float>(Bounded(fields.Number())));
  }
  r.labels = k;
  f.lines = std::make_shared<const MapLines>(FindLines(px.data(), py.data(), n));
}

// Records and labels past the counts keep what an earlier map left there:
// nothing reads them.
MapFileRead Install(const ParsedMapFile& f, MapState& m, int slot) {
  const MapFileRead& r = f.read;
  m.MapSlotOriginLat[slot] = f.originLat;
  m.MapSlotOriginLon[slot] = f.originLon;
  m.MapSlotScale[slot] = f.scale;
  std::copy(f.x.begin() + 1, f.x.end(), m.MapPointX[slot].begin() + 1);
  std::copy(f.y.begin() + 1, f.y.end(), m.MapPointY[slot].begin() + 1);
  for (int k = 1; k <= r.labels; ++k) {
    m.MapLabelName[slot][k] = f.labelName[k];
    m.MapLabelLat[slot][k] = f.labelLat[k];
    m.MapLabelLon[slot][k] = f.labelLon[k];
    m.MapLabelMinRange[slot][k] = f.labelMinRange[k];
  }
  m.MapSlotPointCount[slot] = r.points;
  m.MapSlotLabelCount[slot] = static_cast<float>(r.labels);
  m.MapSlotTooLarge[slot] = r.tooLarge;
  // The list must be replaced together with the points: DrawLines skips or draws whole lines by
  // these boxes and record numbers. It is shared with the cached file, not copied.
  m.MapSlotLines[slot] = f.lines;
  return r;
}

}  // namespace

MapLines FindLines(const int16_t* x, const int16_t* y, int count) {
  MapLines lines;
  // A break in the last record starts no line, just as DrawLines stops there.
  for (int k = 1; k < count; ++k) {
    if (x[k] != 0) continue;
    MapLine l;
    l.start = static_cast<int16_t>(k);
    // The box starts inside out, so a break without points keeps minX > maxX, which DrawLines
    // takes as nothing to draw.
    l.minX = l.minY = INT16_MAX;
    l.maxX = l.maxY = INT16_MIN;
    int e = k + 1;
    for (; e <= count && x[e] != 0; ++e) {
      l.minX = std::min(l.minX, x[e]);
      l.maxX = std::max(l.maxX, x[e]);
      l.minY = std::min(l.minY, y[e]);
      l.maxY = std::max(l.maxY, y[e]);
    }
    l.end = static_cast<int16_t>(e - 1);
    lines.push_back(l);
    // Resumes at the record that ended the line: a break at 4 with points 5 to 7 sets k to 7, and
    // the loop goes on at 8. For two breaks in a row, end equals start.
    k = e - 1;
  }
  return lines;
}

MapFileRead ReadMapFile(platform::InFile& in, MapState& m, int slot, double yScale) {
  ParsedMapFile f;
  f.yScale = yScale;
  ParseMapFile(in, yScale, f);
  return Install(f, m, slot);
}

MapFileRead ReadMapFileCached(platform::InFile& file, MapState& m, int slot, double yScale) {
  if (!m.fileCache) m.fileCache = std::make_shared<MapFileCache>();
  // yScale is part of the key because the stored y values are already multiplied by it.
  std::shared_ptr<const ParsedMapFile> f = m.fileCache->Find(file.Content(), yScale);
  if (!f) {
    auto parsed = std::make_shared<ParsedMapFile>();
    parsed->content = file.Content();
    parsed->yScale = yScale;
    ParseMapFile(file, yScale, *parsed);
    m.fileCache->Add(parsed);
    f = std::move(parsed);
  }
  // Hit or miss, the slot gets its own copy of the points, so a later eviction cannot disturb it.
  return Install(*f, m, slot);
}

// ------------------------------------------------------------------ cache

std::shared_ptr<const ParsedMapFile> MapFileCache::Find(std::string_view content, double yScale) {
  for (size_t i = files_.size(); i-- > 0;) {
    if (files_[i]->yScale != yScale || files_[i]->content != content) continue;
    // Holds the file while it is erased and moved to the back, which leaves the least recently
    // used one in front. bytes_ does not change, as the same file returns.
    std::shared_ptr<const ParsedMapFile> f = files_[i];
    files_.erase(files_.begin() + static_cast<ptrdiff_t>(i));
    files_.push_back(f);
    return f;
  }
  return nullptr;
}

void MapFileCache::Add(std::shared_ptr<const ParsedMapFile> file) {
  // Counted before the move, which leaves `file` null.
  bytes_ += file->content.size();
  files_.push_back(std::move(file));
  // The newest file stays even when it alone exceeds kMaxBytes; otherwise the oldest go until both
  // limits hold.
  while (files_.size() > 1 && (files_.size() > kMaxFiles || bytes_ > kMaxBytes)) {
    bytes_ -= files_.front()->content.size();
    files_.erase(files_.begin());
  }
}

}  // namespace lork::map
