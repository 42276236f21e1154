// The station's configured settings: what the configuration file holds plus
// the built-in defaults set before it is read. Shared by every subsystem,
// so they live in one place rather than in the state of one of them.
// Flags: -1 on, 0 off, as in the file; use On() to test them.
#pragma once

#include <string>

namespace lork::core {

inline bool On(double flag) { return flag != 0; }

struct Settings {
  // Lines 3-8.
  std::string mapListName = "MAPLIST.USA";
  std::string tncPortName = "NONE", portDevice = "TNC";  // portDevice: "TNC" or the device sharing the line
  double tncType = 0, dualBandType = 0;  // -1 AEA, 9 PICO, 0 TAPR; 1 KAM, 2 PK-900/2232
  double tncPortUsed = 0;
  std::string tncBaud = "4800";
  double lowBaudDevice = 0;
  double mapCentreLat = 0, mapCentreLon = 0, viewRange = 8192;
  double maxPeriod = 1200;
  // Lines 9-29.
  std::string digiPath = " VIA RELAY";
  double hfBand = 0;
  double gpsPortEnabled = 0;
  std::string otherPortName = "NONE";
  double singlePortGps = 0, hspMode = 0;
  std::string otherBaud = "4800";
  double wxStationDevice = 0, wxRainCal = 0, useWxSymbols = 0;
  double acarsDevice = 0, dfspEnabled = 0;
  double streetAtlasLink = 0, delormeLink = 0;
  double gridSquareMode = 0, spaceMode = 0;
  double refreshPeriod = 30, sensorPeriod = 540;
  double dgpsEnabled = 0, arnavEnabled = 0;
  double utcOffsetHours = -5, zuluClock = 0, showOthers = -1;
  double quietAlerts = 0, screenSaver = 0;
  double dxClusterMode = 0, cwSpeed = 15, logEnabled = 0;
  double cwFreqDx = 0, dxBandFilter = 0;
  double amtorMode = 0, magVariation = 0, groundLevelFeet = 0;
  double wxHighTempLimit = 999, wxLowTempLimit = -99, wxRainLimit = 99, wxWindLimit = 99,
         wxMetricEntry = 0, wxAlarmRange = 1024;
  std::string digiRole = "RELAY";
  std::string altNetTo;
  double redrawAfterBeacon = 0, wxDisplayMode = 0, justWx = 0;
  double masterSlaveRole = 0, netPeriod = 0;
  std::string netDataPath;
  double refLat = 0, refLon = 0;
  std::string altPathName;
  double altPathPercent = 0, deadReckoning = -1, junkFilter = 0, twoPortMode = 0, gateFilter = 0;
  // The added line after the 48 field lines: own messages, objects and
  // status in the forms stations read today. A file without it keeps the
  // older forms.
  double modernFormats = 0;

  // Built-in defaults that are not in the file.
  double beaconPeriod = 120, positPeriod = 30;
  double posFilterFine = 0;
  double transmitEnabled = -1, uplinksEnabled = -1, fadeGray = -1, specialMode = 0;
  std::string ssidSymbols = "aUfbYX's>SOjRkv";
  std::string queryText = "?LORK?";
  // Seconds a NET-minimize request holds the own transmissions off.
  double netMinimizeHold = 400;
  // The product of the two numbers of a genuine network notice ("!LORKM>").
  double netCheckValue = 56211;
  // The net-control stations whose hold requests are honoured, separated by
  // blanks or commas (configuration line 28); empty: any station's.
  std::string netControlCalls;

  // Switches of the SETUP submenus and the CONTROLS menu that are not kept
  // in the file: they start off in every run.
  double gameMode = 0;     // only game packets are accepted
  double ggaEnabled = 0;   // GGA only; GLL and RMC ignored
  double gpsOffFlag = 0;   // own GPS input switched off
  double gpsTimeSync = 0;  // set the clock's minutes from the next GPS time, once
  double cwEnabled = 0;    // Morse announcements
  double gdinto = 0;       // GDinTO filter: follows grid-square, space and meteor-scatter modes
  double directOnly = 0;   // FILTERS Direct: packets that came through a digipeater are dropped

  friend bool operator==(const Settings&, const Settings&) = default;
};

}  // namespace lork::core
