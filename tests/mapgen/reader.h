// A small reader of map files and map lists, written from the file formats
// alone, so that the generator's output is checked by something other than
// the code that wrote it.
#pragma once

#include <string>
#include <vector>

namespace lork::mapgen::test {

struct ReadRecord {
  int x = 0;
  double y = 0;  // a break's colour, or -1 for the end marker
};

struct ReadLabel {
  std::string name;
  double lat = 0, lon = 0, minRange = 0;  // lon west-positive
};

struct ReadMap {
  double originLat = 0, originLon = 0, scale = 0;  // lon west-positive
  bool compressed = false;
  std::vector<ReadRecord> records;
  std::vector<ReadLabel> labels;
  bool sawEnd = false;
  std::string error;  // set when the text breaks the format
};

ReadMap ReadMapText(const std::string& text);

struct ReadEntry {
  std::string name;
  double lat = 0, lon = 0, range = 0;
};

struct ReadList {
  double lat = 0, lon = 0, range = 0;
  bool defaultNote = false;
  std::vector<ReadEntry> entries;
  std::string error;
};

ReadList ReadListText(const std::string& text);

std::string Slurp(const std::string& path);

}  // namespace lork::mapgen::test
