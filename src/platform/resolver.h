// Host name look-ups that never stall the main loop. A numeric address is
// taken at once; a name is resolved on a helper thread that the caller
// polls (or waits on for a bounded time). Abandoning a look-up is safe: the
// thread finishes on its own and its result is dropped.
#pragma once

#include <memory>
#include <string>

struct addrinfo;

namespace lork::platform {

class HostLookup {
 public:
  enum class State { kPending, kDone, kFailed };
  // Longest a look-up may take before it counts as failed.
  static constexpr double kLimitSeconds = 10;

  // `port` is numeric. Starts at once.
  HostLookup(std::string host, std::string port);
  ~HostLookup();
  HostLookup(const HostLookup&) = delete;
  HostLookup& operator=(const HostLookup&) = delete;

  // Never blocks.
  State Poll();
  // Blocks up to `seconds` for a pending look-up.
  State Wait(double seconds);
  // The addresses once kDone (owned by the look-up), else nullptr.
  const addrinfo* Addresses() const;
  // Why it failed ("host not found", "host name look-up timed out").
  std::string Why() const;

  struct Shared;

 private:
  std::shared_ptr<Shared> shared_;
  double started_;
  State state_ = State::kPending;
  std::string why_;
};

}  // namespace lork::platform
