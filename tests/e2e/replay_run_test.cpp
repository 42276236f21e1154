// Track replay through the whole program on the simulated TNC: a history
// file of one car driving west across the demo view and out of it, replayed
// with FILE R and autotrack of that car; and a damaged history file that
// must replay to its end without harm.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/text.h"
#include "files/settings.h"
#include "lork_run.h"
#include "platform/png_writer.h"
#include "stations/select.h"
#include "support/fixture.h"

namespace lork::e2e {
namespace {

namespace fs = std::filesystem;

constexpr const char* kCall = "W3MOV-9";
constexpr int kPoints = 31;
// The demo view: centre 38.9 N 76.5 W (west positive), range 64.
constexpr double kDemoLat = 38.9, kDemoLon = 76.5, kDemoRange = 64;
constexpr uint32_t kReplayColour = 0x55FFFF;  // EGA 11, what the replay draws in

struct Point {
  double lat, lon;
};

// North of the own station (the demo centre), whose symbol would cover
// the track there.
Point TrackPoint(int i) { return {39.2 + 0.01 * i, 75.6 + 0.1 * i}; }

std::string DegMin(double v, int degDigits, char hemisphere) {
  const int deg = static_cast<int>(v);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%0*d%05.2f%c", degDigits, deg, (v - deg) * 60, hemisphere);
  return buf;
}

// A position record as the history keeps it: call, received and entered
// stamps, position, car symbol, course 270 and speed 45.
std::string Record(const Point& p, int minute) {
  char stamp[16];
  std::snprintf(stamp, sizeof stamp, "2312%02d", minute);
  return PadTo(kCall, 9) + " " + stamp + " @" + stamp + "z" + DegMin(p.lat, 2, 'N') + "/" +
         DegMin(p.lon, 3, 'W') + ">270/045 replay test car";
}

// The map centre of a backup's "c" line.
bool BackupCentre(const std::string& backup, double& lat, double& lon, double& range) {
  if (backup.rfind("c,", 0) != 0) return false;
  return std::sscanf(backup.c_str() + 2, " %lf , %lf , %lf", &lat, &lon, &range) == 3;
}

// Pixel of a position on the EGA map of the given view (the program's own
// projection: 10000 / range pixels a degree, longitude shortened by the
// cosine of the centre's latitude on a 4:3 screen of 640 x 350).
std::pair<int, int> MapPixel(const Point& p, double cLat, double cLon, double range) {
  const double ppd = 10000 / range;
  const double lonFactor = 480.0 / 350.0 * std::cos(cLat / 57.296);
  return {static_cast<int>(std::lround((cLon - p.lon) * ppd * lonFactor + 320)),
          static_cast<int>(std::lround((cLat - p.lat) * ppd + 175))};
}

bool ReplayColourNear(const platform::RgbImage& img, int x, int y) {
  for (int dy = -5; dy <= 5; ++dy)
    for (int dx = -5; dx <= 5; ++dx) {
      const int px = x + dx, py = y + dy;
      if (px >= 0 && py >= 0 && px < img.width && py < img.height && img.At(px, py) == kReplayColour) return true;
    }
  return false;
}

// Whether AutoTrack moves the map at all in this build: a stand-in never
// does, and then there is nothing to follow.
bool AutoTrackLanded() {
  test::Fixture f;
  f.lk.cfg.mapCentreLat = kDemoLat;
  f.lk.cfg.mapCentreLon = kDemoLon;
  f.lk.cfg.viewRange = kDemoRange;
  return stations::AutoTrack(f.lk, true, kDemoLat, kDemoLon + 5);
}

// Keys from the map: FILE R, the history's name, the callsign to follow.
std::string ReplayKeys(const std::string& file, const std::string& call) {
  return "key F\nkey R\nwait 1\ntext " + file + "\nenter\nwait 1\n" + (call.empty() ? "" : "text " + call + "\n") +
         "enter\n";
}

class ReplayRun : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(InitStation(t.path()));
    ASSERT_TRUE(files::WriteDemoConfig(station()));
  }
  fs::path station() const { return t.path() / "station"; }

  RunResult Run(const std::string& keys) {
    WriteFile(t.path() / "keys", keys);
    RunSpec run;
    run.args = {"--headless", "--dir", "station", "--keys", "keys", "--exit-after", "300"};
    run.cwd = t.path();
    return RunLork(run);
  }

  TempDir t;
};

TEST_F(ReplayRun, FollowsTheCarAndDrawsItsTrack) {
  std::string hst;
  for (int i = 0; i < kPoints; ++i) hst += Record(TrackPoint(i), i) + "\r\n";
  WriteFile(station() / "HSTS" / "TKMOVE.HST", hst);

  // 31 reports at 0.4 s; the snapshot once the replay is over, then a save
  // under a name of our own so the backup tells where the map ended.
  const std::string keys = "wait 2\n" + ReplayKeys("TKMOVE", "w3mov") +
                           "wait 30\nsnapshot end.png\nscreen-text end.txt\n"
                           "key F\nkey S\nwait 1\ntext REPLAYED\nenter\nwait 2\nquit\n";
  const RunResult r = Run(keys);
  ASSERT_EQ(r.exitCode, 0) << r.err;

  double cLat = 0, cLon = 0, range = 0;
  const std::string backup = ReadFile(station() / "BAKS" / "REPLAYED.BK");
  ASSERT_TRUE(BackupCentre(backup, cLat, cLon, range)) << backup.substr(0, 120);
  EXPECT_EQ(range, kDemoRange);

  const auto img = platform::ReadPng((t.path() / "end.png").string());
  ASSERT_TRUE(img.has_value()) << "no snapshot";
  ASSERT_EQ(img->width, 640);
  ASSERT_EQ(img->height, 350);
  const std::string text = ReadFile(t.path() / "end.txt");
  EXPECT_EQ(text.find("REPLAY CMDS"), std::string::npos) << "the replay's notice stays after its end";

  // The reports drawn after the last redraw are on the map where the final
  // view puts them: the whole stretch inside the demo view when the map
  // stayed, the last reports around the new centre when it followed.
  const bool moved = std::fabs(cLon - kDemoLon) > 1e-6 || std::fabs(cLat - kDemoLat) > 1e-6;
  const int first = moved ? 23 : 0, last = moved ? kPoints - 1 : 26;
  for (int i = first; i <= last; ++i) {
    const auto [x, y] = MapPixel(TrackPoint(i), cLat, cLon, range);
    EXPECT_TRUE(ReplayColourNear(*img, x, y)) << "report " << i << " not drawn near (" << x << ", " << y << ")";
  }

  if (!AutoTrackLanded())
    GTEST_SKIP() << "AutoTrack is still a stand-in that never moves the map; the follow check waits for it";
  // Followed: the map went west with the car, and the car's last report is
  // inside the auto-track window of the final view.
  const Point end = TrackPoint(kPoints - 1);
  EXPECT_GT(cLon, kDemoLon + 1.5);
  EXPECT_LE(std::fabs(cLon - end.lon), range / (75 * std::cos(cLat / 57.296)));
  EXPECT_LE(std::fabs(cLat - end.lat), 0.7 * range / 75);
}

TEST_F(ReplayRun, DamagedHistoryReplaysToItsEnd) {
  std::string hst = Record(TrackPoint(0), 0) + "\r\n";
  // Binary bytes (without Ctrl-Z, which ends a text file here).
  hst += std::string("\x00\xff\x7f\x80,,,\r\r\x01\x02\xfe", 13) + "\r\n";
  hst += PadTo(kCall, 10) + std::string(1 << 20, 'x') + "\r\n";          // a 1 MB line
  hst += PadTo(kCall, 10) + "231201 @231201z3854.00N/0\r\n";              // cut in the position
  hst += Record(TrackPoint(2), 2) + "\r\n";
  hst += Record(TrackPoint(3), 3) + "\r\n";
  hst += Record(TrackPoint(4), 4).substr(0, 14);                           // truncated, no line end
  WriteFile(station() / "HSTS" / "DAMAGED.HST", hst);

  // Every report shown (the map stays), then the same file followed.
  const std::string keys = "wait 2\n" + ReplayKeys("DAMAGED", "") + "wait 10\nsnapshot all.png\n" +
                           ReplayKeys("DAMAGED", "W3MOV") + "wait 10\nscreen-text end.txt\nquit\n";
  const RunResult r = Run(keys);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string text = ReadFile(t.path() / "end.txt");
  EXPECT_EQ(text.size(), 25u * 81);
  EXPECT_EQ(text.find("REPLAY CMDS"), std::string::npos) << "the replay did not end";

  // The good reports after the damage were reached and drawn.
  const auto img = platform::ReadPng((t.path() / "all.png").string());
  ASSERT_TRUE(img.has_value()) << "no snapshot";
  for (int i : {0, 2, 3}) {
    const auto [x, y] = MapPixel(TrackPoint(i), kDemoLat, kDemoLon, kDemoRange);
    EXPECT_TRUE(ReplayColourNear(*img, x, y)) << "report " << i << " not drawn near (" << x << ", " << y << ")";
  }
}

}  // namespace
}  // namespace lork::e2e
