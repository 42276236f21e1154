// Reception end to end: the program on a FILE: capture as its TNC port,
// first-run answers from a key script, then the POSITS list shows the
// stations of the capture.
#include <gtest/gtest.h>

#include "lork_run.h"

namespace lork::e2e {
namespace {

TEST(CaptureRun, StationsOfTheCaptureAreListed) {
  TempDir t;
  ASSERT_TRUE(InitStation(t.path()));

  // Repeated, since what arrives while the TNC is initialised is not
  // decoded (the program reads the TNC's answers then).
  std::string capture;
  for (int i = 0; i < 5; ++i)
    capture +=
        "W1AAA>LORK,WIDE2-1:!3859.11N/07629.22W-Home station\r\n"
        "K0BBB-9>LORK,N0DIG*,WIDE2-1:@092345/3856.50N/07628.10W>090/035 going home\r\n"
        "garbage without a header\r\n"
        "N9CCC>LORK:!3852.00N/07632.00W#digipeater\r\n";
  WriteFile(t.path() / "station" / "cap.txt", capture);
  // Call, TNC port FILE: at a line every two seconds (what waits at start-up is
  // discarded, as on a real TNC), baud, band, type, dual band, clock, zone, no
  // other port; then the POSITS list once the capture has been read.
  WriteFile(t.path() / "keys",
            "wait 1\ntext n0test\nenter\ntext FILE:cap.txt:0.5\nenter\n"
            "enter\nenter\nenter\nenter\nenter\nenter\nenter\n"
            "wait 60\nkey P\nwait 1\nscreen-text posits.txt\nquit\n");
  RunSpec run;
  run.args = {"--headless", "--dir", "station", "--keys", "keys", "--exit-after", "120",
              "--snapshot", "s.png"};
  run.cwd = t.path();
  RunResult r = RunLork(run);
  ASSERT_EQ(r.exitCode, 0) << r.err;

  const std::string text = ReadFile(t.path() / "posits.txt");
  EXPECT_NE(text.find(" POSITIONS  (80 yard Pos filter is on)"), std::string::npos) << text;
  for (const char* row : {"W1AAA", "K0BBB-9", "N9CCC"})
    EXPECT_NE(text.find(row), std::string::npos) << row << " missing from\n" << text;
  EXPECT_NE(text.find("3856.50N/07628.10W>090/035"), std::string::npos) << text;
  EXPECT_TRUE(PngSize(t.path() / "s.png"));
}

}  // namespace
}  // namespace lork::e2e
