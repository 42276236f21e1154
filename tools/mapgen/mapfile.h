// The map file and map list formats LORK reads, written from a finished map.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace lork::mapgen {

// What one map slot and one map list hold.
constexpr int kMaxRecords = 3000;  // point records of a map: points, breaks and the end marker
constexpr int kMaxLabels = 199;
constexpr int kMaxListEntries = 169;
constexpr int kLabelWidth = 12;

// Map coordinates: 16-bit values, plain files symmetric about 0; compressed
// files hold three characters from code 27 up (254 at most), so x and y
// cannot go below 0 there.
constexpr int kPlainLimit = 32767;
constexpr int kCompressedMaxX = (254 - 27) * 16 + 15;
constexpr int kCompressedMaxY = (254 - 27) * 8 + 7;

enum class Encoding { Plain, Compressed };

struct MapLine {
  int colour = 3;
  std::vector<std::pair<int, int>> xy;  // x never 0: x = 0 marks a break
};

struct MapLabel {
  std::string name;
  double lat = 0, lon = 0;  // lon east-positive
  double minRange = 0;      // the largest view range at which it is shown
};

struct MapModel {
  std::string title;
  double originLat = 0, originLon = 0;  // lon east-positive
  double scale = 1;                     // map units per degree
  Encoding encoding = Encoding::Plain;
  double north = 0, south = 0, west = 0, east = 0;  // the area covered, for the header
  std::vector<MapLine> lines;
  std::vector<MapLabel> labels;
};

// Point records the reader will count: a break per line, its points, and
// the end marker.
int RecordCount(const MapModel& m);

// The 8.3 DOS name rule the map list and the MAPS folder need.
bool IsDosName(const std::string& name);

// The map file's text (CR LF lines). Throws std::invalid_argument when the
// model breaks the format: x = 0 in a point, a value out of range, a colour
// outside 0..15, more than kMaxRecords records or kMaxLabels labels.
std::string WriteMapFile(const MapModel& m);

// A place name as a label: at most 12 characters (common words shortened
// first), no quotes, never starting with "$" (that would make it a symbol).
std::string LabelName(const std::string& name);

struct ListEntry {
  std::string file;
  double lat = 0, lon = 0;  // centre, lon east-positive
  double range = 0;
  std::string comment;
};

struct ListHeader {
  double lat = 0, lon = 0, range = 0;  // the default view, lon east-positive
  bool defaultNote = false;            // the map screen names the list in use
  std::string title;
  std::vector<std::string> notes;      // free text before "* BEGIN *"
};

// The map list's text, entries ordered from large to detailed (stable for
// equal ranges), which is the order the map choice relies on. Throws
// std::invalid_argument for more than kMaxListEntries entries or a bad name.
std::string WriteMapList(const ListHeader& h, std::vector<ListEntry> entries);

// Shortest decimal form with no leading blank, after rounding to `places`.
std::string Decimal(double v, int places);

}  // namespace lork::mapgen
