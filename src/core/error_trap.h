// The general error trap. Every platform failure arrives here with its
// number; the trap records it in lastError, reports it on the status line
// (from row 1, column 52) and tells the failing operation to skip or retry.
// Failures it does not know unwind to the main loop as a RedPanel, where
// the red panel shows a short dump and asks whether to resume or quit.
//
// C++ exceptions of our own code reach the same panel: std::bad_alloc as
// error 7, any other std::exception as kErrInternal.
#pragma once

#include <exception>
#include <string>

#include "platform/errors.h"

namespace lork {
struct Lork;
}

namespace lork::core {

// Number shown for a C++ exception that is not out-of-memory.
inline constexpr int kErrInternal = 51;

// Thrown by the trap (or by code that wants the panel) to abandon the
// current command; caught at the top of the main-loop pass.
struct RedPanel : std::exception {
  explicit RedPanel(int n) : number(n) {}
  const char* what() const noexcept override { return "red panel"; }
  int number;
};

// The display probes of start-up: while one is in force, error 5 only sets
// that probe's fall-back value.
enum class ProbeStage { kNone, kMode9, kMode8, kRows43, kSecondPage };

class ErrorTrap : public platform::ErrorSink {
 public:
  explicit ErrorTrap(Lork& lk) : lk_(lk) {}
  ~ErrorTrap() override;
  ErrorTrap(const ErrorTrap&) = delete;
  ErrorTrap& operator=(const ErrorTrap&) = delete;

  platform::ErrorAction Raise(int number) override;

  void SetProbe(ProbeStage stage) { probe_ = stage; }
  ProbeStage Probe() const { return probe_; }
  // A new operation starts: the retry count of error 57 begins again.
  void NewOperation() { ioRetries_ = 0; }
  // While the red panel is up, failures are only recorded (no messages,
  // no second panel).
  void SetInPanel(bool on) { inPanel_ = on; }
  bool InPanel() const { return inPanel_; }

 private:
  Lork& lk_;
  ProbeStage probe_ = ProbeStage::kNone;
  int ioRetries_ = 0;
  int depth_ = 0;  // > 0 while a failure is being handled
  bool inPanel_ = false;
};

// Creates the trap in lk.core.trap (once) and installs it into the
// platform's error hub.
ErrorTrap& InstallErrorTrap(Lork& lk);

// Draws the red panel for `number`, reads the operator's answer and either
// resumes (Enter alone: lastError = 0) or ends the run (endProgram).
void RedPanelDialog(Lork& lk, int number);

}  // namespace lork::core
