/*
 * Builds one KISS frame from a port, a command and a payload, and cuts a received byte stream back
 * into frames. The decoder is a state machine whose partial frame and flags outlive a call of
 * Feed, so a frame may arrive split over several reads. Reset clears that state but keeps the
 * counts.
 */
#include "link/kiss.h"

namespace lork::link {

namespace {

void PutEscaped(std::string& out, uint8_t b) {
  if (b == kFend) {
    out.push_back(static_cast<char>(kFesc));
    out.push_back(static_cast<char>(kTfend));
  } else if (b == kFesc) {
    out.push_back(static_cast<char>(kFesc));
    out.push_back(static_cast<char>(kTfesc));
  } else {
    out.push_back(static_cast<char>(b));
  }
}

}  // namespace

std::string KissEncode(uint8_t port, uint8_t command, std::string_view payload) {
  std::string out;
  out.reserve(payload.size() + payload.size() / 8 + 4);
  out.push_back(static_cast<char>(kFend));
  // The type byte needs escaping too: port 12 with command 0 gives 0xC0, which sent bare would
  // read as a FEND.
  PutEscaped(out, static_cast<uint8_t>(((port & 0x0F) << 4) | (command & 0x0F)));
  for (char c : payload) PutEscaped(out, static_cast<uint8_t>(c));
  out.push_back(static_cast<char>(kFend));
  return out;
}

void KissDecoder::Reset() {
  cur_.clear();
  inFrame_ = escape_ = discard_ = false;
}

void KissDecoder::Feed(std::string_view bytes, std::vector<KissFrame>& out) {
  for (char ch : bytes) {
    uint8_t b = static_cast<uint8_t>(ch);
    if (b == kFend) {
      // A FEND closes whatever is open and opens the next frame.
      if (inFrame_ && !discard_ && !escape_ && !cur_.empty()) {
        uint8_t type = static_cast<uint8_t>(cur_[0]);
        out.push_back(KissFrame{static_cast<uint8_t>(type >> 4), static_cast<uint8_t>(type & 0x0F), cur_.substr(1)});
        ++counts_.frames;
      } else if (inFrame_ && escape_ && !discard_) {
        ++counts_.badEscape;  // FESC right before FEND
      }
      cur_.clear();
      inFrame_ = true;
      escape_ = discard_ = false;
      continue;
    }
    if (!inFrame_ || discard_) continue;  // bytes before the first FEND, or a dropped frame
    if (escape_) {
      escape_ = false;
      if (b == kTfend) {
        b = kFend;
      } else if (b == kTfesc) {
        b = kFesc;
      } else {
        ++counts_.badEscape;
        // inFrame_ stays set while the rest is skipped, so a bad frame is counted once.
        discard_ = true;
        cur_.clear();
        continue;
      }
    } else if (b == kFesc) {
      escape_ = true;
      continue;
    }
    // Checked after unescaping, so an escaped pair counts as one byte: byte 1024 still fits, byte
    // 1025 drops the frame.
    if (cur_.size() >= kMaxFrame) {
      ++counts_.tooLong;
      discard_ = true;
      cur_.clear();
      continue;
    }
    cur_.push_back(static_cast<char>(b));
  }
}

}  // namespace lork::link
