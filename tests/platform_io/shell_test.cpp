#include <gtest/gtest.h>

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
  auto r = RunShell("pwd; cat; echo done", dir.path().string());
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.output, dir.path().string() + "\ndone\n");  // cat read nothing
  auto missing = RunShell("echo never", (dir / "nope").string());
  EXPECT_EQ(missing.exitCode, -1);
  EXPECT_EQ(missing.output.find("never"), std::string::npos);
}

TEST(RunShell, LongOutputIsCutButDrained) {
  auto r = RunShell("head -c 300000 /dev/zero | tr '\\0' x; echo; exit 7", "");
  EXPECT_EQ(r.exitCode, 7);
  EXPECT_EQ(r.output.size(), kShellOutputLimit);
  EXPECT_EQ(r.output.find_first_not_of('x'), std::string::npos);
}

}  // namespace
}  // namespace lork::platform
