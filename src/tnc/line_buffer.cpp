/*
 * Collects port bytes in one string and cuts them into marker-ended lines. Append trims, limits
 * and stores, HasLine finds the next marker, and TakeLine copies out the text before it and
 * advances the read offset. The offsets index the same string, so code that shifts or empties it
 * must adjust them together.
 */
#include "tnc/line_buffer.h"

#include <algorithm>

namespace lork::tnc {

bool LineBuffer::Skipped(char c) const {
  return trim_ && static_cast<unsigned char>(c) < 32 && c != marker_ && c != '\x02';
}

void LineBuffer::Append(std::string_view bytes) {
  while (!bytes.empty()) {
    if (!dropping_ && buf_.size() == tailStart_) {
      size_t skip = 0;
      while (skip < bytes.size() && Skipped(bytes[skip])) ++skip;
      bytes.remove_prefix(skip);
      if (bytes.empty()) break;
    }
    const size_t end = bytes.find(marker_);
    const std::string_view part = bytes.substr(0, end);  // the line's bytes before any marker
    if (!dropping_) {
      const size_t have = buf_.size() - tailStart_;
      // With a limit of 80 and 78 bytes held, a 5-byte part keeps 2 and counts 3 as dropped.
      const size_t room = have < maxLine_ ? maxLine_ - have : 0;
      buf_.append(part.substr(0, room));
      if (part.size() > room) {
        dropping_ = true;
        dropped_ += part.size() - room;
      }
    } else {
      dropped_ += part.size();
    }
    if (end == std::string_view::npos) break;
    // Stored even after an overflow, so the shortened line can still be taken.
    buf_.push_back(marker_);
    tailStart_ = buf_.size();
    dropping_ = false;
    bytes.remove_prefix(end + 1);
  }
}

bool LineBuffer::HasLine() {
  scanned_ = std::max(scanned_, head_);
  const size_t at = buf_.find(marker_, scanned_);
  if (at == std::string::npos) {
    // The next search then looks only at bytes appended later.
    scanned_ = buf_.size();
    return false;
  }
  scanned_ = at;
  return true;
}

bool LineBuffer::TakeLine(std::string& line) {
  if (!HasLine()) return false;
  line.assign(buf_, head_, scanned_ - head_);
  head_ = scanned_ + 1;
  scanned_ = head_;
  Compact();
  return true;
}

std::string LineBuffer::TakeAll() {
  std::string all = buf_.substr(head_);
  Clear();
  return all;
}

// Also ends dropping, so the rest of an over-long line would start a new one.
void LineBuffer::Clear() {
  buf_.clear();
  head_ = scanned_ = tailStart_ = 0;
  dropping_ = false;
}

void LineBuffer::Compact() {
  if (head_ == buf_.size()) {
    buf_.clear();
    head_ = scanned_ = tailStart_ = 0;
    return;
  }
  // Moving the rest down costs no more than what was taken before it.
  if (head_ < 4096 || head_ < buf_.size() / 2) return;
  buf_.erase(0, head_);
  // Cannot wrap: TakeLine has just set scanned_ to head_.
  scanned_ -= head_;
  tailStart_ -= head_;
  head_ = 0;
}

}  // namespace lork::tnc
