// KISS framing between a host and a KISS TNC (serial or TCP).
//
// Frame: FEND, type byte, payload, FEND; FEND and FESC inside a frame
// (type byte included) are sent as FESC TFEND and FESC TFESC. The decoder
// treats repeated FENDs as one, drops a frame with a bad escape, and drops
// frames longer than kMaxFrame up to the next FEND, so input without any
// FEND costs bounded memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lork::link {

inline constexpr uint8_t kFend = 0xC0, kFesc = 0xDB, kTfend = 0xDC, kTfesc = 0xDD;

// Low nibble of the type byte.
enum KissCommand : uint8_t {
  kKissData = 0,
  kKissTxDelay = 1,  // 10 ms units
  kKissPersist = 2,  // p = (P+1)/256
  kKissSlotTime = 3, // 10 ms units
  kKissTxTail = 4,
  kKissFullDuplex = 5,
  kKissSetHardware = 6,
};

struct KissFrame {
  uint8_t port = 0;     // high nibble of the type byte
  uint8_t command = 0;  // low nibble
  std::string payload;
};

// FEND, escaped type byte and payload, FEND.
std::string KissEncode(uint8_t port, uint8_t command, std::string_view payload);

class KissDecoder {
 public:
  static constexpr size_t kMaxFrame = 1024;  // type byte + payload

  struct Counts {
    size_t frames = 0;      // delivered
    size_t badEscape = 0;   // dropped: FESC followed by anything else
    size_t tooLong = 0;     // dropped: over kMaxFrame
  };

  // Appends every frame completed by `bytes` to `out`.
  void Feed(std::string_view bytes, std::vector<KissFrame>& out);
  const Counts& counts() const { return counts_; }
  // Forgets a partial frame (a transport that reconnects starts afresh).
  void Reset();

 private:
  std::string cur_;
  bool inFrame_ = false, escape_ = false, discard_ = false;
  Counts counts_;
};

}  // namespace lork::link
