// The simulated channel behind the SIM: port and tools/tncsim: a few dozen
// fictional stations around a centre, on the program clock.
//
// What is on the air (all in the forms the program decodes):
// - fixed sites with PHG, plain and time-stamped, some with status texts
//   and ID packets; one is a digipeater that repeats part of the traffic
//   (and every packet of the operator) with its call and "*" in the path;
// - mobiles on straight legs with turns and stops at road speeds, with a
//   course/speed extension, plain, time-stamped, compact, or as raw RMC
//   sentences from a GPS wired to the TNC;
// - weather stations in the short ("*", "#") and long ("!!", "$ULT") raw
//   forms and in position form;
// - objects placed and killed, bulletins, queries, old TNCs that identify
//   as "LORK DE", traffic between stations with its acknowledgements;
// - messages to the operator (the interpreter's MYCALL), repeated until
//   acknowledged; the operator's numbered lines to a simulated station are
//   acknowledged after a few seconds, now and then only on a later try;
// - now and then TNC chatter: "cmd:" glued to a monitor line, or a
//   "*** CONNECTED to" report with its "*** DISCONNECTED".
//
// Deterministic: the same options and the same operator traffic at the
// same times give the same events, however finely the time is stepped.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "link/ax25.h"

namespace lork::link {

struct SimOptions {
  uint64_t seed = 1;
  double rate = 20;  // packets per minute on average
  int stations = 40;
  // Centre, degrees, north and west positive; both 0: not given.
  double lat = 0, lon = 0;
};

inline constexpr double kSimDefaultLat = 38.9, kSimDefaultLon = 76.5;
inline constexpr int kSimMaxStations = 200;
inline constexpr double kSimMaxRate = 1200;
// Stations stay within this many degrees of latitude of the centre (and
// the same distance east-west).
inline constexpr double kSimRadiusDeg = 0.5;

// "seed=N,rate=R,stations=K,lat=X,lon=Y", any subset in any order, names
// in any case; "" gives the defaults. nullopt for anything else.
std::optional<SimOptions> ParseSimOptions(std::string_view text);

struct SimEvent {
  double at = 0;  // program epoch
  // A frame heard on the channel, or a line the TNC prints by itself.
  bool isFrame = true;
  UiFrame frame;
  // isFrame: chatter printed right before the monitor line ("cmd:").
  // Otherwise the line, without its line end.
  std::string text;
  // Lines: part of the monitored traffic ("LORK DE"), shown only with
  // MONITOR ON; else the TNC's own report.
  bool monitored = false;
};

enum class SimRole { kFixed, kDigi, kMobile, kWeather, kLorkDe };

struct SimStationInfo {
  std::string call;  // "N0SIM-9"
  SimRole role;
};

class SimScenario {
 public:
  SimScenario(const SimOptions& options, double startEpoch);
  ~SimScenario();
  SimScenario(const SimScenario&) = delete;
  SimScenario& operator=(const SimScenario&) = delete;

  // Everything on the air up to `epoch`, oldest first. Times before the
  // last call give nothing.
  std::vector<SimEvent> Advance(double epoch);
  // A frame the operator's TNC transmitted at `epoch` (not before the last
  // Advance): digipeated back, answered when it is a message, a query or
  // an acknowledgement.
  void Transmitted(const UiFrame& frame, double epoch);
  // The operator's callsign (MYCALL), addressee of the simulated messages.
  void SetOperator(std::string_view call);
  // The clock jumped by `seconds` (either way): everything pending moves
  // with it, so the channel neither floods nor stalls.
  void Shift(double seconds);

  double CentreLat() const { return centreLat_; }
  double CentreLon() const { return centreLon_; }
  std::string DigiCall() const;
  std::vector<SimStationInfo> Stations() const;

  struct Impl;

 private:
  double centreLat_, centreLon_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace lork::link
