/*
 * Runs the disk layer on a real temporary folder: DOS names are matched to host files whatever
 * their case, then read, written, renamed, removed and listed. A failing operation returns an
 * empty result and reports an error number through the hub to a recording sink, whose answer
 * decides whether it is tried again. Raised() hands over the recorded numbers and clears them, so
 * a number left unread would turn up in the next comparison.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include "io_fixture.h"
#include "platform/disk.h"

namespace lork::platform {
namespace {

using testing::RecordingSink;
using testing::TempDir;
namespace fs = std::filesystem;

class DiskTest : public ::testing::Test {
 protected:
  // Files are stored in mixed case on purpose, so that tests can ask for them in other spellings.
  DiskTest() : disk(dir.path(), hub) {
    hub.Install(&sink);
    dir.Write("MAPS/Chart.MAP", "map");
    dir.Write("CFIGacar.LRK", "cfg");
    dir.MakeFolder("BAKS");
    dir.MakeFolder("HSTS");
  }
  // Names raised so far, then forgets them.
  std::vector<int> Raised() { return std::exchange(sink.raised, {}); }

  // The order of these members matters: disk is built from dir and hub, so both must be
  // constructed before it.
  TempDir dir;
  ErrorHub hub;
  RecordingSink sink;
  Disk disk;
};

// Two tests share this struct. In the operator test, error is what the default reach raises, while
// host is where Reach::kAnywhere leads.
struct NameCase {
  const char* dos;
  const char* host;  // relative to the root; "" for the root itself
  int error;         // 0 when resolved
};

TEST_F(DiskTest, ResolvesDosNames) {
  // Folders on the way must exist, but the last name need not. Each \"..\" goes up one level and
  // may not pass the root: \\MAPS\\..\\..\\x goes down one and up two, so it fails, while
  // MAPS\\..\\cfigACAR.lrk ends at the root and resolves.
  const NameCase cases[] = {
      {"\\MAPS\\chart.map", "MAPS/Chart.MAP", 0},
      {"maps/CHART.MAP", "MAPS/Chart.MAP", 0},
      {"Maps\\Chart.MAP", "MAPS/Chart.MAP", 0},
      {".\\MAPS\\\\.\\chart.map", "MAPS/Chart.MAP", 0},
      {"MAPS\\..\\cfigACAR.lrk", "CFIGacar.LRK", 0},
      {"baks\\New.BK", "BAKS/New.BK", 0},  // missing last name: spelling kept
      {"\\", "", 0},
      {"  MAPS\\chart.map   ", "MAPS/Chart.MAP", 0},  // blanks around a name
      {"   ", nullptr, kErrBadFileName},
      // A drive letter is the station directory's drive.
      {"C:\\MAPS\\chart.map", "MAPS/Chart.MAP", 0},
      {"c:MAPS\\chart.map", "MAPS/Chart.MAP", 0},
      {"C:\\X", "X", 0},
      {"A:", nullptr, kErrBadFileName},
      {"COM1:", nullptr, kErrBadFileName},
      {"MAPS\\C:\\x", nullptr, kErrBadFileName},
      {"C:\\..\\x", nullptr, kErrPathNotFound},
      {"*?|", nullptr, kErrBadFileName},
      {"MAPS\\*.map", nullptr, kErrBadFileName},
      {"a<b>\"c", nullptr, kErrBadFileName},
      {"", nullptr, kErrBadFileName},
      {"MAPS\\a\x01.map", nullptr, kErrBadFileName},
      {"MAPS\\...", nullptr, kErrBadFileName},
      {"..\\x", nullptr, kErrPathNotFound},
      {"\\MAPS\\..\\..\\x", nullptr, kErrPathNotFound},
      {"NOPE\\x.map", nullptr, kErrPathNotFound},
      {"CFIGacar.LRK\\x", nullptr, kErrPathNotFound},  // a file is not a folder
      {"/etc/passwd", nullptr, kErrPathNotFound},       // never a host path
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dos);
    auto p = disk.Resolve(c.dos);
    if (c.error == 0) {
      ASSERT_TRUE(p.has_value());
      // Only rows without an error may use host, which is null in the others. The root is compared
      // on its own because appending an empty path would add a trailing slash.
      EXPECT_EQ(*p, std::string(c.host).empty() ? dir.path() : dir / c.host);
      EXPECT_EQ(Raised(), std::vector<int>{});
    } else {
      EXPECT_FALSE(p.has_value());
      // One failure raises exactly one number.
      EXPECT_EQ(Raised(), std::vector<int>{c.error});
    }
  }
  // A name with an embedded NUL.
  EXPECT_FALSE(disk.Resolve(std::string_view("MAPS\\a\0b", 8)).has_value());
  // The explicit length of 8 keeps the NUL and the b after it in the name; read as a C string it
  // would end at the a.
  EXPECT_EQ(Raised(), std::vector<int>{kErrBadFileName});
}

// The shared-data path the operator typed may lead out of the station
// directory; the same names coming from a file stay inside it.
TEST_F(DiskTest, OperatorPathsMayLeaveTheStationDirectory) {
  dir.MakeFolder("station/BAKS");
  dir.Write("SHARED/LORK.DAT", "old");
  // This disk's root is one level below the fixture's, so SHARED lies outside station but inside
  // disk.
  Disk station(dir / "station", hub);
  const std::string shared = (dir / "SHARED").string();
  const NameCase cases[] = {
      {"", "SHARED/LORK.DAT", kErrPathNotFound},  // the absolute path, below
      {"..\\SHARED\\LORK.DAT", "SHARED/LORK.DAT", kErrPathNotFound},
      {"C:\\..\\shared\\lork.dat", "SHARED/LORK.DAT", kErrPathNotFound},
      {"\\BAKS\\..\\..\\SHARED\\", "SHARED", kErrPathNotFound},
      {"BAKS\\LORK.DAT", "station/BAKS/LORK.DAT", 0},
  };
  for (const auto& c : cases) {
    // The absolute path is known only at run time, so an empty dos stands for it.
    const std::string name = *c.dos ? c.dos : shared + "/LORK.DAT";
    SCOPED_TRACE(name);
    const auto anywhere = station.Resolve(name, Reach::kAnywhere);
    ASSERT_TRUE(anywhere.has_value());
    EXPECT_EQ(*anywhere, dir / c.host);
    EXPECT_EQ(Raised(), std::vector<int>{});
    // Without kAnywhere a leading slash means the station's root, so the absolute path finds no
    // such folders there.
    const auto inside = station.Resolve(name);
    EXPECT_EQ(inside.has_value(), c.error == 0);
    EXPECT_EQ(Raised(), c.error ? std::vector<int>{c.error} : std::vector<int>{});
  }
  // Wildcards and devices name no file, whoever typed them.
  EXPECT_FALSE(station.Resolve(shared + "/*.DAT", Reach::kAnywhere));
  EXPECT_FALSE(station.Resolve("..\\COM1:", Reach::kAnywhere));
  EXPECT_EQ(Raised(), (std::vector<int>{kErrBadFileName, kErrBadFileName}));

  // Written whole there, as everywhere.
  ASSERT_TRUE(station.WriteAll(shared + "/LORK.DAT", "one", Reach::kAnywhere));
  // A relative path in another case must hit the file just written, not make a second one.
  ASSERT_TRUE(station.WriteAll("..\\shared\\lork.dat", "two", Reach::kAnywhere));
  EXPECT_EQ(dir.Read("SHARED/LORK.DAT"), "two");
  EXPECT_EQ(station.List("..\\SHARED", ""), std::vector<std::string>{});  // listings stay inside
  // A single entry also shows that the two writes left no temporary file behind.
  EXPECT_EQ(disk.List("SHARED", ""), std::vector<std::string>{"LORK.DAT"});
  EXPECT_EQ(*station.ReadAll(shared + "/LORK.DAT", Disk::kMaxReadBytes, Reach::kAnywhere), "two");
  EXPECT_FALSE(station.WriteAll(shared + "/LORK.DAT", "three"));
  EXPECT_EQ(dir.Read("SHARED/LORK.DAT"), "two");
  // Drops what the listing and the refused write raised.
  Raised();
}

TEST_F(DiskTest, ExactCaseWinsOverOtherSpellings) {
  // Two names that differ only in case need a case-sensitive host file system.
  dir.Write("HSTS/tk.hst", "lower");
  dir.Write("HSTS/TK.HST", "upper");
  EXPECT_EQ(*disk.ReadAll("HSTS\\tk.hst"), "lower");
  EXPECT_EQ(*disk.ReadAll("hsts\\TK.HST"), "upper");
  EXPECT_TRUE(disk.ReadAll("HSTS\\Tk.Hst").has_value());  // either, but always the same
  // Neither spelling is on the disk, so the choice between the two files must not depend on how
  // the name was asked for.
  EXPECT_EQ(*disk.ReadAll("HSTS\\Tk.Hst"), *disk.ReadAll("HSTS\\tK.hST"));
}

// Names that make Resolve raise an error simply give false here.
TEST_F(DiskTest, QuietQuestionsRaiseNothing) {
  EXPECT_TRUE(disk.Exists("maps\\chart.map"));
  EXPECT_TRUE(disk.IsFolder("maps"));
  EXPECT_FALSE(disk.IsFolder("cfigacar.lrk"));
  EXPECT_FALSE(disk.Exists("maps\\none.map"));
  EXPECT_FALSE(disk.Exists("C:\\x"));
  EXPECT_FALSE(disk.Exists("NOPE\\x"));
  EXPECT_EQ(Raised(), std::vector<int>{});
}

TEST_F(DiskTest, ReadFailuresCarryTheirNumbers) {
  EXPECT_EQ(*disk.ReadAll("\\MAPS\\CHART.MAP"), "map");
  EXPECT_FALSE(disk.ReadAll("MAPS\\none.map"));
  EXPECT_EQ(Raised(), std::vector<int>{kErrFileNotFound});
  // A missing folder and a missing file have different numbers.
  EXPECT_FALSE(disk.ReadAll("LOGS\\x.log"));
  EXPECT_EQ(Raised(), std::vector<int>{kErrPathNotFound});
  EXPECT_FALSE(disk.ReadAll("MAPS"));  // a folder is not a file
  EXPECT_EQ(Raised(), std::vector<int>{kErrFileNotFound});
  // The drive letter is dropped, so this is a well-formed name for a file that is not there,
  // unlike the wildcard below.
  EXPECT_EQ(disk.OpenRead("x:\\none"), nullptr);
  EXPECT_EQ(Raised(), std::vector<int>{kErrFileNotFound});
  EXPECT_EQ(disk.OpenRead("none*"), nullptr);
  EXPECT_EQ(Raised(), std::vector<int>{kErrBadFileName});
}

// A file larger than its reader's limit is damaged (62) and never read in.
TEST_F(DiskTest, ReadsAreHeldToTheirLimit) {
  dir.Write("BIG.TXT", std::string(4096, 'x'));
  EXPECT_TRUE(disk.ReadAll("BIG.TXT", 4096));
  Raised();
  // The limit is inclusive: 4096 bytes pass a limit of 4096 and fail one of 4095. OpenRead refuses
  // at once, before a line is read.
  EXPECT_FALSE(disk.ReadAll("BIG.TXT", 4095));
  EXPECT_EQ(disk.OpenRead("BIG.TXT", 100), nullptr);
  EXPECT_EQ(Raised(), (std::vector<int>{kErrPastEnd, kErrPastEnd}));
}

TEST_F(DiskTest, RetriesOnlyAsOftenAsAllowed) {
  // The sink now asks for a retry each time, so only kMaxRetries ends the loop.
  sink.answer = ErrorAction::kRetry;
  EXPECT_FALSE(disk.ReadAll("MAPS\\none.map"));
  // One first try plus the retries. The parentheses make a vector of that many equal numbers;
  // braces would make one of two elements.
  EXPECT_EQ(Raised(), std::vector<int>(1 + kMaxRetries, kErrFileNotFound));
  EXPECT_FALSE(disk.WriteAll("LOGS\\x.log", "x"));
  EXPECT_EQ(Raised(), std::vector<int>(1 + kMaxRetries, kErrPathNotFound));
}

struct LineCase {
  const char* name;
  // A std::string, so that a NUL byte inside the content survives.
  std::string content;
  std::vector<std::string> lines;
};

TEST_F(DiskTest, ReadLineTakesEveryLineEnd) {
  // CR LF is one line end, and so is a lone CR or LF. After x in the second row come CR LF, LF and
  // CR, which make three empty lines; the end after y closes y and adds no line.
  const LineCase cases[] = {
      {"mixed", "a\r\nb\nc\rd", {"a", "b", "c", "d"}},
      {"empty lines", "x\r\n\r\n\n\ry\r\n", {"x", "", "", "", "y"}},
      {"empty file", "", {}},
      {"one empty line", "\r\n", {""}},
      {"lone CR at end", "q\r", {"q"}},
      {"Ctrl-Z ends the text", "e\r\n\x1a" "junk\r\n", {"e"}},
      {"bytes kept", std::string("\xf8 \0z", 4), {std::string("\xf8 \0z", 4)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dir.Write("t.txt", c.content);
    auto f = disk.OpenRead("T.TXT");
    ASSERT_NE(f, nullptr);
    std::vector<std::string> got;
    std::string line;
    while (f->ReadLine(line)) got.push_back(line);
    EXPECT_EQ(got, c.lines);
    // This holds after Ctrl-Z too, although bytes still follow it in the file.
    EXPECT_TRUE(f->AtEnd());
    // Past the end: the variable stays, and 62 only when asked for.
    line = "kept";
    EXPECT_FALSE(f->ReadLine(line));
    EXPECT_EQ(Raised(), std::vector<int>{});
    EXPECT_FALSE(f->ReadLine(line, true));
    EXPECT_EQ(line, "kept");
    EXPECT_EQ(Raised(), std::vector<int>{kErrPastEnd});
  }
}

TEST_F(DiskTest, WriteAllReplacesWholeAndLeavesNoTemp) {
  // The first write settles the spelling; the second finds the file under other capitals and keeps
  // its name.
  ASSERT_TRUE(disk.WriteAll("baks\\backup.bk", "one\r\n"));
  ASSERT_TRUE(disk.WriteAll("BAKS\\BACKUP.BK", "two\r\n"));  // same file, any case
  EXPECT_EQ(dir.Read("BAKS/backup.bk"), "two\r\n");
  EXPECT_EQ(disk.List("BAKS", "*.*"), std::vector<std::string>{"backup.bk"});

  // A shared file linked in by the operator stays linked.
  dir.Write("SHARED/LORK.DAT", "old");
  // The link's target is relative to BAKS. Renaming a new file over the link would put a plain
  // file in its place and leave the shared one old, so the write has to reach the target.
  fs::create_symlink("../SHARED/LORK.DAT", dir / "BAKS/LORK.DAT");
  ASSERT_TRUE(disk.WriteAll("BAKS\\lork.dat", "new"));
  EXPECT_TRUE(fs::is_symlink(dir / "BAKS/LORK.DAT"));
  EXPECT_EQ(dir.Read("SHARED/LORK.DAT"), "new");
  // No temporary file may stay beside the link's target either.
  EXPECT_EQ(disk.List("SHARED", ""), std::vector<std::string>{"LORK.DAT"});
  EXPECT_EQ(Raised(), std::vector<int>{});
}

TEST_F(DiskTest, WriteAllFailingKeepsTheOldFile) {
  dir.Write("BAKS/BACKUP.BK", "old");
  std::string big(100000, 'x');

  // A file-size limit makes the write fail half-way, as a full disk would.
  struct rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  // Writing past the limit sends SIGXFSZ, which ends the process by default; when ignored, the
  // write fails with an error instead.
  auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  // Only the soft limit is lowered and the hard one kept, so the process may raise it again.
  struct rlimit small = saved;
  small.rlim_cur = 4096;
  setrlimit(RLIMIT_FSIZE, &small);
  // The limit holds for the whole process, so the result is only stored here and checked once the
  // limit is lifted.
  bool ok = disk.WriteAll("BAKS\\BACKUP.BK", big);
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, oldHandler);

  EXPECT_FALSE(ok);
  EXPECT_EQ(Raised(), std::vector<int>{kErrDiskFull});
  EXPECT_EQ(dir.Read("BAKS/BACKUP.BK"), "old");
  // The half-written temporary file must be gone as well.
  EXPECT_EQ(disk.List("BAKS", ""), std::vector<std::string>{"BACKUP.BK"});

  // The name is taken by a folder: nothing replaced, no temp left.
  dir.Write("BAKS/HELD.BK/inner", "x");
  EXPECT_FALSE(disk.WriteAll("BAKS\\HELD.BK", "new"));
  EXPECT_EQ(Raised(), std::vector<int>{kErrPermission});
  EXPECT_EQ(dir.Read("BAKS/HELD.BK/inner"), "x");
  EXPECT_EQ(disk.List("BAKS", ""), (std::vector<std::string>{"BACKUP.BK", "HELD.BK"}));

  // Missing folder: 76, and nothing is created.
  EXPECT_FALSE(disk.WriteAll("LOGS\\BL010203.LOG", "x"));
  EXPECT_EQ(Raised(), std::vector<int>{kErrPathNotFound});
  EXPECT_FALSE(fs::exists(dir / "LOGS"));
}

TEST_F(DiskTest, AppendCreatesAddsAndReportsAFullDisk) {
  ASSERT_TRUE(disk.Append("LOG.TXT", "a\r\n"));
  ASSERT_TRUE(disk.Append("log.txt", "b\r\n"));
  EXPECT_EQ(dir.Read("LOG.TXT"), "a\r\nb\r\n");
  // On Linux, each write to /dev/full fails as if the disk had no room, and Append follows the
  // link there.
  fs::create_symlink("/dev/full", dir / "FULL.TXT");
  EXPECT_FALSE(disk.Append("full.txt", "x"));
  EXPECT_EQ(Raised(), std::vector<int>{kErrDiskFull});
  EXPECT_FALSE(disk.Append("NOPE\\log.txt", "x"));
  EXPECT_EQ(Raised(), std::vector<int>{kErrPathNotFound});
}

TEST_F(DiskTest, RemoveAndRename) {
  dir.Write("BAKS/A.BK", "a");
  dir.Write("BAKS/B.BK", "b");
  EXPECT_FALSE(disk.Rename("baks\\a.bk", "BAKS\\b.bk"));  // never replaces
  EXPECT_EQ(Raised(), std::vector<int>{kErrFileExists});
  EXPECT_EQ(dir.Read("BAKS/B.BK"), "b");

  ASSERT_TRUE(disk.Rename("baks\\a.bk", "HSTS\\moved.bk"));
  EXPECT_EQ(dir.Read("HSTS/moved.bk"), "a");
  // A lookup that ignores case finds the source itself under the new name, which must not count as
  // a file in the way.
  ASSERT_TRUE(disk.Rename("HSTS\\moved.bk", "HSTS\\MOVED.BK"));  // case only
  EXPECT_EQ(disk.List("HSTS", "*"), std::vector<std::string>{"MOVED.BK"});

  EXPECT_FALSE(disk.Rename("BAKS\\none.bk", "BAKS\\x.bk"));
  EXPECT_EQ(Raised(), std::vector<int>{kErrFileNotFound});

  ASSERT_TRUE(disk.Remove("baks\\B.bk"));
  EXPECT_FALSE(fs::exists(dir / "BAKS/B.BK"));
  EXPECT_FALSE(disk.Remove("BAKS\\B.BK"));
  EXPECT_EQ(Raised(), std::vector<int>{kErrFileNotFound});
  EXPECT_FALSE(disk.Remove("MAPS"));  // folders stay
  EXPECT_EQ(Raised(), std::vector<int>{kErrPermission});
  EXPECT_TRUE(fs::exists(dir / "MAPS/Chart.MAP"));
}

TEST_F(DiskTest, ListsWithWildcardsSorted) {
  for (const char* n : {"BK010203.BK", "backup.bk", "TK123456.HST", "TK12.HST", "README", "zeta.Bk"})
    dir.Write(std::string("BAKS/") + n, "");
  // Sorting ignores case: a comes before k, so backup.bk leads, where byte order would put
  // BK010203.BK first.
  EXPECT_EQ(disk.List("\\baks", "*.BK"), (std::vector<std::string>{"backup.bk", "BK010203.BK", "zeta.Bk"}));
  // Each question mark needs a character here, so TK12.HST is left out.
  EXPECT_EQ(disk.List("BAKS\\", "TK??????.HST"), std::vector<std::string>{"TK123456.HST"});
  EXPECT_EQ(disk.List("BAKS", "*.*").size(), 6u);
  // A pattern that ends in a dot asks for names without an extension.
  EXPECT_EQ(disk.List("BAKS", "READ*."), std::vector<std::string>{"README"});
  // Folders are listed along with files.
  EXPECT_EQ(disk.List("\\", "*"), (std::vector<std::string>{"BAKS", "CFIGacar.LRK", "HSTS", "MAPS"}));
  EXPECT_EQ(Raised(), std::vector<int>{});
  EXPECT_TRUE(disk.List("LOGS", "*.*").empty());
  EXPECT_EQ(Raised(), std::vector<int>{kErrPathNotFound});
}

TEST(WildcardMatch, DosRules) {
  // Matching ignores case and covers the whole name. *.* takes names without a dot, a star may run
  // across one, and X. refuses X.Y.
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*.BK", "backup.bk", true},     {"*.BK", "backup.bk1", false},   {"*.*", "README", true},
      {"*.*", "a.b.c", true},          {"TK??????.HST", "TK010203.HST", true},
      {"TK??????.HST", "TK0102.HST", false}, {"?", "", false},          {"", "", true},
      {"a*b*c", "aXXbYYc", true},      {"a*b*c", "aXXbYY", false},      {"FREQ*", "freq14710.bk", true},
      {"X.", "X", true},               {"X.", "X.Y", false},
  };
  for (const auto& c : cases) EXPECT_EQ(WildcardMatch(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
  // No blow-up on patterns that backtrack a lot.
  EXPECT_FALSE(WildcardMatch("*a*a*a*a*a*a*a*a*b", std::string(5000, 'a')));
}

}  // namespace
}  // namespace lork::platform
