// Answering a "?LORK?" query: the station does not send at once but moves
// its own schedules forward, so that the transmit cycle answers soon and
// the stations that heard the query spread their answers out.
#include <algorithm>
#include <cmath>
#include <random>
#include <string>

#include "core/lork.h"
#include "core/text.h"
#include "receive/dispatch.h"
#include "receive/dispatch_detail.h"
#include "stations/table.h"

namespace lork::receive {

namespace {

constexpr double kDegreesToRadians = 3.14159265358979323846 / 180.0;

}  // namespace

void QueryResponse(Lork& lk, const std::string& line, int colonPos, bool spread) {
  FrameEchoRow(lk, 4);
  const int factor = core::On(lk.cfg.hfBand) ? 2 : 1;
  double radius = 8192;
  double refLat = lk.cfg.mapCentreLat, refLon = lk.cfg.mapCentreLon;
  // A query without an area asks everyone.
  double queryLat = refLat, queryLon = refLon;
  if (static_cast<int>(line.size()) > colonPos + 19) {
    const auto field = [&](int n, int len) { return Mid(line, colonPos + n, len); };
    queryLat = Val(field(7, 6));
    queryLon = -Val(field(14, 7));  // sent east-positive
    radius = Val(field(22, 4));
    const auto own = stations::RecordToLatLon(lk.stations.PositsTable[0]);
    refLat = own.lat;
    refLon = own.lon;
    if (std::pow(8.0, factor) > radius) spread = false;
  }
  const double lonReach = radius * std::cos(lk.cfg.mapCentreLat * kDegreesToRadians) / 70;
  if (!(std::fabs(refLat - queryLat) < radius / 70 && std::fabs(refLon - queryLon) < lonReach)) return;

  const double now = lk.pf.clock.Now();
  double d = 4.0 * factor;
  if (spread) {
    const double r = std::uniform_real_distribution<double>(0, 1)(lk.core.rng);
    d += std::floor(r * 60 * factor);
  }
  lk.tx.positNextTime = now + d - 4;
  lk.tx.beaconNextTime = now + d + 4;
  d += 8;
  auto& st = lk.stations;
  const int posits = std::min(st.positCount, stations::kMaxPosits);
  for (int i = 1; i <= posits; ++i)
    if (st.positNextSend[i] > now + d) st.positNextSend[i] = static_cast<float>(now + d + i);
  auto& tx = lk.tx;
  const int lines = std::min(tx.outCount, static_cast<int>(tx.msgNextSend.size()) - 1);
  for (int j = 1; j <= lines; ++j)
    if (tx.msgNextSend[j] > now + d) tx.msgNextSend[j] = static_cast<float>(now + d + 2.0 * factor * j);
}

}  // namespace lork::receive
