#include "link/file_port.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/disk.h"
#include "platform/errors.h"
#include "platform/serial.h"

namespace lork::link {

namespace {

namespace fs = std::filesystem;

// Bytes read from the file at a time, the longest piece counted as one line
// when paced, and how far paced lines may run ahead of the program's reads.
constexpr size_t kChunk = 64 * 1024;
constexpr size_t kMaxLine = 64 * 1024;
constexpr size_t kReadyLimit = 64 * 1024;

class FilePort : public platform::SerialPort {
 public:
  FilePort(std::string name, std::ifstream file, platform::Clock& clock, double linesPerSecond)
      : name_(std::move(name)),
        file_(std::move(file)),
        clock_(clock),
        rate_(linesPerSecond),
        start_(clock.Epoch()) {}

  std::string Name() const override { return name_; }
  bool IsOpen() const override { return open_; }

  int BytesWaiting() override {
    Release();
    return static_cast<int>(std::min<size_t>(Ready().size() - ReadyHead(), std::numeric_limits<int>::max()));
  }

  std::string Read(size_t max) override {
    Release();
    std::string& buf = Ready();
    size_t& head = ReadyHead();
    const size_t n = std::min(max, buf.size() - head);
    std::string out = buf.substr(head, n);
    head += n;
    if (head == buf.size()) {
      buf.clear();
      head = 0;
    } else if (head > kChunk) {
      buf.erase(0, head);
      head = 0;
    }
    return out;
  }

  // A capture has no TNC behind it: what the program sends goes nowhere.
  bool Write(std::string_view) override { return open_; }
  void SetDtr(bool on) override { dtr_ = on; }
  void SetRts(bool on) override { rts_ = on; }
  bool Dtr() const override { return dtr_; }
  bool Rts() const override { return rts_; }
  void Close() override {
    open_ = false;
    file_.close();
    raw_.clear();
    ready_.clear();
    rawHead_ = readyHead_ = 0;
  }

 private:
  bool Paced() const { return rate_ > 0; }
  // Unpaced, the converted chunk itself is what waits.
  std::string& Ready() { return Paced() ? ready_ : raw_; }
  size_t& ReadyHead() { return Paced() ? readyHead_ : rawHead_; }

  // Reads the next chunk into raw_ (empty before), each line end becoming
  // one CR. False at the end of the file.
  bool Refill() {
    if (!open_ || !file_.is_open()) return false;
    chunk_.resize(kChunk);
    file_.read(chunk_.data(), static_cast<std::streamsize>(chunk_.size()));
    chunk_.resize(static_cast<size_t>(std::max<std::streamsize>(file_.gcount(), 0)));
    // Copied a line at a time: a byte-by-byte append costs more than the
    // receive loop's own work on a long capture.
    raw_.reserve(raw_.size() + chunk_.size() + 1);
    const char* data = chunk_.data();
    const size_t size = chunk_.size();
    for (size_t at = 0; at < size;) {
      const void* found = std::memchr(data + at, '\n', size - at);
      const size_t nl = found ? static_cast<size_t>(static_cast<const char*>(found) - data) : size;
      if (nl > at) {
        raw_.append(data + at, nl - at);
        lastEmitted_ = data[nl - 1];
        lastInputCr_ = lastEmitted_ == '\r';
        emitted_ = true;
      }
      if (nl == size) break;
      if (!lastInputCr_) Emit('\r');
      lastInputCr_ = false;
      at = nl + 1;
    }
    if (!raw_.empty()) return true;
    if (file_.eof() || file_.fail()) {
      file_.close();
      if (emitted_ && lastEmitted_ != '\r') {
        Emit('\r');
        return true;
      }
    }
    return !raw_.empty();
  }

  void Emit(char c) {
    raw_ += c;
    lastEmitted_ = c;
    emitted_ = true;
  }

  // The next line of the file (with its CR), or at most kMaxLine bytes of
  // a longer one. False when the file is done.
  bool TakeLine(std::string& out) {
    out.clear();
    for (;;) {
      if (rawHead_ >= raw_.size()) {
        raw_.clear();
        rawHead_ = 0;
        if (!Refill()) return !out.empty();
      }
      const size_t cr = raw_.find('\r', rawHead_);
      const size_t end = cr == std::string::npos ? raw_.size() : cr + 1;
      const size_t n = std::min(end - rawHead_, kMaxLine - out.size());
      out.append(raw_, rawHead_, n);
      rawHead_ += n;
      if (out.back() == '\r' || out.size() >= kMaxLine) return true;
    }
  }

  // Makes bytes available: unpaced, the next chunk once the last is read;
  // paced, every line whose time has come.
  void Release() {
    if (!open_) return;
    if (!Paced()) {
      if (rawHead_ >= raw_.size()) {
        raw_.clear();
        rawHead_ = 0;
        Refill();
      }
      return;
    }
    const double due = std::floor((clock_.Epoch() - start_) * rate_) + 1;
    std::string line;
    while (static_cast<double>(released_) < due && ready_.size() - readyHead_ < kReadyLimit) {
      if (!TakeLine(line)) break;
      ready_ += line;
      ++released_;
    }
  }

  std::string name_;
  std::ifstream file_;
  platform::Clock& clock_;
  double rate_;
  double start_;
  bool open_ = true, dtr_ = true, rts_ = true;
  std::string chunk_;  // the bytes of the last read, before conversion
  std::string raw_;  // converted bytes of the current chunk
  size_t rawHead_ = 0;
  std::string ready_;  // paced: lines released and not yet read
  size_t readyHead_ = 0;
  long long released_ = 0;
  bool lastInputCr_ = false, emitted_ = false;
  char lastEmitted_ = '\0';
};

// "path" or "path:R" with R a positive number of lines per second.
void SplitRate(std::string_view rest, std::string& path, double& rate) {
  path = std::string(rest);
  rate = 0;
  const size_t colon = rest.rfind(':');
  if (colon == std::string_view::npos || colon + 1 >= rest.size()) return;
  const std::string_view tail = rest.substr(colon + 1);
  if (tail.find_first_not_of("0123456789.") != std::string_view::npos) return;
  if (std::count(tail.begin(), tail.end(), '.') > 1 ||
      tail.find_first_of("0123456789") == std::string_view::npos)
    return;
  const double r = std::stod(std::string(tail));
  if (!(r > 0) || !std::isfinite(r)) return;
  path = std::string(rest.substr(0, colon));
  rate = r;
}

}  // namespace

void RegisterFilePort(platform::PortFactory& factory, platform::Disk& disk, platform::Clock& clock) {
  factory.Register("FILE:", [&disk, &clock](std::string_view rest, const platform::PortSettings&)
                                -> std::unique_ptr<platform::SerialPort> {
    std::string pathText;
    double rate = 0;
    SplitRate(rest, pathText, rate);
    fs::path path(pathText);
    if (path.is_relative()) path = disk.Root() / path;
    std::error_code ec;
    std::ifstream file;
    if (!pathText.empty() && !fs::is_directory(path, ec)) file.open(path, std::ios::binary);
    if (!file.is_open()) {
      disk.errors().Raise(platform::kErrFileNotFound);
      return nullptr;
    }
    return std::make_unique<FilePort>("FILE:" + std::string(rest), std::move(file), clock, rate);
  });
}

}  // namespace lork::link
