// Map lists and files, projection, drawing, plotting, symbols.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/screen.h"

namespace lork::map {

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
  std::string showJust;     // "", a symbol code, "DoL", "DoM", "DoW", "spcl"
  double showJustOff = -1;  // -1 while no selection is active
  // Map choice: -1 automatic, else the slot the operator locked.
  int autoMap = -1;
  // Start-up found no map centre configured; the map-list loader then takes
  // its default view.
  bool centreUnset = false;
  // The cursor read-out waits for the keys to pause before it is refreshed.
  bool readoutPending = false;
};

}  // namespace lork::map
