// Failures of the platform layer reach the program's error trap through
// one hub. The numbers are the program's own error table.
#pragma once

namespace lork::platform {

enum ErrorNumber : int {
  kErrSyntax = 2,
  kErrIllegalFunction = 5,  // display mode or feature refused
  kErrOutOfMemory = 7,
  kErrBadFileNumber = 52,   // file or port not open
  kErrFileNotFound = 53,
  kErrDeviceIO = 57,
  kErrDiskFull = 61,
  kErrPastEnd = 62,
  kErrBadFileName = 64,
  kErrCommOverflow = 69,
  kErrPermission = 70,
  kErrPathNotFound = 76,
};

enum class ErrorAction { kSkip, kRetry };

class ErrorSink {
 public:
  virtual ~ErrorSink() = default;
  // Handles one failure; says whether the failing operation is retried.
  // May throw (the red panel unwinds to the main loop).
  virtual ErrorAction Raise(int number) = 0;
};

// Every device holds the hub; the core installs its trap into it. Without a
// trap installed, failures are only counted in `last`.
class ErrorHub {
 public:
  void Install(ErrorSink* sink) { sink_ = sink; }
  ErrorSink* Installed() const { return sink_; }
  ErrorAction Raise(int number) {
    last = number;
    return sink_ ? sink_->Raise(number) : ErrorAction::kSkip;
  }
  int last = 0;

 private:
  ErrorSink* sink_ = nullptr;
};

// While one lives, failures reach no trap: for work nobody is there to
// answer (an unattended save, a log written in the background). The
// operation just fails; `last` of the hub tells why.
class QuietErrors {
 public:
  explicit QuietErrors(ErrorHub& hub) : hub_(hub), saved_(hub.Installed()) {
    hub_.Install(nullptr);
    hub_.last = 0;
  }
  ~QuietErrors() { hub_.Install(saved_); }
  QuietErrors(const QuietErrors&) = delete;
  QuietErrors& operator=(const QuietErrors&) = delete;

 private:
  ErrorHub& hub_;
  ErrorSink* saved_;
};

// Retries of a failing device operation are bounded so a dead disk or port
// cannot hang the program.
inline constexpr int kMaxRetries = 3;

}  // namespace lork::platform
