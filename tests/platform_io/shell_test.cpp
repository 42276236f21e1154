#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>

#include "io_fixture.h"
#include "platform/shell.h"

namespace lork::platform {
namespace {

TEST(RunShell, ExitCodeAndBothStreams) {
  auto r = RunShell("echo out; echo err >&2; exit 3", "");
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_EQ(r.output, "out\nerr\n");
  EXPECT_EQ(RunShell("true", "").exitCode, 0);
  EXPECT_EQ(RunShell("kill -9 $$", "").exitCode, 128 + 9);
}

TEST(RunShell, WorkFolderAndClosedInput) {
  testing::TempDir dir;
  auto r = RunShell("pwd -P; cat; echo done", dir.path().string());
  EXPECT_EQ(r.exitCode, 0);
  // cat read nothing
  EXPECT_EQ(r.output, std::filesystem::canonical(dir.path()).string() + "\ndone\n");
  auto missing = RunShell("echo never", (dir / "nope").string());
  EXPECT_EQ(missing.exitCode, -1);
  EXPECT_EQ(missing.output.find("never"), std::string::npos);
}

// The program asked to end while a command runs: the command has its short
// grace, then its whole group (children too) is ended.
TEST(RunShell, AStopEndsALongCommandAfterItsGrace) {
  volatile std::sig_atomic_t stop = 0;
  std::thread raise([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    stop = 1;
  });
  const auto t0 = std::chrono::steady_clock::now();
  auto r = RunShell("sleep 60 & sleep 60; echo never", "", &stop);
  const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  raise.join();
  EXPECT_LT(took, kStopGrace + 5);
  EXPECT_GE(took, kStopGrace);
  EXPECT_EQ(r.exitCode, 128 + SIGTERM);
  EXPECT_EQ(r.output.find("never"), std::string::npos);
  // A command that ends within the grace ends as it would.
  stop = 1;
  EXPECT_EQ(RunShell("echo quick", "", &stop).output, "quick\n");
}

TEST(RunShell, LongOutputIsCutButDrained) {
  auto r = RunShell("head -c 300000 /dev/zero | tr '\\0' x; echo; exit 7", "");
  EXPECT_EQ(r.exitCode, 7);
  EXPECT_EQ(r.output.size(), kShellOutputLimit);
  EXPECT_EQ(r.output.find_first_not_of('x'), std::string::npos);
}

}  // namespace
}  // namespace lork::platform
