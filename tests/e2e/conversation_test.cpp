// A conversation on the simulated TNC: a station's message arrives, the
// operator answers it with F2, and that station's acknowledgement marks the
// answer on the messages screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lork_run.h"

namespace lork::e2e {
namespace {

std::vector<std::string> Rows(const std::string& text) {
  std::vector<std::string> rows;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    rows.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return rows;
}

// The last row that starts with `prefix`, or "".
std::string RowStarting(const std::vector<std::string>& rows, const std::string& prefix) {
  std::string found;
  for (const auto& r : rows)
    if (r.rfind(prefix, 0) == 0) found = r;
  return found;
}

TEST(Conversation, ReplyToASimulatedStationIsAcknowledged) {
  TempDir t;
  WriteFile(t.path() / "keys",
            "# long enough for a simulated station to write to the operator; Esc\n"
            "# first ends a terminal a simulated connection may have opened\n"
            "wait 2400\nesc\nwait 1\nkey R\nwait 1\nscreen-text before.txt\n"
            "f2\ntext hello from the test\nenter\n"
            "wait 120\nesc\nwait 1\nkey R\nwait 1\nscreen-text after.txt\nquit\n");
  RunSpec run;
  // A fixed start: the simulated channel then runs the same way each time.
  run.args = {"--demo", "--headless", "--keys", "keys", "--clock", "12:00:00", "--date", "2026-12-14",
              "--time-scale", "150", "--exit-after", "3000"};
  run.cwd = t.path();
  run.env = {{"TMPDIR", t.path().string()}};
  RunResult r = RunLork(run);
  ASSERT_EQ(r.exitCode, 0) << r.err;

  // F2 answers the newest line, the last one listed.
  const std::string in = RowStarting(Rows(ReadFile(t.path() / "before.txt")), "Fm ");
  ASSERT_FALSE(in.empty()) << "no message reached the operator:\n" << ReadFile(t.path() / "before.txt");
  const std::string sender = in.substr(3, 9);

  const auto after = Rows(ReadFile(t.path() / "after.txt"));
  const std::string out = RowStarting(after, "To " + sender);
  ASSERT_FALSE(out.empty()) << "the answer is not listed:\n" << ReadFile(t.path() / "after.txt");
  EXPECT_EQ(out.substr(12, 6), "*ACK* ") << out;
  EXPECT_EQ(out.substr(18, 12), " from the te") << out;
}

}  // namespace
}  // namespace lork::e2e
