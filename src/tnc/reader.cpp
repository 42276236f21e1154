#include "tnc/reader.h"

#include <cctype>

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
// Reads of one flush: a device that never stops talking cannot hold it.
constexpr int kMaxFlushReads = 256;

constexpr std::string_view kPrompt = "cmd:";

bool Live(platform::SerialPort* port) { return port != nullptr && port->IsOpen(); }

bool Waiting(platform::SerialPort* port) { return Live(port) && port->BytesWaiting() > 0; }

double Elapsed(Lork& lk, double since) {
  double d = lk.pf.clock.Now() - since;
  if (d < 0) d += platform::Clock::kSecondsPerDay;
  return d;
}

// The text after any "cmd:" prompts that lead it; `prompts` counts them.
std::string_view AfterPrompts(std::string_view line, int* prompts = nullptr) {
  int n = 0;
  while (line.substr(0, kPrompt.size()) == kPrompt) {
    line.remove_prefix(kPrompt.size());
    ++n;
  }
  if (prompts != nullptr) *prompts = n;
  return line;
}

bool CallChar(unsigned char c) { return std::isalnum(c) || c == '-'; }

// The source callsign and its ">" at the start of `line` (prompts already
// removed): the start of a packet, perhaps still arriving. Gives where the
// ">" is, 0 when there is none.
size_t SourceEnd(std::string_view line) {
  size_t skip = 0;
  if (!line.empty() && line[0] == '[') {
    const size_t close = line.find("] ");
    if (close != std::string_view::npos && close < 12) skip = close + 2;
  }
  const size_t gt = line.find('>', skip);
  if (gt == std::string_view::npos || gt == skip || gt - skip > 10) return 0;
  for (size_t i = skip; i < gt; ++i) {
    const auto c = static_cast<unsigned char>(line[i]);
    // The AEA order marks a heard-direct source with "*" before the ">".
    if (!CallChar(c) && !(c == '*' && i + 1 == gt)) return 0;
  }
  return gt;
}

void Hold(Lork& lk, std::string_view line) {
  auto& t = lk.tnc;
  if (t.heldLines.size() >= kMaxHeldLines) {
    ++t.heldDropped;
    return;
  }
  t.heldLines.emplace_back(line);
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
// order: a displaced GPS update, the held one, the decoded station. `line`
// and `outRecord` are the loop's buffers, kept from line to line.
void HandleLine(Lork& lk, std::string& line, std::string& outRecord) {
  auto& t = lk.tnc;
  auto& st = lk.stations;
  auto& c = lk.core;
  for (int followUps = 0;; ++followUps) {
    t.TncLineRing[t.ringIndex] = line;
    t.ringIndex = (t.ringIndex + 1) % kRingEntries;
    t.displacedGpsIndex = -1;
    ++c.packetsHeard;

    outRecord.clear();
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
  std::string line, outRecord;
  for (int n = 0; n < kMaxLinesPerLoop; ++n) {
    if (!t.heldLines.empty()) {
      // Set aside by a dialogue: older than anything still in the buffer.
      line = std::move(t.heldLines.front());
      t.heldLines.pop_front();
    } else {
      // Lines already in the buffer are handled now, not when the next
      // packet happens to arrive; a line end arriving on its own is no line.
      if (auto* port = t.tncPort.get(); !t.tncBuffer.HasLine() && Waiting(port))
        t.tncBuffer.Append(port->Read(kReadChunk));
      if (t.tncBuffer.Empty()) return;
      if (!t.tncBuffer.TakeLine(line)) line = ReadTncLine(lk, 1);
    }
    lk.stations.positReady = false;
    lk.gps.gpsFlushRequest = false;
    lk.rx.followUpLine.clear();
    // DoRcvPkt starts every line with it itself.
    if (t.lineHandler) lk.rx.rxStatus = "Hrd:";
    lk.core.lastTncLineTime = lk.pf.clock.Now();
    HandleLine(lk, line, outRecord);
  }
}

bool MonitorLineForm(std::string_view line) {
  line = AfterPrompts(line);
  const size_t gt = SourceEnd(line);
  if (gt == 0 || gt + 1 >= line.size() || !CallChar(static_cast<unsigned char>(line[gt + 1]))) return false;
  return line.find(':', gt + 2) != std::string_view::npos;
}

void PollTncPort(Lork& lk) {
  if (auto* port = lk.tnc.tncPort.get(); Live(port)) port->BytesWaiting();
}

bool ReplayPort(const Lork& lk) {
  const auto* port = lk.tnc.tncPort.get();
  return port != nullptr && port->Name().rfind("FILE:", 0) == 0;
}

TncReply ReadTncReply(Lork& lk, double limitSeconds) {
  auto& t = lk.tnc;
  auto* port = t.tncPort.get();
  TncReply reply;
  if (ReplayPort(lk)) return reply;
  const double start = lk.pf.clock.Now();
  std::string line;
  for (;;) {
    while (t.tncBuffer.TakeLine(line)) {
      int prompts = 0;
      const std::string_view text = AfterPrompts(line, &prompts);
      if (prompts > 0) reply.prompt = true;
      if (text.empty()) continue;
      if (MonitorLineForm(text)) {
        Hold(lk, text);
      } else {
        reply.text = std::string(text);
      }
    }
    // The TNC-2 prompt ends its answer without a line end.
    const std::string_view tail = t.tncBuffer.Pending();
    if (!tail.empty() && AfterPrompts(tail).empty()) {
      t.tncBuffer.Clear();
      reply.prompt = true;
    }
    if (reply.prompt) return reply;
    if (!Live(port) || Elapsed(lk, start) >= limitSeconds) {
      // Text without a line end is a reply, unless it is a packet still
      // arriving: that stays for the receive loop.
      if (!tail.empty() && SourceEnd(AfterPrompts(tail)) == 0) reply.text = std::string(AfterPrompts(t.tncBuffer.TakeAll()));
      return reply;
    }
    if (port->BytesWaiting() > 0) {
      t.tncBuffer.Append(port->Read(kReadChunk));
    } else {
      lk.pf.Idle();
    }
  }
}

void DropTncReplies(Lork& lk) {
  auto& t = lk.tnc;
  if (ReplayPort(lk)) return;
  auto* port = t.tncPort.get();
  std::string line;
  for (int reads = 0;; ++reads) {
    while (t.tncBuffer.TakeLine(line)) {
      const std::string_view text = AfterPrompts(line);
      if (MonitorLineForm(text)) Hold(lk, text);
    }
    if (reads >= kMaxFlushReads || !Waiting(port)) break;
    t.tncBuffer.Append(port->Read(kReadChunk));
  }
  // A packet still arriving is kept whole; anything else unfinished goes.
  if (SourceEnd(AfterPrompts(t.tncBuffer.Pending())) == 0) t.tncBuffer.Clear();
}

bool TncInputReady(Lork& lk) {
  auto& t = lk.tnc;
  if (!t.heldLines.empty() || t.tncBuffer.HasLine()) return true;
  auto* port = t.tncPort.get();
  if (!Live(port)) return false;
  const int waiting = port->BytesWaiting();
  if (waiting > 9) return true;
  // A short last line (the end of a capture) is a whole line too.
  if (waiting > 0) t.tncBuffer.Append(port->Read(kReadChunk));
  return t.tncBuffer.HasLine();
}

std::string ReadPort2Frame(Lork& lk) {
  std::string frame = ReadUntil(lk, lk.tnc.port2.get(), lk.tnc.port2Buffer, 2);
  const size_t soh = frame.find(kSoh);
  if (soh != std::string::npos) frame.erase(0, soh);
  return frame;
}

}  // namespace lork::tnc
