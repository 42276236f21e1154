// Backups: the round trip of a whole station picture, append mode, another
// station's backup, file names, history and log with and without logging,
// missing folders and failing disks, damaged files, the way out.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/dispatch.h"
#include "core/error_trap.h"
#include "core/lork.h"
#include "core/run.h"
#include "core/text.h"
#include "files/backup.h"
#include "map/draw.h"
#include "platform/disk.h"
#include "platform/serial.h"
#include "stations/state.h"
#include "support/fixture.h"
#include "support/table_checks.h"

namespace lork::files {
namespace {

namespace fs = std::filesystem;
using test::Fixture;

std::string ReadHost(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void MakeFolders(Fixture& f) {
  for (const char* d : {"BAKS", "HSTS", "LOGS"}) fs::create_directories(f.dir.path() / d);
}

void OwnStation(Lork& lk, const std::string& call) {
  auto& s = lk.stations;
  s.PositsTable[0] = PadTo(PadTo(call, 10) + "121200 @121200/3900.00N/07630.00W-Home", 80);
  s.LatestTable[0] = PadTo(PadTo(call, 10) + "121200 own beacon", 120);
}

// Stations, objects of every mark, a weather site, messages both ways,
// bulletins, mail, heard counts and paths.
void Picture(Lork& lk) {
  auto& s = lk.stations;
  OwnStation(lk, "N0CALL");
  lk.cfg.mapCentreLat = 39.1;
  lk.cfg.mapCentreLon = 76.6;
  lk.cfg.viewRange = 64;
  const char marks[] = {' ', '*', '_', '!', '/', '=', 'W', ' '};
  s.positCount = 8;
  for (int i = 1; i <= s.positCount; ++i) {
    std::string rec = PadTo("STN" + std::to_string(i), 10) + "121005 " + marks[i - 1] + "121005z" +
                      "3901.2" + std::to_string(i) + "N/07633.10W>";
    if (i == 7) rec += "270/010/T075/D060/B013 wx, with commas";
    s.PositsTable[i] = PadTo(rec, 80);
  }
  s.latestCount = 6;
  s.hourCount = 5;
  for (int k = 1; k <= s.hourCount; ++k) s.HeardCounts[k][0] = static_cast<int16_t>(8 + k);
  for (int i = 1; i <= s.latestCount; ++i) {
    s.LatestTable[i] = PadTo(PadTo("STN" + std::to_string(i), 10) + "121005 !3901.2N/07633.1W>beacon " +
                                 std::to_string(i) + ",x",
                             120);
    s.PathTable[i] = PadTo("STN" + std::to_string(i) + ">APDW16,WIDE1-1*,RELAY", 80);
    for (int k = 1; k <= s.hourCount; ++k) s.HeardCounts[k][i] = static_cast<int16_t>(i * 10 + k);
  }
  s.allCount = 60;
  for (int i = 1; i <= s.allCount; ++i) s.AllTable[i] = PadTo("line " + std::to_string(i) + " : text, more", 120);
  lk.files.unloggedLines = s.allCount;  // heard in this run, in no log yet
  s.mailIndex = 5;
  for (int i = 1; i <= stations::kMailSlots; ++i) s.MailLog[i] = PadTo("mail " + std::to_string(i), 80);
  lk.rx.inCount = 3;
  for (int i = 1; i <= 3; ++i) lk.rx.MsgInText[i] = "KB1XYZ   :N0CALL   :hello " + std::to_string(i) + "{" + std::to_string(i);
  lk.tx.outCount = 10;
  for (int i = 1; i <= 10; ++i) lk.tx.OutMsgs[i] = "N0CALL>KB1XYZ :KB1XYZ   :msg " + std::to_string(i) + "{" + std::to_string(i);
  lk.rx.bulletinCount = 2;
  lk.rx.Bulletins[1] = PadTo("W3ADO> BLN1 net tonight", 80);
  lk.rx.Bulletins[2] = PadTo("W3ADO> BLN2 bring coffee", 80);
}

void Read(Lork& lk, const std::string& text, const std::string& mode) {
  lk.core.forceSend = mode;
  platform::InFile in(text);
  ReadBackup(lk, in);
}

TEST(Backup, ReplaceReproducesEveryTable) {
  Fixture a;
  Picture(a.lk);
  const std::string text = BackupText(a.lk);
  EXPECT_EQ(text.substr(0, text.find("\r\n")), "c, 39.1 , 76.6 , 64 ");

  Fixture b;
  OwnStation(b.lk, "N0CALL");
  Read(b.lk, text, "L");
  const auto& x = a.lk.stations;
  const auto& y = b.lk.stations;
  EXPECT_EQ(y.PositsTable, x.PositsTable);
  EXPECT_EQ(y.LatestTable, x.LatestTable);
  EXPECT_EQ(y.PathTable, x.PathTable);
  EXPECT_EQ(y.AllTable, x.AllTable);
  EXPECT_EQ(y.HeardCounts, x.HeardCounts);
  EXPECT_EQ(y.positCount, x.positCount);
  EXPECT_EQ(y.latestCount, x.latestCount);
  EXPECT_EQ(y.allCount, x.allCount);
  EXPECT_EQ(y.hourCount, x.hourCount);
  // The ring comes back oldest first: the newest line sits at the index.
  EXPECT_EQ(y.mailIndex, stations::kMailSlots);
  EXPECT_EQ(y.MailLog[stations::kMailSlots], x.MailLog[x.mailIndex]);
  EXPECT_EQ(b.lk.rx.inCount, 3);
  EXPECT_EQ(b.lk.rx.MsgInText, a.lk.rx.MsgInText);
  EXPECT_EQ(b.lk.tx.outCount, 10);
  EXPECT_EQ(b.lk.tx.OutMsgs, a.lk.tx.OutMsgs);
  EXPECT_EQ(b.lk.rx.bulletinCount, 2);
  EXPECT_EQ(b.lk.rx.Bulletins, a.lk.rx.Bulletins);
  EXPECT_DOUBLE_EQ(b.lk.cfg.mapCentreLat, 39.1);
  EXPECT_DOUBLE_EQ(b.lk.cfg.mapCentreLon, 76.6);
  EXPECT_DOUBLE_EQ(b.lk.cfg.viewRange, 64);
  // Saving again gives the same file.
  EXPECT_EQ(BackupText(b.lk), BackupText(a.lk));
}

// A replace over a bigger picture, with the current, hooked and alarm
// stations and a held GPS update at its last slot: nothing may point past
// the new tables or at whichever station the file put in that slot.
TEST(Backup, ReplaceLeavesNothingPointingIntoTheOldTables) {
  Fixture a;
  Picture(a.lk);
  const std::string smaller = BackupText(a.lk);
  Fixture b;
  Picture(b.lk);
  auto& s = b.lk.stations;
  s.positCount = 12;
  for (int i = 9; i <= 12; ++i) s.PositsTable[i] = s.PositsTable[1];
  s.curPosit = s.hookedPosit = s.alarmPosit = 12;
  s.curLatest = 6;
  b.lk.core.gpsHoldIndex = 12;
  Read(b.lk, smaller, "L");
  EXPECT_EQ(s.positCount, 8);
  EXPECT_EQ(s.curPosit, -1);
  EXPECT_EQ(s.hookedPosit, -1);
  EXPECT_EQ(s.alarmPosit, -1);
  EXPECT_EQ(s.curLatest, -1);
  EXPECT_EQ(b.lk.core.gpsHoldIndex, -1);
  EXPECT_EQ(test::TableFault(b.lk), "");
}

TEST(Backup, OwnObjectComesBackNotSentAndHoursAreCut) {
  Fixture a;
  Picture(a.lk);
  a.lk.stations.PositsTable[2][17] = '+';
  a.lk.stations.hourCount = 23;
  Fixture b;
  OwnStation(b.lk, "N0CALL");
  Read(b.lk, BackupText(a.lk), "L");
  EXPECT_EQ(b.lk.stations.PositsTable[2][17], '*');
  EXPECT_EQ(b.lk.stations.hourCount, 22);
}

TEST(Backup, AnotherStationsBackupKeepsItsLineAndNoMessages) {
  Fixture a;
  Picture(a.lk);
  Fixture b;
  OwnStation(b.lk, "W9OTHER");
  Read(b.lk, BackupText(a.lk), "L");
  const auto& y = b.lk.stations;
  EXPECT_EQ(y.latestCount, 7);
  EXPECT_EQ(y.LatestTable[1], a.lk.stations.LatestTable[0]);
  EXPECT_EQ(y.LatestTable[2], a.lk.stations.LatestTable[1]);
  // Heard counts and paths stay with their station.
  EXPECT_EQ(y.HeardCounts[3][2], a.lk.stations.HeardCounts[3][1]);
  EXPECT_EQ(y.PathTable[2], a.lk.stations.PathTable[1]);
  EXPECT_EQ(b.lk.rx.inCount, 0);
  EXPECT_EQ(b.lk.tx.outCount, 0);
}

TEST(Backup, AppendAddsAfterThePresentTablesWithinTheirSizes) {
  Fixture a;
  Picture(a.lk);
  const std::string text = BackupText(a.lk);
  Fixture b;
  Picture(b.lk);
  b.lk.stations.MailLog[1] = PadTo("my mail", 80);
  b.lk.stations.HeardCounts[1][1] = 77;
  Read(b.lk, text, "A");
  auto& y = b.lk.stations;
  EXPECT_EQ(y.positCount, 16);
  EXPECT_EQ(y.PositsTable[9], a.lk.stations.PositsTable[1]);
  EXPECT_EQ(y.latestCount, 12);  // the own line is not added
  EXPECT_EQ(y.LatestTable[7], a.lk.stations.LatestTable[1]);
  EXPECT_EQ(y.allCount, stations::kMaxAll);  // 60 + 60, the last line in the last slot
  EXPECT_EQ(y.AllTable[stations::kMaxAll], a.lk.stations.AllTable[60]);
  EXPECT_EQ(y.MailLog[1], PadTo("my mail", 80));
  EXPECT_EQ(y.mailIndex, 5);
  EXPECT_EQ(y.HeardCounts[1][1], 77);
  EXPECT_EQ(b.lk.tx.outCount, 10);

  // Beyond the tables: the last slot keeps being overwritten.
  for (int round = 0; round < 20; ++round) Read(b.lk, text, "A");
  EXPECT_EQ(y.positCount, stations::kMaxPosits);
  EXPECT_EQ(y.latestCount, stations::kMaxLatest);
  EXPECT_EQ(y.PositsTable[stations::kMaxPosits], a.lk.stations.PositsTable[8]);
}

TEST(Backup, ReloadAndSaveNames) {
  struct Case { const char* answer; bool hf; const char* name; };
  const Case reload[] = {
      {"b", false, "BACKUP.BK"},       {"B", true, "BACKUP.BK"},     {"1465", false, "FREQ1465.BK"},
      {"14650", false, "14650.BK"},    {"145650", true, "HF145650.BK"}, {"1456500", true, "1456500.BK"},
      {"field", false, "FIELD.BK"},    {"C:X.BK", false, "C:X.BK"},  {"", false, ""},
      {".X", false, ".X.BK"}};
  for (const Case& c : reload) EXPECT_EQ(ReloadName(c.answer, c.hf), c.name) << c.answer;

  struct Save { const char* answer; const char* name; };
  const Save save[] = {{"", "BAKS\\BK121200.BK"}, {"n", "BAKS\\NONE.BK"}, {"none", "BAKS\\NONE.BK"},
                       {"field", "BAKS\\FIELD.BK"}, {"A.B", "BAKS\\A.B.BK"}, {"ABC.X", "BAKS\\ABC.X"},
                       {"\\SHARED\\X.BK", "\\SHARED\\X.BK"}};
  for (const Save& c : save) EXPECT_EQ(SaveName(c.answer, "BK121200.BK"), c.name) << c.answer;
}

TEST(Backup, FrequencyBackupIsProposedOnSave) {
  Fixture f;
  MakeFolders(f);
  Picture(f.lk);
  f.keys.Type("1465\r");
  AskReloadName(f.lk);
  EXPECT_EQ(f.lk.core.errorContext, "FREQ1465.BK");
  EXPECT_EQ(f.lk.files.freqBackupName, "FREQ1465.BK");
  f.keys.Type("\r");
  SaveBackupAsk(f.lk);
  EXPECT_TRUE(fs::exists(f.dir.path() / "BAKS" / "FREQ1465.BK"));
}

struct Written {
  bool history, log;
};

Written SaveUnder(const std::string& answer, double logging) {
  Fixture f;
  MakeFolders(f);
  Picture(f.lk);
  f.lk.cfg.logEnabled = logging;
  f.lk.stations.stampDDHHMM = "141200";
  f.lk.stations.trackCount = 2;
  f.lk.stations.TrackHistory[1] = f.lk.stations.PositsTable[1];
  f.lk.stations.TrackHistory[2] = f.lk.stations.PositsTable[2];
  f.keys.Type(answer + "\r");
  SaveBackupAsk(f.lk, "BACKUP.BK");
  // Written or dropped, the history is empty after a save.
  if (answer != "N") {
    EXPECT_EQ(f.lk.stations.trackCount, 0);
  }
  const Written w{fs::exists(f.dir.path() / "HSTS" / "TK141200.HST"),
                  fs::exists(f.dir.path() / "LOGS" / "BL141200.LOG")};
  if (w.log) {
    const std::string log = ReadHost(f.dir.path() / "LOGS" / "BL141200.LOG");
    EXPECT_EQ(log.substr(0, log.find("\r\n")), "line 1 : text, more");
    EXPECT_EQ(f.lk.files.unloggedLines, 0);
  }
  return w;
}

TEST(Backup, HistoryAndLogByNameAndLogging) {
  const Written unique = SaveUnder("FIELD", 0);
  EXPECT_TRUE(unique.history);
  EXPECT_TRUE(unique.log);
  const Written plain = SaveUnder("", 0);
  EXPECT_FALSE(plain.history);
  EXPECT_FALSE(plain.log);
  const Written logged = SaveUnder("", -1);
  EXPECT_TRUE(logged.history);
  EXPECT_TRUE(logged.log);
  const Written none = SaveUnder("N", -1);
  EXPECT_FALSE(none.history);
  EXPECT_FALSE(none.log);
}

TEST(Backup, NoneWritesNothing) {
  Fixture f;
  MakeFolders(f);
  Picture(f.lk);
  f.keys.Type("n\r");
  SaveBackupAsk(f.lk, "BACKUP.BK");
  EXPECT_TRUE(fs::is_empty(f.dir.path() / "BAKS"));
}

TEST(Backup, MissingFolderIsReportedAndTheProgramGoesOn) {
  Fixture f;
  core::InstallErrorTrap(f.lk);
  Picture(f.lk);
  f.lk.stations.trackCount = 1;
  f.lk.core.errorContext = "BAKS\\BACKUP.BK";
  SaveBackup(f.lk);
  // The message ends at the end of row 1, off the cursor read-out below.
  EXPECT_EQ(f.Text(1, 44, 37), "ERROR! Check your LORK SUBDIRECTORIES");
  EXPECT_EQ(f.lk.stations.trackCount, 1);  // nothing was saved, nothing dropped

  // A missing backup leaves the tables alone.
  f.lk.core.errorContext = "NOSUCH.BK";
  LoadBackup(f.lk);
  EXPECT_EQ(f.lk.stations.positCount, 8);
}

TEST(Backup, FailingDiskKeepsThePreviousBackup) {
  Fixture f;
  MakeFolders(f);
  core::InstallErrorTrap(f.lk);
  Picture(f.lk);
  f.lk.core.errorContext = "BAKS\\BACKUP.BK";
  SaveBackup(f.lk);
  const std::string before = ReadHost(f.dir.path() / "BAKS" / "BACKUP.BK");
  ASSERT_FALSE(before.empty());

  for (int i = 1; i <= 60; ++i) f.lk.stations.AllTable[i] = PadTo("changed " + std::to_string(i), 120);
  struct rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  small.rlim_cur = 1024;
  setrlimit(RLIMIT_FSIZE, &small);
  int panel = 0;
  try {
    SaveBackup(f.lk);
  } catch (const core::RedPanel& e) {
    panel = e.number;
  }
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(panel, platform::kErrDiskFull);
  EXPECT_EQ(ReadHost(f.dir.path() / "BAKS" / "BACKUP.BK"), before);
  EXPECT_EQ(f.pf.disk.List("BAKS", ""), std::vector<std::string>{"BACKUP.BK"});
}

TEST(Backup, LoadShowsTheLatestListAndFadesOnlyOtherBackups) {
  Fixture a;
  MakeFolders(a);
  Picture(a.lk);
  a.lk.core.errorContext = "BAKS\\FIELD.BK";
  SaveBackup(a.lk);
  fs::copy(a.dir.path() / "BAKS" / "FIELD.BK", a.dir.path() / "BAKS" / "BACKUP.BK");

  for (const char* name : {"FIELD.BK", "BACKUP.BK"}) {
    Fixture b;
    MakeFolders(b);
    fs::copy(a.dir.path() / "BAKS", b.dir.path() / "BAKS",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    OwnStation(b.lk, "N0CALL");
    b.lk.cfg.fadeGray = -1;
    b.lk.core.forceSend = "L";
    b.lk.core.errorContext = name;
    LoadBackup(b.lk);
    EXPECT_EQ(b.lk.stations.positCount, 8) << name;
    EXPECT_EQ(b.lk.cfg.fadeGray, std::string(name) == "BACKUP.BK" ? -1 : 0) << name;
    EXPECT_TRUE(b.lk.core.mapPageStale);
  }
}

TEST(Backup, DamagedFilesStayWithinTheTables) {
  std::string many;
  for (int i = 0; i < 300; ++i) {
    many += "l,X" + std::to_string(i) + "\r\np,Y" + std::to_string(i) + "\r\na,z\r\nr,m\r\ns,o\r\nt,i\r\nb,q\r\nd,p\r\n";
    many += "h,x," + std::string(40, '7') + ",1,2,3,4,5,6,7,8,9,1,2,3,4,5,6,7,8,9,1,2,3,4,5,6,7,8,9\r\n";
  }
  const std::string cases[] = {
      many,
      "c, 1e999 , nan , -inf \r\np,short\r\nl,",
      std::string("p,") + std::string(1 << 20, 'A') + "\r\nh,TIME," + std::string(1 << 20, '9'),
      std::string("\0\xff\x1a,\r\n\x01,\r\nzz,3\r\n,,,\r\nh\r\nl", 24),
      "h,TIME , x , y , 999\r\nh,A, 1 , 2\r\nc,a,b\r\n?,junk\r\n",
  };
  for (const std::string& text : cases) {
    Fixture f;
    Read(f.lk, text, "L");
    const auto& s = f.lk.stations;
    EXPECT_LE(s.positCount, stations::kMaxPosits);
    EXPECT_LE(s.latestCount, stations::kMaxLatest);
    EXPECT_LE(s.allCount, stations::kMaxAll);
    EXPECT_LE(s.mailIndex, stations::kMailSlots);
    EXPECT_LE(s.hourCount, stations::kMaxHourColumns - 1);
    EXPECT_LE(f.lk.rx.inCount, 22);
    EXPECT_LE(f.lk.tx.outCount, 10);
    EXPECT_LE(f.lk.rx.bulletinCount, 23);
    for (const auto& r : s.PositsTable) EXPECT_EQ(r.size(), 80u);
    for (const auto& r : s.LatestTable) EXPECT_EQ(r.size(), 120u);
    for (const auto& r : s.PathTable) EXPECT_EQ(r.size(), 80u);
    EXPECT_TRUE(std::isfinite(f.lk.cfg.viewRange));
  }
}

// Counts the list cannot show (negative, three digits) are held to
// what a count can be, the labels too.
TEST(Backup, HeardCountsFromTheFileStayCounts) {
  Fixture f;
  OwnStation(f.lk, "N0CALL");
  Read(f.lk,
       "l,W3XYZ     121005 their own beacon\r\n"
       "l,N1ABC     121005 beacon\r\n"
       "h,TIME      ,-7 , 23 , 5 , 999\r\n"
       "h,N1ABC     ,-3 , 150 , 42 , 999\r\n",
       "L");
  const auto& h = f.lk.stations.HeardCounts;
  EXPECT_EQ(f.lk.stations.hourCount, 3);
  EXPECT_EQ((std::vector<int>{h[1][0], h[2][0], h[3][0]}), (std::vector<int>{0, 23, 5}));
  EXPECT_EQ((std::vector<int>{h[1][2], h[2][2], h[3][2]}), (std::vector<int>{0, 99, 42}));
}

TEST(Backup, MapViewFromTheFileStaysAView) {
  const struct { const char* line; double range; } cases[] = {
      {"c,38.9,76.5,0\r\n", map::kMinRange},
      {"c,38.9,76.5,-64\r\n", map::kMinRange},
      {"c,38.9,76.5,1e30\r\n", map::kMaxRange},
      {"c,38.9,76.5,256\r\n", 256},
  };
  for (const auto& c : cases) {
    Fixture f;
    OwnStation(f.lk, "N0CALL");
    Read(f.lk, c.line, "L");
    EXPECT_EQ(f.lk.cfg.viewRange, c.range) << c.line;
    EXPECT_EQ(f.lk.cfg.mapCentreLat, 38.9) << c.line;
  }
}

TEST(Quit, UnattendedEndSavesTheBackupAndHandsBackTheTnc) {
  Fixture f;
  MakeFolders(f);
  Picture(f.lk);
  volatile std::sig_atomic_t flag = SIGTERM;
  f.lk.core.endSignal = &flag;
  EXPECT_TRUE(core::RunEnding(f.lk));
  core::QuitProgram(f.lk);  // as the run's end does: nothing is asked
  EXPECT_TRUE(f.lk.core.endProgram);
  const std::string text = ReadHost(f.dir.path() / "BAKS" / "BACKUP.BK");
  EXPECT_NE(text.find("p,STN7"), std::string::npos);
}

// A full BAKS folder at a signal's end: no red panel nobody could answer,
// the TNC handed back all the same, and the reason on standard error.
TEST(Quit, UnattendedEndThatCannotSaveHandsBackTheTncAndSaysWhy) {
  Fixture f;
  core::InstallErrorTrap(f.lk);
  Picture(f.lk);  // no BAKS folder: the save fails
  auto port = std::make_unique<platform::MemoryPort>("COM1:");
  auto* tnc = port.get();
  f.lk.tnc.tncPort = std::move(port);
  f.lk.cfg.tncPortUsed = -1;
  volatile std::sig_atomic_t flag = SIGTERM;
  f.lk.core.endSignal = &flag;
  ::testing::internal::CaptureStderr();
  EXPECT_NO_THROW(core::QuitProgram(f.lk));
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(f.lk.core.endProgram);
  EXPECT_NE(err.find("lork: backup not written to BAKS\\BACKUP.BK (error 76)"), std::string::npos) << err;
  EXPECT_NE(tnc->Sent().find("AUTOLF ON\r\n"), std::string::npos);
}

// BACKUP.BK that holds stations is kept as BACKUP.OLD before it is
// replaced; one without stations never replaces a kept one, and "/B"
// offers the kept one when BACKUP.BK has no station.
TEST(Backup, AGoodBackupSurvivesAShortRun) {
  Fixture f;
  MakeFolders(f);
  Picture(f.lk);
  const fs::path bk = f.dir.path() / "BAKS" / "BACKUP.BK", old = f.dir.path() / "BAKS" / "BACKUP.OLD";
  f.lk.core.errorContext = "BAKS\\BACKUP.BK";
  ASSERT_TRUE(SaveBackup(f.lk));
  EXPECT_FALSE(fs::exists(old));  // nothing to keep yet
  const std::string good = ReadHost(bk);

  Fixture g;  // a short run: nothing heard
  g.lk.core.errorContext = "BAKS\\BACKUP.BK";
  fs::copy(f.dir.path() / "BAKS", g.dir.path() / "BAKS");
  ASSERT_TRUE(SaveBackup(g.lk));
  EXPECT_EQ(ReadHost(g.dir.path() / "BAKS" / "BACKUP.OLD"), good);
  EXPECT_FALSE(HoldsStations(ReadHost(g.dir.path() / "BAKS" / "BACKUP.BK")));
  ASSERT_TRUE(SaveBackup(g.lk));  // and another
  EXPECT_EQ(ReadHost(g.dir.path() / "BAKS" / "BACKUP.OLD"), good);

  // "/B": asked, and "Y" reloads the kept picture.
  g.lk.core.errorContext = "BACKUP.BK";
  g.keys.Push("y");
  OfferOldBackup(g.lk);
  EXPECT_EQ(g.lk.core.errorContext, "BACKUP.OLD");
  LoadBackup(g.lk);
  EXPECT_EQ(g.lk.stations.positCount, 8);
  // "N" keeps BACKUP.BK; a BACKUP.BK with stations asks nothing.
  g.lk.core.errorContext = "BACKUP.BK";
  g.keys.Push("n");
  OfferOldBackup(g.lk);
  EXPECT_EQ(g.lk.core.errorContext, "BACKUP.BK");
  f.lk.core.errorContext = "BACKUP.BK";
  OfferOldBackup(f.lk);
  EXPECT_EQ(f.lk.core.errorContext, "BACKUP.BK");
}

TEST(Backup, ARefusedNameLeavesALastingRefusalAndNoSaving) {
  Fixture f;
  MakeFolders(f);
  core::StartDisplay(f.lk);
  Picture(f.lk);
  f.keys.Type("..\\..\\escape\r");
  SaveBackupAsk(f.lk, "BACKUP.BK");
  const int rows = f.lk.core.textRows;
  EXPECT_EQ(f.Row(rows - 2).find("SAVING"), std::string::npos) << f.Row(rows - 2);
  EXPECT_NE(f.Row(rows - 1).find(" NOT SAVED: ..\\..\\ESCAPE (error"), std::string::npos) << f.Row(rows - 1);
  EXPECT_FALSE(fs::exists(f.dir.path().parent_path().parent_path() / "escape"));
}

TEST(Backup, AFileLargerThanAnyBackupIsDamagedAndLeavesTheTables) {
  Fixture f;
  MakeFolders(f);
  Picture(f.lk);
  std::ofstream(f.dir.path() / "BAKS" / "HUGE.BK", std::ios::binary) << std::string(kMaxBackupBytes + 1, 'p');
  f.lk.core.errorContext = "HUGE.BK";
  LoadBackup(f.lk);
  EXPECT_EQ(f.pf.errors.last, platform::kErrPastEnd);
  EXPECT_EQ(f.lk.stations.positCount, 8);
}

TEST(Quit, AnsweredQuitSavesUnderTheGivenName) {
  Fixture f;
  MakeFolders(f);
  Picture(f.lk);
  f.keys.Push("Q");     // quit
  f.keys.Push("\r");    // beacon period as proposed
  f.keys.Type("END\r");  // the backup's name
  core::QuitProgram(f.lk);
  EXPECT_TRUE(f.lk.core.endProgram);
  EXPECT_TRUE(fs::exists(f.dir.path() / "BAKS" / "END.BK"));

  Fixture g;
  g.keys.Push("x");
  core::QuitProgram(g.lk);
  EXPECT_FALSE(g.lk.core.endProgram);
  EXPECT_EQ(g.Text(23, 2, 30), "LORK HAS RESUMED PROCESSING...");
}

}  // namespace
}  // namespace lork::files

namespace lork::files {
namespace {

TEST(Backup, MasterWritesTheSharedFileOnlyAndReloadsFromItsPath) {
  Fixture f;
  MakeFolders(f);
  fs::create_directories(f.dir.path() / "SHARED");
  Picture(f.lk);
  f.lk.stations.trackCount = 1;
  f.lk.cfg.netDataPath = "\\SHARED\\";
  f.lk.core.errorContext = "\\SHARED\\LORK.DAT";
  SaveBackup(f.lk);
  EXPECT_NE(ReadHost(f.dir.path() / "SHARED" / "LORK.DAT").find("p,STN8"), std::string::npos);
  EXPECT_TRUE(fs::is_empty(f.dir.path() / "LOGS"));  // not a unique name: no log with logging off
  EXPECT_TRUE(fs::is_empty(f.dir.path() / "HSTS"));
}

}  // namespace
}  // namespace lork::files
