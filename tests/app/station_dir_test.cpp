/*
 * Checks how the station directory is chosen, judged usable, filled from a shipped tree and set up
 * for a demo. The tests work on real files below a TempDir, which is removed when the test ends;
 * Write and Read prepare and inspect them byte for byte. The last two tests copy the program's own
 * data tree from LORK_DATA_DIR instead of a made-up one.
 */
#include "app/station_dir.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <sstream>

namespace lork::app {
namespace {

namespace fs = std::filesystem;

class TempDir {
 public:
  TempDir() {
    std::string templ = (fs::temp_directory_path() / "lork-app-XXXXXX").string();
    // mkdtemp writes the unique name over the six X's, so it needs the writable buffer of templ,
    // and path_ may be taken from it only afterwards.
    if (mkdtemp(templ.data()) == nullptr) throw std::runtime_error("mkdtemp");
    path_ = templ;
  }
  ~TempDir() {
    // With an error code remove_all reports failure instead of throwing, and an exception leaving
    // a destructor would end the whole test program.
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Creates the missing parent folders and replaces an existing file. Binary mode keeps "\r\n" as
// written.
void Write(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

// A file that cannot be opened reads as "", so comparing with non-empty text also proves that the
// file exists.
std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(ChooseStationDir, DirOptionThenLorkHomeThenHome) {
  EXPECT_EQ(ChooseStationDir("/opt/st", "/lh", "/home/u"), fs::path("/opt/st"));
  // An earlier source wins even when the later ones are set. An empty second argument counts as
  // unset, just like a null one.
  EXPECT_EQ(ChooseStationDir("", "/lh", "/home/u"), fs::path("/lh"));
  EXPECT_EQ(ChooseStationDir("", "", "/home/u"), fs::path("/home/u/.local/share/lork"));
  EXPECT_EQ(ChooseStationDir("", nullptr, "/home/u"), fs::path("/home/u/.local/share/lork"));
  EXPECT_EQ(ChooseStationDir("", nullptr, nullptr), fs::path());
}

TEST(CheckStationDir, MissingDirectorySuggestsInit) {
  TempDir t;
  // Empty: nothing to run on yet, said before any question is asked.
  std::string empty = CheckStationDir(t.path());
  // The whole message is compared, so the order of the folder names and the command to complete
  // the directory are fixed too.
  EXPECT_EQ(empty, "station directory " + t.path().string() +
                       " lacks MAPS, MAPLISTS, SYSTEM, README, BAKS, HSTS, LOGS; complete it with: lork --init " +
                       t.path().string());
  // One station folder is enough: what is missing only costs features (no
  // map included), and the screens say so.
  fs::create_directory(t.path() / "MAPLISTS");
  EXPECT_EQ(CheckStationDir(t.path()), "");
  fs::path missing = t.path() / "station";
  std::string why = CheckStationDir(missing);
  EXPECT_NE(why.find("does not exist"), std::string::npos) << why;
  EXPECT_NE(why.find("lork --init " + missing.string()), std::string::npos) << why;
  Write(t.path() / "file", "x");
  EXPECT_NE(CheckStationDir(t.path() / "file").find("not a directory"), std::string::npos);
  // The empty path is what ChooseStationDir returns when it has nothing to go by, so it must give
  // a reason as well.
  EXPECT_NE(CheckStationDir(fs::path()), "");
}

class InitStationDirTest : public ::testing::Test {
 protected:
  // Three files and one empty folder; the copied and kept counts in the tests below add up to
  // these three files.
  void SetUp() override {
    Write(src() / "MAPS" / "README.TXT", "maps\r\n");
    Write(src() / "SYSTEM" / "HELPNEW.sys", "help\r\n");
    Write(src() / "SYSTEM" / "deep" / "x.dat", "x");
    fs::create_directories(src() / "LOGS");
  }
  fs::path src() const { return t_.path() / "shipped"; }
  // The parent folder "a" does not exist either, so a first run has to create both levels.
  fs::path dst() const { return t_.path() / "a" / "station"; }
  TempDir t_;
};

TEST_F(InitStationDirTest, CopiesTheWholeTreeIntoANewDirectory) {
  InitResult r = InitStationDir(src(), dst());
  EXPECT_EQ(r.copied, 3);
  EXPECT_EQ(r.kept, 0);
  EXPECT_EQ(Read(dst() / "MAPS" / "README.TXT"), "maps\r\n");
  EXPECT_EQ(Read(dst() / "SYSTEM" / "deep" / "x.dat"), "x");
  // LOGS holds no file and adds nothing to the count, but the folder must still be created.
  EXPECT_TRUE(fs::is_directory(dst() / "LOGS"));
}

TEST_F(InitStationDirTest, NeverOverwritesTheStationsFiles) {
  Write(dst() / "SYSTEM" / "HELPNEW.sys", "my own");
  Write(dst() / "CFIGacar.LRK", "config");
  InitResult r = InitStationDir(src(), dst());
  // Of the three shipped files HELPNEW.sys is already there and is kept, which leaves two to copy.
  // The config file has no shipped counterpart and enters neither count.
  EXPECT_EQ(r.copied, 2);
  EXPECT_EQ(r.kept, 1);
  EXPECT_EQ(Read(dst() / "SYSTEM" / "HELPNEW.sys"), "my own");
  EXPECT_EQ(Read(dst() / "CFIGacar.LRK"), "config");
  // Running it again changes nothing.
  r = InitStationDir(src(), dst());
  EXPECT_EQ(r.copied, 0);
  EXPECT_EQ(r.kept, 3);
}

TEST_F(InitStationDirTest, RefusesWhatItCannotUse) {
  Write(t_.path() / "plain", "x");
  EXPECT_THROW(InitStationDir(src(), t_.path() / "plain"), std::runtime_error);
  EXPECT_THROW(InitStationDir(t_.path() / "nothing", dst()), std::runtime_error);
  // A file where the tree has a folder.
  Write(dst() / "MAPS", "in the way");
  EXPECT_THROW(InitStationDir(src(), dst()), std::runtime_error);
}

TEST(ShippedTree, HoldsEveryFolderOfTheStationDirectory) {
  TempDir t;
  InitStationDir(LORK_DATA_DIR, t.path());
  for (const char* folder : {"MAPS", "MAPLISTS", "SYSTEM", "README", "BAKS", "HSTS", "LOGS"}) {
    EXPECT_TRUE(fs::is_regular_file(t.path() / folder / "README.TXT")) << folder;
  }
}

TEST(MakeDemoDir, FreshDirectoryInTheTemporaryFolder) {
  TempDir tmp;
  const char* old = getenv("TMPDIR");
  // Copied before setenv, which may invalidate the pointer from getenv; afterwards old serves only
  // to tell whether the variable was set.
  std::string saved = old ? old : "";
  setenv("TMPDIR", tmp.path().c_str(), 1);
  fs::path a = MakeDemoDir(LORK_DATA_DIR);
  fs::path b = MakeDemoDir(LORK_DATA_DIR);
  // Restored before the checks, since the environment is shared by the whole test program. A
  // variable that was unset is removed again, not left empty.
  if (old) setenv("TMPDIR", saved.c_str(), 1); else unsetenv("TMPDIR");
  EXPECT_NE(a, b);
  EXPECT_EQ(a.parent_path(), tmp.path());
  EXPECT_TRUE(fs::is_regular_file(a / "MAPS" / "README.TXT"));
  EXPECT_TRUE(fs::is_directory(b / "LOGS"));
}

}  // namespace
}  // namespace lork::app
