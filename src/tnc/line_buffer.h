// Bytes of a port waiting to form a line (or frame) ended by one marker
// byte. Lines are taken from the front without moving the bytes behind
// them: the buffer keeps a read offset and compacts only once most of it
// is consumed, so cutting costs time linear in the bytes appended however
// they arrive. An unfinished line longer than the limit keeps its first
// `maxLine` bytes and drops the rest up to the next marker.
//
// With `trimLineStart`, control bytes that would start a line (the LF of a
// CR LF pair, NULs) are not kept at all, so a line end that arrives on its
// own leaves the buffer empty. The marker itself and STX are kept.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace lork::tnc {

class LineBuffer {
 public:
  LineBuffer(char marker, size_t maxLine, bool trimLineStart = false)
      : marker_(marker), maxLine_(maxLine), trim_(trimLineStart) {}

  void Append(std::string_view bytes);
  // The text before the first marker, which is consumed with it; false
  // (and `line` untouched) when no marker waits.
  bool TakeLine(std::string& line);
  // Everything held, markers and all (a reader that timed out).
  std::string TakeAll();
  void Clear();

  bool Empty() const { return head_ == buf_.size(); }
  size_t Size() const { return buf_.size() - head_; }
  bool HasLine();
  // What is held and not yet taken: the unfinished line when no marker
  // waits.
  std::string_view Pending() const { return std::string_view(buf_).substr(head_); }
  // Bytes dropped from over-long lines since the start.
  size_t Dropped() const { return dropped_; }
  // Storage held, for tests of the memory bound.
  size_t Capacity() const { return buf_.capacity(); }

 private:
  void Compact();

  // True for a byte not kept at the start of a line.
  bool Skipped(char c) const;

  char marker_;
  size_t maxLine_;
  bool trim_;
  std::string buf_;
  size_t head_ = 0;       // first byte not yet taken
  size_t scanned_ = 0;    // no marker in [head_, scanned_)
  size_t tailStart_ = 0;  // start of the unfinished last line
  bool dropping_ = false; // inside an over-long line, up to its marker
  size_t dropped_ = 0;
};

}  // namespace lork::tnc
