/*
 * Runs the map-making command in process, passing argument lists to RunCommand and checking the
 * exit status, the two output streams and the files written. Each test works in its own temporary
 * directory, and the results are read back with the test reader. Map runs leave entries in a
 * shared text file, which a later list run turns into the map list, so the order of the runs
 * matters.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <unistd.h>

#include "cli.h"
#include "reader.h"

namespace lork::mapgen {
namespace {

namespace fs = std::filesystem;
const std::string kData = LORK_TEST_DATA "/mapgen/";

class Cli : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process number and test name keep tests that run at the same time out of each other's
    // directories.
    dir_ = fs::temp_directory_path() /
           ("mapgen_cli_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  // Both streams are emptied first, so what they hold afterwards belongs to the latest run alone.
  int Run(std::vector<std::string> args) {
    out_.str("");
    err_.str("");
    return RunCommand(args, out_, err_);
  }
  std::string P(const std::string& name) const { return (dir_ / name).string(); }
  fs::path dir_;
  std::ostringstream out_, err_;
};

TEST_F(Cli, MapAndListFromFixtureSources) {
  ASSERT_EQ(Run({"map", "--out", P("SQUARES.MAP"), "--centre", "20.5N,11E", "--range", "120", "--title", "Squares",
                 "--topo", kData + "squares.topojson,object=squares,shared=6,single=3", "--gmt",
                 kData + "coast.gmt,colour=9", "--places", kData + "places.tsv", "--list-entry", P("entries.tsv")}),
            0)
      << err_.str();
  const auto m = test::ReadMapText(test::Slurp(P("SQUARES.MAP")));
  ASSERT_EQ(m.error, "");
  EXPECT_TRUE(m.sawEnd);
  std::vector<double> colours;
  // A record with x = 0 starts a new line and carries its colour in y. The end marker has y = -1
  // and is left out by the second condition.
  for (const auto& r : m.records)
    if (r.x == 0 && r.y >= 0) colours.push_back(r.y);
  // The shared edge and the outline joined into one line; the Maryland coast
  // dump lies outside this map.
  EXPECT_EQ(colours, (std::vector<double>{6, 3}));
  // The same places file gives the second map a label, but none of its places lands in this one.
  EXPECT_TRUE(m.labels.empty());
  // Names the same entries file as the first run, which must be added to and not replaced: the
  // list below expects both maps.
  ASSERT_EQ(Run({"map", "--out", P("SECOND.MAP"), "--centre", "38.9,-76.5", "--range", "20", "--gmt",
                 kData + "coast.gmt", "--places", kData + "places.tsv", "--encoding", "plain", "--list-entry",
                 P("entries.tsv")}),
            0)
      << err_.str();
  const auto second = test::ReadMapText(test::Slurp(P("SECOND.MAP")));
  EXPECT_FALSE(second.compressed);
  ASSERT_EQ(second.labels.size(), 1u);
  EXPECT_EQ(second.labels[0].name, "Annapolis");
  ASSERT_EQ(Run({"list", "--out", P("MAPLIST.TST"), "--view", "38.9N,76.5W,64", "--note", "--title", "Test",
                 "--entries", P("entries.tsv")}),
            0)
      << err_.str();
  const auto l = test::ReadListText(test::Slurp(P("MAPLIST.TST")));
  ASSERT_EQ(l.error, "");
  EXPECT_TRUE(l.defaultNote);
  ASSERT_EQ(l.entries.size(), 2u);
  EXPECT_EQ(l.entries[0].name, "SQUARES.MAP");
  // The centre was given as 11E, and the file counts longitude positive to the west, hence the
  // minus sign.
  EXPECT_DOUBLE_EQ(l.entries[0].lon, -11);
  EXPECT_EQ(l.entries[1].name, "SECOND.MAP");
  EXPECT_DOUBLE_EQ(l.entries[1].range, 20);
}

TEST_F(Cli, FitTakesCentreAndRangeFromAGeometry) {
  // No centre or range is given here. The box of B yields the centre 20.5, 11.5, and its half
  // height of 30 is taken up to a range of 32.
  ASSERT_EQ(Run({"map", "--out", P("B.MAP"), "--fit", kData + "squares.topojson,object=squares,id=B", "--topo",
                 kData + "squares.topojson,object=squares", "--list-entry", P("e.tsv")}),
            0)
      << err_.str();
  // Square B spans 11..12 E, 20..21 N: half a degree of latitude is 30.
  EXPECT_EQ(test::Slurp(P("e.tsv")), "B.MAP\t20.5\t11.5\t32\t\n");
  // The arguments are well formed but no geometry has this id, so the status is 1 and not 2.
  EXPECT_EQ(Run({"map", "--out", P("C.MAP"), "--fit", kData + "squares.topojson,object=squares,id=Z"}), 1);
}

TEST_F(Cli, UsageErrorsAndFailuresAreTold) {
  struct Case {
    std::vector<std::string> args;
    // 2 means the arguments themselves are wrong, as with a latitude of 91 or 3001 points. 1 means
    // they were understood but a file could not be read, made sense of or written.
    int status;
  } cases[] = {
      {{}, 2},
      {{"paint"}, 2},
      {{"map", "--out", P("A.MAP"), "--centre", "1,2"}, 2},
      {{"map", "--out", P("A.MAP"), "--centre", "91N,2E", "--range", "5"}, 2},
      {{"map", "--out", P("A.MAP"), "--centre", "1N,2X", "--range", "5"}, 2},
      {{"map", "--out", P("A.MAP"), "--centre", "1,2", "--range", "-5"}, 2},
      {{"map", "--out", P("LONGFILENAME.MAP"), "--centre", "1,2", "--range", "5"}, 2},
      {{"map", "--out", P("A.MAP"), "--centre", "1,2", "--range", "5", "--points", "3001"}, 2},
      {{"map", "--out", P("A.MAP"), "--centre", "1,2", "--range", "5", "--topo", kData + "squares.topojson"}, 2},
      {{"map", "--out", P("A.MAP"), "--centre", "1,2", "--range", "5", "--gmt", kData + "coast.gmt,colour=16"}, 2},
      {{"map", "--out", P("A.MAP"), "--centre", "1,2", "--range", "5", "--gmt", kData + "missing.gmt"}, 1},
      {{"map", "--out", P("A.MAP"), "--centre", "1,2", "--range", "5", "--topo",
        kData + "bad_index.topojson,object=o"},
       1},
      {{"map", "--out", P("A.MAP"), "--centre", "1,2", "--range", "5", "--topo", kData + "places.tsv,object=o"}, 1},
      {{"map", "--out", P("nodir/A.MAP"), "--centre", "1,2", "--range", "5"}, 1},
      {{"list", "--out", P("L"), "--view", "1,2,3", "--entries", P("none.tsv")}, 1},
  };
  for (const auto& c : cases) {
    std::string line;
    for (const auto& a : c.args) line += a + " ";
    EXPECT_EQ(Run(c.args), c.status) << line;
    // A failing status alone is not enough; some message has to reach the error stream.
    EXPECT_NE(err_.str(), "") << line;
  }
  // Nearly all the failing runs name this file, and none may leave it behind.
  EXPECT_FALSE(fs::exists(P("A.MAP")));
  EXPECT_EQ(Run({"--help"}), 0);
  EXPECT_NE(out_.str().find("usage"), std::string::npos);
}

}  // namespace
}  // namespace lork::mapgen
