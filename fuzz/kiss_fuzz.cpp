// Bytes from a KISS TNC: deframed, decoded as AX.25, printed as monitor
// lines. Checks what must hold for any input.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "link/ax25.h"
#include "link/kiss.h"

using namespace lork::link;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view in(reinterpret_cast<const char*>(data), size);
  KissDecoder d;
  std::vector<KissFrame> frames;
  // Split where the first byte says, so partial frames across reads are covered.
  size_t cut = size ? data[0] % (size + 1) : 0;
  d.Feed(in.substr(0, cut), frames);
  d.Feed(in.substr(cut), frames);
  for (const auto& k : frames) {
    if (k.payload.size() + 1 > KissDecoder::kMaxFrame) std::abort();
    // What we would send back deframes to the same frame.
    KissDecoder again;
    std::vector<KissFrame> back;
    again.Feed(KissEncode(k.port, k.command, k.payload), back);
    if (back.size() != 1 || back[0].payload != k.payload || back[0].port != k.port || back[0].command != k.command)
      std::abort();
    auto f = DecodeUi(k.payload);
    if (!f) continue;
    if (f->digis.size() > static_cast<size_t>(kMaxDigis)) std::abort();
    auto re = DecodeUi(EncodeUi(*f));
    if (!re || !(*re == *f)) std::abort();
    std::string line = MonitorLine(*f, {.autoLf = false});
    // One frame, one line.
    if (line.find('\r') != line.size() - 1 || line.find('\n') != std::string::npos) std::abort();
    auto parsed = ParseMonitorLine(line);
    if (!parsed || parsed->src != f->src || parsed->dest != f->dest) std::abort();
  }
  return 0;
}
