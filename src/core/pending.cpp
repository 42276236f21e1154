// Stand-ins for routines of subsystems that are not built yet. Each keeps the
// program safe to run (ports drained, keys consumed) and does nothing more.
// Delete each one when its subsystem lands; this file is the only place of
// stand-ins in the core's reach.
#include <string>

#include "core/dispatch.h"
#include "core/lork.h"
#include "files/backup.h"
#include "files/open_files.h"
#include "map/draw.h"
#include "map/maplist.h"
#include "map/plot.h"
#include "receive/acars.h"
#include "stations/lists.h"
#include "stations/select.h"
#include "tnc/ports.h"
#include "tnc/reader.h"
#include "transmit/cycle.h"

namespace lork {

namespace {
// Reads and drops whatever waits on a port, so a pass does not find it again.
std::string Drain(platform::SerialPort* port) {
  std::string got;
  if (port == nullptr || !port->IsOpen()) return got;
  for (int guard = 0; guard < 64 && port->BytesWaiting() > 0; ++guard) got += port->Read(4096);
  return got;
}
}  // namespace

namespace files {
// Stand-in until the file readers are built: nothing is held open.
void CloseInputFiles(Lork&) {}
// Stand-in until the file readers and writers are built: nothing is held open.
void CloseAllFiles(Lork&) {}
}  // namespace files

namespace map {
// Stand-in until map lists are built.
void LoadMapList(Lork&) {}
// Stand-in until map drawing is built.
void DrawMap(Lork& lk) { lk.core.screenName = "MAP"; }
// Stand-in until the projection is built: the map centre.
void PixelToLatLon(Lork& lk, double, double, double& lat, double& lon) {
  lat = lk.cfg.mapCentreLat;
  lon = lk.cfg.mapCentreLon;
}
// Stand-in until station plotting is built: no cursor drawn.
std::string PlotCur(Lork&) { return std::string(18, ' '); }
}  // namespace map

namespace receive {
// Stand-in: the ACARS handler has no design yet; frames are dropped.
void AcarsMessage(Lork&, const std::string&) {}
}  // namespace receive

namespace stations {
// Stand-in until station selection is built.
void CentreOnStation(Lork&) {}
// Stand-in until station selection is built.
void ClearFindResult(Lork&) {}
}  // namespace stations

namespace tnc {
// Stand-in until the ports are built: the ports stay closed.
void OpenPorts(Lork&) {}
// Stand-in until the ports are built: a plain wait, not stretched.
void TncPause(Lork& lk, double seconds) {
  if (seconds > 0) lk.pf.clock.Wait(seconds);
}
// Stand-in until the line reader is built: bytes are read and dropped.
void ReceiveLoop(Lork& lk) { Drain(lk.tnc.tncPort.get()); }
// Stand-in until the frame reader is built: whatever waits is the frame.
std::string ReadPort2Frame(Lork& lk) { return Drain(lk.tnc.port2.get()); }
}  // namespace tnc

}  // namespace lork
