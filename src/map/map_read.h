// Readers of the two map text formats, apart from the disk and the screen
// so that they can be fuzzed and tested on plain text.
//
// Map list: four header lines (centre latitude, centre longitude, range,
// a number with an optional "!LORK1<" symbol table), free text up to a line
// "* BEGIN *", then one map a line: name, latitude, longitude, range,
// comment. Map file: origin latitude, origin longitude, scale, four unused
// lines, "Compressed" or anything else on line 8, point records up to the
// end marker, then label records.
//
// Fields follow the old INPUT# rules: a number ends at a comma, a blank or
// the line end; a text ends at a comma (a map name also at a blank), and is
// quoted when it holds commas. Numbers are kept finite and within the
// 16-bit tables, so no input can leave a value the drawing cannot handle.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "map/state.h"
#include "platform/disk.h"

namespace lork::map {

// The fields of one line, left to right.
class LineFields {
 public:
  explicit LineFields(std::string_view line) : s_(line) {}
  // Next number field; 0 when the field holds no number or the line is done.
  double Number();
  // Next text field. Unquoted it ends at a comma (or at a blank when
  // `stopAtBlank`), without its trailing blanks; quoted it ends at the
  // closing quote, and what follows up to the next comma is dropped.
  std::string Text(bool stopAtBlank);
  // What is left, without leading blanks.
  std::string_view Rest() const;
  bool AtEnd() const;

 private:
  void SkipBlanks();
  void EndField();  // past the blanks and one comma that end a field
  std::string_view s_;
  size_t pos_ = 0;
};

// The three characters of a compressed point record: x = 16 (a - 27) + h,
// y = 8 (b - 27) + l with c - 27 = 8 h + l. False for a line too short to
// hold them. " 0,0" and " 0,-1" are not decoded here.
bool DecodeCompressed(std::string_view line, int& x, int& y);

// The default range of a map list taken down to a power of two,
// 2^floor(log2 r + 1e-6), inside the view's limits 0.03125..8192; a range
// that is not a positive number gives 8192.
double ListRangePower(double r);

struct MapListRead {
  double lat = 0, lon = 0, range = 0;  // the list's default view (range as written)
  bool defaultNote = false;            // "DEFAULT" in line 1 past its 14th character
  std::string symbolTable;             // characters 8-24 of "!LORK1<...", or empty
  int taken = 1;                       // the record index reading stopped at
  bool tooMany = false;                // 168 or more maps kept
};

// Reads a whole map list into MapListNames/Lat/Lon/Range 1..169 and sets
// mapCount and mapListDefaultNote. Records whose name begins with "*" are
// read and not kept; blank lines are no records.
MapListRead ReadMapList(platform::InFile& in, MapState& m);

struct MapFileRead {
  bool compressed = false;
  int points = 0, labels = 0;
  bool tooLarge = false;  // more than 3000 point records or 199 labels: the rest was not read
};

// Reads a whole map file into slot `slot` (0..3): header, points, labels,
// and the lines of the points. Point y values are stored multiplied by
// `yScale`. Everything of the slot but its name and use count is replaced.
MapFileRead ReadMapFile(platform::InFile& in, MapState& m, int slot, double yScale);

// ReadMapFile of a file not yet read from, through the state's cache of
// parsed files: bytes read before at the same yScale are copied into the
// slot instead of parsed again (the file is then left unread).
MapFileRead ReadMapFileCached(platform::InFile& file, MapState& m, int slot, double yScale);

// The lines of points 1..count: one a break record before the last record,
// each with the box of its points.
MapLines FindLines(const int16_t* x, const int16_t* y, int count);

// A map file as ReadMapFile leaves it in a slot.
struct ParsedMapFile {
  std::string content;  // the bytes it was read from
  double yScale = 1;
  MapFileRead read;
  float originLat = 0, originLon = 0, scale = 0;
  std::vector<int16_t> x, y;  // records 1..read.points (0 unused)
  std::vector<std::string> labelName;  // labels 1..read.labels (0 unused)
  std::vector<float> labelLat, labelLon, labelMinRange;
  std::shared_ptr<const MapLines> lines;
};

// The last few map files read, most recent last. Bounded in files and bytes,
// so a long run over many maps holds no more than a few of them.
class MapFileCache {
 public:
  static constexpr size_t kMaxFiles = 16;
  static constexpr size_t kMaxBytes = 8 << 20;
  std::shared_ptr<const ParsedMapFile> Find(std::string_view content, double yScale);
  void Add(std::shared_ptr<const ParsedMapFile> file);
  size_t Files() const { return files_.size(); }

 private:
  std::vector<std::shared_ptr<const ParsedMapFile>> files_;
  size_t bytes_ = 0;
};

}  // namespace lork::map
