// Debian's direwolf as a real soft modem for end-to-end tests: started in a
// private network namespace (it listens on every address and has no bind
// setting), fed audio made by gen_packets, and what it transmits decoded
// with atest.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "lork_run.h"

namespace lork::e2e {

// Why direwolf tests cannot run here ("" when they can): a missing tool
// or no root for the network namespace.
std::string DirewolfSkipReason();

bool OnPath(const char* tool);

// Runs a shell command in `dir`: its exit status, or its output.
int Sh(const std::filesystem::path& dir, const std::string& cmd);
std::string ShOut(const std::filesystem::path& dir, const std::string& cmd);

// The frames atest decodes from a WAV, as monitor lines without line end.
std::vector<std::string> AtestLines(const std::filesystem::path& dir, const std::string& wav);

// Audio (16-bit mono 44100 Hz raw) carrying one frame per monitor line,
// with 0.3 s of silence around each; also left in `dir` as `name`.wav.
// Empty when gen_packets or sox failed.
std::string AudioOf(const std::filesystem::path& dir, const std::vector<std::string>& lines,
                    const std::string& name);
std::string Silence(double seconds);

// The frames direwolf has transmitted so far (tx.raw in `dir`), decoded.
std::vector<std::string> SentFrames(const std::filesystem::path& dir);

// Waits until direwolf's transmit file has not grown for `quiet` seconds,
// at most `limit` seconds; gives its size.
size_t WaitTransmitQuiet(const std::filesystem::path& dir, double quiet, double limit);

// The calling thread (and the threads and processes it starts afterwards)
// inside a network namespace of its own while this lives.
class PrivateNetwork {
 public:
  PrivateNetwork();
  ~PrivateNetwork();
  PrivateNetwork(const PrivateNetwork&) = delete;
  PrivateNetwork& operator=(const PrivateNetwork&) = delete;
  bool ok() const { return ok_; }

 private:
  int home_ = -1;
  bool entered_ = false, ok_ = false;
};

// The demo station in `station` as K0ABC-9 on direwolf's KISS TCP port:
// its position report "@010000/" + `position` and `beacon` (stamps old on
// purpose: a stationary station gets a fresh one with every packet); `path`
// replaces the digipeater path unless empty; `olderForms` drops the demo's
// "modern formats" line. Gives whether it worked.
bool WriteKissStation(const std::filesystem::path& station, const std::string& position,
                      const std::string& beacon, const std::string& path, bool olderForms);

// The configuration direwolf runs with: audio in on standard input, audio
// out into tx.raw, KISS TCP on 8001, no waiting before it transmits.
void WritePeerConfig(const std::filesystem::path& dir);

// direwolf started in `dir` (peer.conf there) with its audio input on a
// pipe whose write end this holds; log in dw.log.
class Direwolf {
 public:
  explicit Direwolf(const std::filesystem::path& dir);
  ~Direwolf();
  Direwolf(const Direwolf&) = delete;
  Direwolf& operator=(const Direwolf&) = delete;
  bool running() const;
  bool Feed(const std::string& bytes);
  std::string Log() const;
  // Waits until the log holds `text`, at most `seconds`.
  bool WaitLog(const std::string& text, double seconds) const;

 private:
  std::filesystem::path dir_;
  pid_t pid_ = -1;
  int audio_ = -1;
};

// Frames for a failure message, one a line.
std::string Listed(const std::vector<std::string>& frames);

// direwolf in a private network with a LORK station on its KISS port, in a
// folder of its own; skipped where either cannot be had. A fixture calls
// StartPeer from its SetUp (the station as WriteKissStation writes it) and
// runs lork on `program_`.
class DirewolfStationTest : public ::testing::Test {
 protected:
  void StartPeer(const std::string& position, const std::string& beacon, const std::string& path,
                 bool olderForms);
  void TearDown() override;

  std::unique_ptr<PrivateNetwork> net_;
  std::unique_ptr<Direwolf> dw_;
  std::filesystem::path dir_;
  std::thread program_;
  RunResult result_;
};

}  // namespace lork::e2e
