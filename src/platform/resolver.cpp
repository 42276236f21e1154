/*
 * Turns a host and port into stream-socket addresses with getaddrinfo. The constructor first tries
 * the host as a numeric address, and otherwise starts a detached thread that shares only the
 * Shared block with the object. Poll takes the thread's outcome over into state_ under the mutex;
 * Wait sleeps on the condition variable, then leaves the verdict to Poll. Once state_ leaves
 * kPending it is final.
 */
#include "platform/resolver.h"

#include <netdb.h>
#include <sys/socket.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace lork::platform {

namespace {

double SteadyNow() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

addrinfo Hints(int extraFlags) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV | extraFlags;
  return hints;
}

std::string GaiWhy(int gai) {
  switch (gai) {
    case EAI_NONAME:
#ifdef EAI_NODATA
    case EAI_NODATA:
#endif
      return "host not found";
    case EAI_AGAIN: return "host name look-up failed for now";
    default: return "host name look-up failed";
  }
}

}  // namespace

// Owned jointly by the look-up and its thread, so whichever lets go last frees the address list.
struct HostLookup::Shared {
  std::mutex m;
  std::condition_variable done;
  bool finished = false;
  int gai = 0;
  addrinfo* list = nullptr;
  ~Shared() {
    if (list) ::freeaddrinfo(list);
  }
};

HostLookup::HostLookup(std::string host, std::string port)
    : shared_(std::make_shared<Shared>()), started_(SteadyNow()) {
  // A numeric address needs no resolver: no thread at all.
  addrinfo hints = Hints(AI_NUMERICHOST);
  addrinfo* list = nullptr;
  if (::getaddrinfo(host.c_str(), port.c_str(), &hints, &list) == 0) {
    shared_->list = list;
    shared_->finished = true;
    state_ = State::kDone;
    return;
  }
  std::thread([s = shared_, host = std::move(host), port = std::move(port)] {
    addrinfo h = Hints(0);
    addrinfo* found = nullptr;
    const int gai = ::getaddrinfo(host.c_str(), port.c_str(), &h, &found);
    // Locked only after getaddrinfo returns, so Poll never waits out a slow resolver.
    std::lock_guard<std::mutex> lock(s->m);
    s->gai = gai;
    s->list = gai == 0 ? found : nullptr;
    s->finished = true;
    s->done.notify_all();
  }).detach();
}

HostLookup::~HostLookup() = default;

HostLookup::State HostLookup::Wait(double seconds) {
  if (state_ != State::kPending) return state_;
  {
    std::unique_lock<std::mutex> lock(shared_->m);
    // Capped by the time left of the limit: Wait(5) called 8 seconds after the start sleeps at
    // most about 2.
    const double left = std::min(seconds, started_ + kLimitSeconds - SteadyNow());
    if (left > 0) shared_->done.wait_for(lock, std::chrono::duration<double>(left), [&] { return shared_->finished; });
  }
  return Poll();
}

HostLookup::State HostLookup::Poll() {
  if (state_ != State::kPending) return state_;
  std::lock_guard<std::mutex> lock(shared_->m);
  // Tested before the limit, so a late result still counts unless an earlier Poll timed out.
  if (shared_->finished) {
    state_ = shared_->gai == 0 && shared_->list ? State::kDone : State::kFailed;
    if (state_ == State::kFailed) why_ = GaiWhy(shared_->gai);
  } else if (SteadyNow() - started_ > kLimitSeconds) {
    state_ = State::kFailed;
    why_ = "host name look-up timed out";
  }
  return state_;
}

// Needs no lock: the list is no longer written once finished is set.
const addrinfo* HostLookup::Addresses() const { return state_ == State::kDone ? shared_->list : nullptr; }

std::string HostLookup::Why() const { return why_; }

}  // namespace lork::platform
