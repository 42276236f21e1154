/*
 * Moves bytes between the program and a serial port, either through memory or through a file
 * descriptor, and turns configured port names into open ports. Descriptor input is pulled into a
 * buffer when the program asks for a count or finds the buffer empty, and reads are served from
 * there; writes go straight to the descriptor. Device failures and overflow go to the error hub,
 * whose trap may unwind, so state is settled before each such call. Names pass through one
 * resolver, which PORTS.TXT can send round a second time, and refusal reasons gain their names on
 * the way back out.
 */
#include "platform/serial.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "platform/disk.h"

namespace lork::platform {

namespace {

// Platform code sits below core and cannot use its text helpers.
std::string UpperAscii(std::string_view s) {
  // Bytes outside a to z stay as they are and the length never changes, so a prefix size measured
  // on the upper-case copy also fits the original.
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// The result points into the argument's storage, so it must not outlive it.
std::string_view TrimBlanks(std::string_view s) {
  size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string_view::npos) return {};
  size_t b = s.find_last_not_of(" \t\r\n");
  return s.substr(a, b - a + 1);
}

bool StartsWithIgnoringCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && UpperAscii(s.substr(0, prefix.size())) == UpperAscii(prefix);
}

}  // namespace

// ------------------------------------------------------------ MemoryPort

int MemoryPort::BytesWaiting() { return open_ ? static_cast<int>(in_.size()) : 0; }

// Closing hides bytes still queued here, whereas a closed FdPort goes on handing out what it had
// buffered.
std::string MemoryPort::Read(size_t max) {
  if (!open_) return {};
  size_t n = std::min(max, in_.size());
  std::string out(in_.begin(), in_.begin() + static_cast<std::ptrdiff_t>(n));
  in_.erase(in_.begin(), in_.begin() + static_cast<std::ptrdiff_t>(n));
  return out;
}

bool MemoryPort::Write(std::string_view bytes) {
  if (!open_) return false;
  sent_.append(bytes);
  // Runs inside the write, so an answer given through Inject can be read as soon as Write returns.
  if (onWrite) onWrite(bytes);
  return true;
}

void MemoryPort::Inject(std::string_view bytes) { in_.insert(in_.end(), bytes.begin(), bytes.end()); }

std::string MemoryPort::TakeSent() {
  std::string out;
  out.swap(sent_);
  return out;
}

// ---------------------------------------------------------------- FdPort

FdPort::FdPort(int fd, std::string name, ErrorHub& errors) : fd_(fd), name_(std::move(name)), errors_(errors) {}

FdPort::~FdPort() {
  if (fd_ >= 0) ::close(fd_);
}

void FdPort::Close() {
  if (fd_ >= 0) ::close(fd_);
  // Marks the port closed, so a second Close or the destructor does not close a descriptor number
  // that may since belong to something else. The buffer is left alone.
  fd_ = -1;
}

long FdPort::RawRead(char* buf, size_t n) { return ::read(fd_, buf, n); }
long FdPort::RawWrite(const char* buf, size_t n) { return ::write(fd_, buf, n); }

void FdPort::Fail() {
  // Closed before the hub hears of it: the trap may unwind.
  Close();
  errors_.Raise(kErrDeviceIO);
}

void FdPort::Fill() {
  // Bytes already read are dropped only once they make up half the buffer, so a move never copies
  // more than it frees: with 1000 bytes held, a head at 400 waits, one at 500 moves the other 500.
  if (head_ > 0 && head_ * 2 >= buf_.size()) {
    buf_.erase(0, head_);
    head_ = 0;
  }
  char tmp[4096];
  while (fd_ >= 0 && Buffered() < kBufferLimit) {
    // Keeps the limit exact: with 65000 bytes buffered, at most 536 more are asked for.
    size_t want = std::min(sizeof tmp, kBufferLimit - Buffered());
    long n = RawRead(tmp, want);
    if (n > 0) {
      buf_.append(tmp, static_cast<size_t>(n));
      continue;
    }
    if (n == 0) {  // hung-up terminal or closed peer
      Fail();
      return;
    }
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return;
    Fail();
    return;
  }
  // A full buffer alone is no overflow; the device must also have bytes waiting behind it. The
  // flag is set before raising, as the trap may not return here.
  if (fd_ >= 0 && Buffered() >= kBufferLimit && !overflowRaised_) {
    int more = 0;
    if (::ioctl(fd_, FIONREAD, &more) == 0 && more > 0) {
      overflowRaised_ = true;
      errors_.Raise(kErrCommOverflow);
    }
  }
}

int FdPort::BytesWaiting() {
  Fill();
  return static_cast<int>(Buffered());
}

std::string FdPort::Read(size_t max) {
  // The device is touched only when nothing is buffered, so a read can give fewer than `max` bytes
  // while more wait in the device.
  if (Buffered() == 0) Fill();
  size_t n = std::min(max, Buffered());
  std::string out = buf_.substr(head_, n);
  head_ += n;
  if (head_ == buf_.size()) {
    buf_.clear();
    head_ = 0;
  }
  // Below 32768 bytes the overflow error is armed again; the gap to the limit stops a buffer
  // hovering near full from raising it repeatedly.
  if (Buffered() < kBufferLimit / 2) overflowRaised_ = false;
  return out;
}

// False can come after part of the bytes has gone out, and the caller is not told how many. The
// deadline covers the whole call: progress does not extend it, only a granted retry does.
bool FdPort::Write(std::string_view bytes) {
  using Steady = std::chrono::steady_clock;
  size_t off = 0;
  int retries = 0;
  auto deadline = Steady::now() + std::chrono::duration_cast<Steady::duration>(
                                      std::chrono::duration<double>(kWriteTimeoutSeconds));
  while (off < bytes.size()) {
    if (fd_ < 0) return false;
    long n = RawWrite(bytes.data() + off, bytes.size() - off);
    if (n > 0) {
      off += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // Rounded down to whole milliseconds, so 0.7 ms left counts as expired. The result of poll
      // is not needed: the next write shows whether the device is ready, still blocked or broken.
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Steady::now()).count();
      if (left > 0) {
        pollfd p{fd_, POLLOUT, 0};
        ::poll(&p, 1, static_cast<int>(left));
        continue;
      }
      // The device takes nothing: a glitch, not a loss of the port.
      if (errors_.Raise(kErrDeviceIO) != ErrorAction::kRetry || retries++ >= kMaxRetries) return false;
      // Each retry gets a fresh two seconds, so a stuck device can hold the call for about 2 ×
      // (kMaxRetries + 1) seconds, plus the time spent in the hub.
      deadline = Steady::now() + std::chrono::duration_cast<Steady::duration>(
                                     std::chrono::duration<double>(kWriteTimeoutSeconds));
      continue;
    }
    Fail();
    return false;
  }
  return true;
}

void FdPort::SetDtr(bool on) {
  dtr_ = on;
  if (fd_ >= 0) ApplyLine(TIOCM_DTR, on);
}

void FdPort::SetRts(bool on) {
  rts_ = on;
  if (fd_ >= 0) ApplyLine(TIOCM_RTS, on);
}

// ----------------------------------------------------------- PortFactory

int ComNumber(std::string_view name) {
  // " com2: " becomes "COM2" and gives 2; "COM12" is five characters long and gives 0.
  std::string n = UpperAscii(TrimBlanks(name));
  if (!n.empty() && n.back() == ':') n.pop_back();
  if (n.size() != 4 || n.compare(0, 3, "COM") != 0) return 0;
  return (n[3] >= '1' && n[3] <= '4') ? n[3] - '0' : 0;
}

void PortFactory::Register(std::string prefix, Opener opener) {
  // Keys are stored in upper case, here and in MarkLocal, so a prefix found in one map can be
  // looked up in the other. Registering a prefix again replaces its opener.
  openers_[UpperAscii(prefix)] = std::move(opener);
}

std::string PortFactory::ComTarget(int comNumber) {
  std::string fallback = "/dev/ttyS" + std::to_string(comNumber - 1);
  if (!disk_.Exists("\\PORTS.TXT")) return fallback;
  auto file = disk_.OpenRead("\\PORTS.TXT", 64 << 10);  // a few lines; more is damage
  if (!file) return fallback;
  std::string line;
  while (file->ReadLine(line)) {
    std::string_view l = TrimBlanks(line);
    if (l.empty() || l.front() == '#') continue;
    // "COM1: /dev/ttyUSB0", also "COM1 /dev/..." and "COM1=/dev/...".
    if (l.size() < 5 || ComNumber(l.substr(0, 4)) != comNumber) continue;
    std::string_view rest = l.substr(4);
    // Rejects names that merely begin alike: "COM12 /dev/x" passes the four-character test for
    // COM1, but its rest starts with "2". The length check above guarantees that there is a first
    // character.
    if (rest.front() != ':' && rest.front() != '=' && rest.front() != ' ' && rest.front() != '\t') continue;
    if (rest.front() == ':') rest.remove_prefix(1);
    rest = TrimBlanks(rest);
    if (!rest.empty() && rest.front() == '=') rest = TrimBlanks(rest.substr(1));
    // The first entry with a target wins; one without is passed over. The text is copied because
    // `rest` points into `line`.
    if (!rest.empty()) return std::string(rest);
  }
  return fallback;
}

std::string ShownName(std::string_view name) {
  constexpr size_t kShown = 60;
  std::string out;
  for (char c : name.substr(0, kShown)) {
    // Without the cast, bytes from 128 up could be negative where char is signed and would turn
    // into "?".
    const auto u = static_cast<unsigned char>(c);
    out += (u < 32 || u == 127) ? '?' : c;
  }
  if (name.size() > kShown) out += "...";
  return out;
}

namespace {

// "COM1: /dev/ttyS0: no such device": a name ending in its colon needs no
// second one.
std::string NameAndReason(std::string_view name, const std::string& why) {
  std::string out = ShownName(name);
  out += out.ends_with(':') ? " " : ": ";
  return out + why;
}

}  // namespace

void PortFactory::MarkLocal(std::string prefix) { local_[UpperAscii(prefix)] = true; }

void PortFactory::Refuse(int number, std::string why) {
  errors_.last = number;
  refusal_ = std::move(why);
}

std::unique_ptr<SerialPort> PortFactory::Open(std::string_view name, const PortSettings& settings) {
  // Cleared first so that an earlier refusal cannot explain this attempt; NONE sets no reason and
  // therefore leaves Failure empty.
  failure_.clear();
  refusal_.clear();
  auto port = OpenForm(name, settings, true);
  if (!port && !refusal_.empty()) failure_ = NameAndReason(TrimBlanks(name), refusal_);
  return port;
}

std::unique_ptr<SerialPort> PortFactory::OpenForm(std::string_view name, const PortSettings& settings,
                                                  bool allowCom) {
  std::string_view n = TrimBlanks(name);
  if (n.size() > kMaxName) {
    Refuse(kErrBadFileName, "a port name of " + std::to_string(n.size()) + " characters is no port");
    return nullptr;
  }
  for (char c : n) {
    if (static_cast<unsigned char>(c) < 32 || c == 127) {
      Refuse(kErrBadFileName, "control characters in a port name");
      return nullptr;
    }
  }
  std::string upper = UpperAscii(n);
  if (upper.empty() || upper == "NONE" || upper == "NONE:") return nullptr;

  if (int com = ComNumber(n)) {
    // PORTS.TXT may point a COM name at any other form, but not at another
    // COM name: no loops.
    if (!allowCom) {
      Refuse(kErrBadFileName, "PORTS.TXT points a COM port at another COM port");
      return nullptr;
    }
    const std::string target = ComTarget(com);
    auto port = OpenForm(target, settings, false);
    // Names are added from the inside out: "cannot be opened" becomes "/dev/ttyS0: cannot be
    // opened" here, and Open puts "COM1: " in front.
    if (!port && !refusal_.empty()) refusal_ = NameAndReason(target, refusal_);
    return port;
  }

  const Opener* best = nullptr;
  std::string bestPrefix;
  // Registered prefixes are tried before the built-in forms, so a handler registered for "TCP:"
  // would replace the built-in one.
  for (const auto& [prefix, opener] : openers_) {
    if (prefix.size() > bestPrefix.size() && StartsWithIgnoringCase(n, prefix)) {
      best = &opener;
      bestPrefix = prefix;
    }
  }
  std::unique_ptr<SerialPort> port;
  if (best) {
    port = (*best)(n.substr(bestPrefix.size()), settings);
    // An opener that called Refuse keeps its own reason; this one only fills the gap.
    if (!port && refusal_.empty()) refusal_ = "cannot be opened";
    if (port && local_.count(bestPrefix)) return port;
  } else if (StartsWithIgnoringCase(n, "TCP:")) {
    port = OpenTcp(n.substr(4), errors_);
    if (!port) refusal_ = "cannot be reached";
  } else if (n.front() == '/') {
    port = OpenTermios(n, settings, errors_);
    if (!port) refusal_ = "cannot be opened";
  } else {
    Refuse(kErrBadFileName,
           "no port form (use COM1: to COM4:, a device path, TCP:host:port, KISS:device, "
           "KISSTCP:host:port, SIM:, FILE:path or NONE)");
    return nullptr;
  }
  // For a COM name the inner call reports the target and the outer one returns early, so the
  // callback runs once, with the resolved name.
  if (port && onRealPort) onRealPort(n);
  return port;
}

}  // namespace lork::platform
