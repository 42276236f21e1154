#include "app/signals.h"

#include <csignal>

#include "core/lork.h"

namespace lork::app {

namespace {

// A signal belongs to the process, so its flag does too.
volatile std::sig_atomic_t endFlag = 0;

extern "C" void OnEndSignal(int number) { endFlag = number; }

}  // namespace

void InstallEndSignals(Lork& lk) {
  struct sigaction sa{};
  sa.sa_handler = OnEndSignal;
  sigemptyset(&sa.sa_mask);
  // Restarted system calls: the loop polls the flag between its steps.
  sa.sa_flags = SA_RESTART;
  for (int number : {SIGTERM, SIGHUP, SIGINT}) sigaction(number, &sa, nullptr);
  lk.core.endSignal = &endFlag;
}

int EndSignalNumber() { return endFlag; }

}  // namespace lork::app
