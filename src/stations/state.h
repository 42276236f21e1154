// Station table and its companion lists.
//
// Every table is created once at its fixed size; a default-constructed
// StationsState already holds blank records of their exact widths, so a new
// Lork needs no further set-up call. Init() blanks everything again.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace lork::stations {

// Record widths.
inline constexpr int kPositWidth = 80;
inline constexpr int kLatestWidth = 120;
inline constexpr int kPathWidth = 80;
inline constexpr int kAllWidth = 120;
inline constexpr int kMailWidth = 80;
inline constexpr int kTrackWidth = 80;

// Capacities: stations and latest entries in slots 1..78, ALL lines 1..79,
// mail ring 1..23, history 1..198 (written out before it would pass that).
inline constexpr int kMaxPosits = 78;
inline constexpr int kMaxLatest = 78;
inline constexpr int kMaxAll = 79;
inline constexpr int kMailSlots = 23;
inline constexpr int kTrackLimit = 198;
inline constexpr int kMaxHourColumns = 23;

// A record of `width` blanks.
inline std::string BlankRecord(int width) {
  return width > 0 ? std::string(static_cast<size_t>(width), ' ') : std::string();
}

// One report's plot update waiting for the hidden map page: the record
// before and after, and what its drawing reads that changes as time goes
// on (the time stamp, the command letter, the text colours).
struct HiddenPlot {
  std::array<char, kPositWidth> before{}, after{};
  std::array<char, 6> stamp{};
  std::array<char, 8> command{};
  uint8_t commandLength = 0;
  int8_t fg = 15, bg = 0;
};

// The numbers a plot's drawing reads that must not change while updates
// are kept (records.cpp ReadPlotContext).
using PlotContext = std::array<double, 37>;

// Plot updates kept while the map page is hidden, drawn in order when it
// is shown (records.cpp). Everything else their drawing reads is noted
// once (`context`, `showJust`, `ownName`) and must stay as it was; so must
// the page (`page`, its generation) and the pen the first of them starts
// with.
struct HiddenPlots {
  // Updates kept at most; one more marks the kept map stale instead. 0
  // draws every update at once.
  int limit = 512;
  std::vector<HiddenPlot> queue;
  PlotContext context{};
  std::string showJust, ownName;
  uint64_t page = 0;
  double penX = 0, penY = 0;
  int penColour = 15, penAngle = 0;
};

struct StationsState {
  StationsState() { Init(); }

  std::array<std::string, 81> PositsTable;   // 80 characters each; slot 0 own
  std::array<std::string, 81> LatestTable;   // 120 characters each
  std::array<std::string, 81> PathTable;     // 80 characters each
  std::array<std::array<int16_t, 80>, 26> HeardCounts{};  // [hour column][slot]
  std::array<std::string, 81> AllTable;      // 120 characters each
  std::array<std::string, 25> MailLog;       // 80 characters each
  std::array<std::string, 200> TrackHistory; // 80 characters each
  std::array<float, 81> positNextSend{}, positSendPeriod{};

  int positCount = 0, latestCount = 0, allCount = 0, mailIndex = 0, hourCount = 0;
  int trackCount = 0;  // TrackHistory slots 1..trackCount in use
  // Current indices; -1 none.
  int curPosit = -1, curLatest = -1, hookedPosit = -1, alarmPosit = -1;
  bool alarmShown = false;
  std::string NewPosit;  // staging record, 80 characters
  // A stored report's plot before and after, kept between reports so that
  // their buffers are not made anew for each.
  std::string plotOld, plotNew;
  HiddenPlots hidden;
  bool positReady = false;
  std::string stampDDHHMM = "000000", stampRecved = "000000 ", stampEntered = "@000000/";
  int stampHour = 0;

  // Paging of the list screens: first and last slot shown, per list family
  // (LATEST, HEARD and DIGIPEATERS share one).
  int allFirst = 0, allLast = 0;
  int latestFirst = 0, latestLast = 0;
  int positsFirst = 0, positsLast = 0;

  // Station selection: the list marker (a pixel row; markerRow is the text
  // row under it, 0 for none), the last search's result for the list drawn
  // next, and where the ring round the shown station was drawn.
  int markerX = 131, markerStep = 0, markerRow = 0;
  double markerY = 0;
  bool markerDrawn = false;
  int findAction = 0, findRow = 4;
  int ringX = 0, ringY = 0;
  bool ringDrawn = false;

  // Blank tables of their widths, zero counts, no current station.
  void Init() {
    for (auto& r : PositsTable) r = BlankRecord(kPositWidth);
    for (auto& r : LatestTable) r = BlankRecord(kLatestWidth);
    for (auto& r : PathTable) r = BlankRecord(kPathWidth);
    for (auto& r : AllTable) r = BlankRecord(kAllWidth);
    for (auto& r : MailLog) r = BlankRecord(kMailWidth);
    for (auto& r : TrackHistory) r = BlankRecord(kTrackWidth);
    for (auto& col : HeardCounts) col.fill(0);
    positNextSend.fill(0);
    positSendPeriod.fill(0);
    positCount = latestCount = allCount = mailIndex = hourCount = trackCount = 0;
    curPosit = curLatest = hookedPosit = alarmPosit = -1;
    alarmShown = false;
    NewPosit = BlankRecord(kPositWidth);
    hidden.queue.clear();
    positReady = false;
    allFirst = allLast = latestFirst = latestLast = positsFirst = positsLast = 0;
    findAction = 0, findRow = 4;
    markerDrawn = ringDrawn = false;
  }
};

}  // namespace lork::stations
