#include "tnc/reader.h"

#include "core/lork.h"
#include "core/settings.h"
#include "receive/dispatch.h"
#include "stations/table.h"

namespace lork::tnc {

namespace {

// Bytes taken from a port in one read: enough for many lines, small enough
// that a flood is cut (and over-long lines dropped) as it comes.
constexpr size_t kReadChunk = 4096;
// Lines one receive loop handles before the main loop gets its turn again;
// the rest waits in the port for the next pass.
constexpr int kMaxLinesPerLoop = 100;
// Follow-up lines one received line may lead to.
constexpr int kMaxFollowUps = 8;

constexpr char kSoh = '\x01';

bool Live(platform::SerialPort* port) { return port != nullptr && port->IsOpen(); }

bool Waiting(platform::SerialPort* port) { return Live(port) && port->BytesWaiting() > 0; }

double Elapsed(Lork& lk, double since) {
  double d = lk.pf.clock.Now() - since;
  if (d < 0) d += platform::Clock::kSecondsPerDay;
  return d;
}

// The next line (or frame) from `buffer`, reading `port` until its marker
// comes or `limit` seconds have passed; then whatever the buffer holds.
std::string ReadUntil(Lork& lk, platform::SerialPort* port, LineBuffer& buffer, double limit) {
  const double start = lk.pf.clock.Now();
  std::string line;
  for (;;) {
    if (buffer.TakeLine(line)) return line;
    // Without a port nothing more can come: no point waiting for it.
    if (!Live(port) || Elapsed(lk, start) >= limit) return buffer.TakeAll();
    if (port->BytesWaiting() > 0) {
      buffer.Append(port->Read(kReadChunk));
    } else {
      lk.pf.Idle();
    }
  }
}

bool ValidSlot(const Lork& lk, int slot) {
  return slot >= 0 && slot < static_cast<int>(lk.stations.PositsTable.size());
}

void Store(Lork& lk, int slot, const std::string& record) {
  auto& st = lk.stations;
  st.curPosit = slot;
  st.NewPosit = record;
  if (ValidSlot(lk, slot)) stations::StorePosit(lk);
}

// One line through reception, then the stores it leaves behind, in their
// order: a displaced GPS update, the held one, the decoded station.
void HandleLine(Lork& lk, std::string line) {
  auto& t = lk.tnc;
  auto& st = lk.stations;
  auto& c = lk.core;
  for (int followUps = 0;; ++followUps) {
    t.TncLineRing[t.ringIndex] = line;
    t.ringIndex = (t.ringIndex + 1) % kRingEntries;
    t.displacedGpsIndex = -1;
    ++c.packetsHeard;

    std::string outRecord;
    if (t.lineHandler) {
      t.lineHandler(lk, line, outRecord);
    } else {
      receive::DoRcvPkt(lk, line, outRecord);
    }
    const int decoded = st.curPosit;

    if (t.displacedGpsIndex > -1) {
      const int slot = t.displacedGpsIndex;
      t.displacedGpsIndex = -1;
      Store(lk, slot, t.displacedGpsRecord);
    }
    if (lk.gps.gpsFlushRequest) {
      // Taken once: a follow-up line must not store the hold a second time.
      lk.gps.gpsFlushRequest = false;
      const int slot = c.gpsHoldIndex;
      c.gpsHoldIndex = -1;
      lk.gps.gpsPosTaken = false;
      c.gpsHoldTime = 0;
      Store(lk, slot, c.gpsHoldRecord);
    }
    if (st.positReady && decoded >= 0) Store(lk, decoded, outRecord);
    st.positReady = false;

    std::string& next = lk.rx.followUpLine;
    if (next.empty()) return;
    line.swap(next);
    next.clear();
    // A decoder that keeps answering with new lines cannot hold the loop.
    if (followUps >= kMaxFollowUps) return;
  }
}

}  // namespace

std::string ReadTncLine(Lork& lk, double limitSeconds) {
  // The buffer keeps no control bytes at a line's start: the line comes
  // trimmed.
  return ReadUntil(lk, lk.tnc.tncPort.get(), lk.tnc.tncBuffer, limitSeconds);
}

void ReceiveLoop(Lork& lk) {
  auto& t = lk.tnc;
  for (int n = 0; n < kMaxLinesPerLoop; ++n) {
    // Lines already in the buffer are handled now, not when the next packet
    // happens to arrive; a line end arriving on its own is no line.
    if (auto* port = t.tncPort.get(); !t.tncBuffer.HasLine() && Waiting(port))
      t.tncBuffer.Append(port->Read(kReadChunk));
    if (t.tncBuffer.Empty()) return;
    lk.stations.positReady = false;
    lk.gps.gpsFlushRequest = false;
    lk.rx.followUpLine.clear();
    lk.rx.rxStatus = "Hrd:";
    std::string line = ReadTncLine(lk, 1);
    lk.core.lastTncLineTime = lk.pf.clock.Now();
    HandleLine(lk, std::move(line));
  }
}

std::string ReadPort2Frame(Lork& lk) {
  std::string frame = ReadUntil(lk, lk.tnc.port2.get(), lk.tnc.port2Buffer, 2);
  const size_t soh = frame.find(kSoh);
  if (soh != std::string::npos) frame.erase(0, soh);
  return frame;
}

}  // namespace lork::tnc
