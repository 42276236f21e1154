// State of the core: display geometry, main loop, error trap, alerts.
#pragma once

#include <array>
#include <csignal>
#include <memory>
#include <random>
#include <string>

namespace lork::core {

class ErrorTrap;

struct SavedView {
  double lat = 0, lon = 0, range = 0;
};

struct CoreState {
  // Display geometry, set by the probe and the row-mode switch.
  int screenMode = 9;
  int centreY = 175;
  double yScale = 1;
  int charHeight = 14;
  int textRows = 25;
  int maxTextRows = 25;
  bool hasSecondPage = true;
  int activePage = 0;
  // Row boundaries in pixels, recomputed with textRows/charHeight.
  std::array<int, 6> rowBottom{};  // [1..5]: bottoms of rows 1..5
  int row4Plus3 = 0;               // 4 + 3 x charHeight
  int rowsFromEnd7 = 0, rowsFromEnd6 = 0, rowsFromEnd4 = 0, rowsFromEnd3 = 0,
      rowsFromEnd2 = 0, rowsFromEnd1 = 0;
  int lastPixelRow = 0;

  // Main loop.
  std::string currentKey, pendingKey, forceSend;
  double lastKeyTime = 0;
  std::string screenName = "OTHR";
  std::string errorContext;
  int lastError = 0;
  bool mousePresent = false;
  bool zoomMenuOpen = false;
  double nextPeriodicTime = 0;
  double lastTncLineTime = 0;
  bool endProgram = false;
  // Set by a signal handler when the system asks the program to end; the
  // run then ends as the quit command's "Q" would, asking nothing.
  const volatile std::sig_atomic_t* endSignal = nullptr;
  int exitCode = 0;

  // The held GPS update.
  int gpsHoldIndex = -1;
  double gpsHoldTime = 0;
  std::string gpsHoldRecord;

  // Error trap: installed into the platform's error hub at start-up.
  std::string traceText, workText;
  std::shared_ptr<ErrorTrap> trap;

  // Random numbers of the periodic pass and the modes; reseeded from the
  // clock on every periodic pass.
  std::mt19937 rng;

  // Program seconds since the run started (counted across midnight) and the
  // run's limit (0: none).
  double runElapsed = 0, runLastNow = -1, runLimit = 0;

  // Command line.
  bool reloadBackup = false;
  std::string configExt = "LRK";

  // Screen modes (quietAlerts and screenSaver are settings: Lork::cfg).
  bool dozing = false;

  // Channel load.
  double channelLoadTime = 0;
  int packetsHeard = 0;

  // Mouse service.
  int mouseX = -1, mouseY = -1;
  double lastMouseCommandTime = -1;
  bool zoomPosRemembered = false;
  double zoomLat = 0, zoomLon = 0;
  int selectedListRow = 0;

  // Band factor (2 on HF) for query replies, object and terminal timings.
  int bandFactor = 1;

  std::array<SavedView, 10> savedViews{};  // slots 3, 5, 7, 9 used

  // Keyboard commands.
  SavedView homeView;            // the view when the ports were opened (End)
  bool mapPageStale = true;      // page 1 no longer holds the current map
  double bulletinWarnTime = -1;  // when the new-bulletin warning last sounded (-1 never)
};

}  // namespace lork::core
