// Map lists and files, projection, drawing, plotting, symbols.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/screen.h"

namespace lork::map {

// One line of a slot's point records: the break at `start` (which carries
// the colour) and the points start + 1 .. end up to the next break, with
// their bounds in file units (y as stored, scaled). A line whose box is off
// the page is passed over whole.
struct MapLine {
  int16_t start = 0, end = 0;
  int16_t minX = 0, maxX = 0, minY = 0, maxY = 0;
};
using MapLines = std::vector<MapLine>;

// Map files already read, by their bytes; shared by every copy of the state.
class MapFileCache;

struct MapState {
  std::array<std::string, 171> MapListNames;  // 12 characters each
  std::array<float, 171> MapListLat{}, MapListLon{}, MapListRange{};
  std::array<std::string, 4> MapSlotNames;
  std::array<float, 4> MapSlotOriginLat{}, MapSlotOriginLon{}, MapSlotScale{}, MapSlotUse{};
  std::array<float, 4> MapSlotLabelCount{};
  std::array<std::array<std::string, 200>, 4> MapLabelName;  // 12 characters each
  std::array<std::array<float, 200>, 4> MapLabelLat{}, MapLabelLon{}, MapLabelMinRange{};
  std::array<std::array<int16_t, 3001>, 4> MapPointX{}, MapPointY{};
  std::array<std::string, 22> OverlayGlyphs;
  platform::Sprite CursorSprite;
  // Perspective constants of the altitude view.
  double perspA = 0, perspB = 0, perspC = 0, perspD = 0;
  double cursorLat = 0, cursorLon = 0;
  double mapSize = 0;  // the view itself is lk.cfg.mapCentreLat/Lon and viewRange
  // Display modes (flags -1 on, 0 off) and the SHOW JUST selection.
  double perspectiveView = 0, borderMode = 0, hierarchyMode = 0;
  double dfPlotOn = 0, phgPlotMode = 0;
  // During a track replay: every symbol drawn as the dot "/" (-1 on).
  double dotsOnly = 0;
  std::string showJust;     // "", a symbol code, "DoL", "DoM", "DoW", "spcl"
  double showJustOff = -1;  // -1 while no selection is active
  // Map choice: -1 automatic, else the slot the operator locked.
  int autoMap = -1;
  // Start-up found no map centre configured; the map-list loader then takes
  // its default view.
  bool centreUnset = false;
  // The same finding for the port set-up, which tells the operator once
  // that the view came from the map list. Kept apart because the loader
  // has cleared centreUnset by then.
  bool defaultMapNotice = false;
  // The cursor read-out waits for the keys to pause before it is refreshed.
  bool readoutPending = false;

  // The map list in memory: entries 1..mapCount of the MapList tables.
  int mapCount = 0;
  bool mapListDefaultNote = false;  // the list's first line says DEFAULT
  // What went wrong with the map list (missing, no maps, the default used
  // instead), said on the next map drawn.
  std::string listNotice;
  int currentMap = 1, previousMap = 1;

  // Map slots: points 1..MapSlotPointCount and labels of each slot.
  std::array<int, 4> MapSlotPointCount{};
  std::array<bool, 4> MapSlotTooLarge{};  // reading stopped at a slot limit
  // The lines of each slot's points, written with them by ReadMapFile; an
  // empty pointer draws the points without the boxes.
  std::array<std::shared_ptr<const MapLines>, 4> MapSlotLines;
  // Parsed map files, so that a map read again (a view moving back and
  // forth between maps) costs a copy instead of a parse. Made by the first
  // read; copies of the state share it, as they would the disk.
  std::shared_ptr<MapFileCache> fileCache;
  int nextSlot = 0;    // the slot the next loaded map takes
  int slotInUse = -1;  // slot of the map being drawn; -1 not loaded
  int drawSlot = 0;    // slot most recently loaded or drawn
  bool mapLoadedOnce = false;
  // The last map file asked for could not be read (slot 0 stood in).
  bool mapLoadFailed = false;
  // The map list just loaded offered its default view (the Home or Esc
  // notice) instead of taking it.
  bool listDefaultOffered = false;

  // Projection factors, recomputed at the start of every line drawing.
  double pixelsPerDegree = 10000.0 / 8192, lonFactor = 1.3714286, cosCentreLat = 1;
  double cursorUnit = 10000.0 / 8192;  // pixels per degree x yScale

  // 0 normal; 1 over the present screen without map lines; 99 map lines
  // over the present screen. Back to 0 after every line drawing.
  int drawOverMode = 0;
  int dfPlotSelect = 0;
  // The help box for a station whose position was never set.
  double qthUnset = 0;
  // Kilometres instead of statute miles on the scale line and read-outs.
  double kmUnits = 0;
  // FEATURES switches, -1 on and 0 off.
  double showMapLines = -1, showBorders = -1, showCalls = -1, dimMap = 0, showHeadings = -1,
         showLabels = -1, showRoads = -1, highlightRailroads = 0, showWater = -1, tintOn = 0;
  // Pixel where the cursor sprite was last put; (0, 0) after a cleared page.
  int cursorPixelX = 0, cursorPixelY = 0;
  // Where the last station symbol went and the far end of its course
  // leader; track replay erases that leader before the next point.
  double plotX = 0, plotY = 0, leaderX = 0, leaderY = 0;
  // The own course in degrees true, entered by hand without a GPS; turns the
  // own station's DF line.
  double ownCourse = 0;
};

// Slot and list capacities.
inline constexpr int kSlotPoints = 3000;
inline constexpr int kSlotLabels = 199;
inline constexpr int kListMaps = 169;

}  // namespace lork::map
