// The TNC port's bytes of any kind through every reader of it: the line
// cutter and receive loop, reply reading and flushing in dialogues, the TNC
// terminal's screen stream, the second port's frames and the TNC command
// files. Nothing may grow without bound, and every line handed on fits.
//
// Input: chunks of a control byte (high 3 bits: what to do; low 5 bits: the
// length) and up to 31 bytes.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/run.h"
#include "fuzz_support.h"
#include "platform/serial.h"
#include "tnc/commands.h"
#include "tnc/init.h"
#include "tnc/reader.h"
#include "tnc/terminal.h"

using namespace lork;

namespace {

platform::Platform& Pc() { return fuzz::SharedPlatform("lork-tnclines-fuzz", 23 * 3600 + 3599, {2026, 12, 31}); }

// What a stored line may be at most: the cutter's limit (a line the time-out
// delivers holds what had come, cut the same way).
constexpr size_t kMaxLine = tnc::kMaxTncLine;
// What a buffer may hold at most: an unfinished line and one read of the
// port (4096 bytes) behind it, which may hold several lines.
constexpr size_t kMaxHeld = kMaxLine + 4096 + 1;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto& pc = Pc();
  static Lork lk(pc);
  static const bool shown = (core::StartDisplay(lk), true);
  (void)shown;
  auto& t = lk.tnc;
  t.tncBuffer.Clear();
  t.port2Buffer.Clear();
  t.heldLines.clear();
  auto port = std::make_unique<platform::MemoryPort>("COM1:");
  auto* tncPort = port.get();
  t.tncPort = std::move(port);
  auto second = std::make_unique<platform::MemoryPort>("COM2:");
  auto* port2 = second.get();
  t.port2 = std::move(second);
  lk.cfg.tncPortUsed = -1;
  size_t handled = 0;
  t.lineHandler = [&](Lork&, std::string& line, std::string&) {
    fuzz::Check(line.size() <= kMaxLine);
    ++handled;
  };
  auto* keys = platform::headless::QueueKeysOf(pc);

  // The terminal and the initialisation are whole dialogues, each far
  // dearer than a chunk: once an input, so a long input is no long run of
  // them. Later such chunks come in as bytes from the TNC.
  bool terminalDone = false, initDone = false;
  size_t i = 0;
  while (i < size) {
    const uint8_t op = data[i++];
    const size_t len = std::min<size_t>(op & 0x1F, size - i);
    const std::string chunk(reinterpret_cast<const char*>(data + i), len);
    i += len;
    switch (op >> 5) {
      case 0:
      case 1:
        tncPort->Inject(chunk);
        break;
      case 2:
        tnc::ReceiveLoop(lk);
        break;
      case 3: {
        const tnc::TncReply reply = tnc::ReadTncReply(lk, 0.01 * len);
        fuzz::Check(reply.text.size() <= kMaxLine);
        break;
      }
      case 4:
        tnc::DropTncReplies(lk);
        break;
      case 5:
        port2->Inject(chunk);
        fuzz::Check(tnc::ReadPort2Frame(lk).size() <= tnc::kMaxPort2Frame + 1);
        break;
      case 6:
        // The terminal shows what comes until Escape.
        tncPort->Inject(chunk);
        if (terminalDone) break;
        terminalDone = true;
        if (keys != nullptr) {
          keys->Type(chunk.substr(0, len / 2));
          keys->Push("\x1b");
        }
        // Entered by hand, or by a station that connected (odd lengths).
        tnc::TNCcomms(lk, "T", (len & 1) != 0 ? "*** CONNECTED to W1AW" : "Entering CMD: mode...");
        while (keys != nullptr && !keys->Poll().empty()) {
        }
        break;
      case 7:
        // A command file of these bytes sent as the initialisation.
        if (initDone) {
          tncPort->Inject(chunk);
          break;
        }
        initDone = true;
        if (pc.disk.WriteAll("\\SYSTEM\\initTAPR.tnc", chunk)) tnc::InitTnc(lk);
        tncPort->TakeSent();
        pc.clock.Advance(len);
        break;
    }
    fuzz::Check(t.tncBuffer.Size() <= kMaxHeld);
    fuzz::Check(t.heldLines.size() <= tnc::kMaxHeldLines);
    fuzz::Check(t.port2Buffer.Size() <= tnc::kMaxPort2Frame + 4096 + 1);
  }
  tnc::ReceiveLoop(lk);
  fuzz::Check(handled <= size + 1);
  t.lineHandler = nullptr;
  return 0;
}
