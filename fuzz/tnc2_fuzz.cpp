// What the program (or a confused user) types at the TNC-2 interpreter,
// mixed with frames heard and time passing. Nothing may grow without bound.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "link/ax25.h"
#include "link/tnc2.h"
#include "platform/clock.h"

using namespace lork;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::Clock clock = platform::Clock::Virtual(86400 - 100, {2024, 2, 28}, 0);
  link::Tnc2 tnc(clock);
  // Chunks: a control byte, then up to 64 bytes. The control byte chooses
  // host input, a heard monitor line, or a clock step.
  size_t i = 0;
  while (i < size) {
    uint8_t op = data[i++];
    size_t len = std::min<size_t>(op & 0x3F, size - i);
    std::string_view chunk(reinterpret_cast<const char*>(data + i), len);
    i += len;
    switch (op >> 6) {
      case 0:
      case 1:
        tnc.FromHost(chunk);
        break;
      case 2:
        tnc.HeardLine(chunk);
        break;
      case 3:
        clock.Advance(len * 7.5);
        tnc.Poll();
        break;
    }
    if (tnc.ToHostSize() > link::Tnc2::kMaxToHost) std::abort();
    if (op & 0x20) tnc.TakeToHost(len * 16);
    auto frames = tnc.TakeFrames();
    if (frames.size() > link::Tnc2::kMaxFrames) std::abort();
    for (const auto& f : frames) {
      if (f.digis.size() > static_cast<size_t>(link::kMaxDigis)) std::abort();
      auto back = link::DecodeUi(link::EncodeUi(f));
      if (!back || !(*back == f)) std::abort();
    }
    tnc.TakeKissParams();
  }
  return 0;
}
