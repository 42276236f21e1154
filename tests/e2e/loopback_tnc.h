// A TNC-2 on a loopback TCP port, played by the test: the program runs on
// it as on a real TNC, every frame it puts on the air is recorded, and
// stations are heard when the test says.
#pragma once

#include <atomic>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace lork::e2e {

class LoopbackTnc {
 public:
  LoopbackTnc();
  ~LoopbackTnc();
  LoopbackTnc(const LoopbackTnc&) = delete;
  LoopbackTnc& operator=(const LoopbackTnc&) = delete;

  // 0 when no port could be opened.
  int port() const { return port_; }
  // A monitor line ("SRC>DEST,PATH:info") heard on the channel.
  void Hear(const std::string& line);
  // Information fields of the frames sent so far, oldest first.
  std::vector<std::string> Sent();
  int Count(const std::string& info);
  // Every byte the program wrote, commands and converse text alike.
  std::string Raw();
  // Whether the program has put the TNC into converse mode.
  bool InConverse() const { return converse_; }

 private:
  void Serve();

  int listener_ = -1, port_ = 0;
  std::thread thread_;
  std::atomic<bool> stop_{false}, converse_{false};
  std::mutex m_;
  std::vector<std::string> heard_, sent_;
  std::string raw_;
};

// Writes the demo configuration into `station`, on TCP port `port` of
// 127.0.0.1 instead of the simulated TNC. False when it cannot.
bool UseLoopbackTnc(const std::filesystem::path& station, int port);

// The lines of `v`, each indented and ended, for failure messages.
std::string Joined(const std::vector<std::string>& v);

}  // namespace lork::e2e
