// What the error trap closes: the file a reader is working through, and
// with every file the NMEA log.
#include <gtest/gtest.h>

#include <string>

#include "core/error_trap.h"
#include "files/open_files.h"
#include "platform/disk.h"
#include "support/fixture.h"

namespace lork::files {
namespace {

using test::Fixture;

TEST(OpenFiles, TheTrapClosesTheFileBeingRead) {
  Fixture f;
  core::InstallErrorTrap(f.lk);
  platform::InFile outer("a\nb\n"), inner("c\nd\n");
  std::string line;
  {
    OpenInput heldOuter(f.lk, &outer);
    {
      OpenInput heldInner(f.lk, &inner);
      ASSERT_TRUE(inner.ReadLine(line));
      // A missing file while reading: reported, and the reader stops.
      f.pf.disk.ReadAll("NOFILE.TXT");
      EXPECT_EQ(f.lk.core.lastError, platform::kErrFileNotFound);
      EXPECT_FALSE(inner.ReadLine(line));
    }
    EXPECT_EQ(f.lk.files.inputFile, &outer) << "the outer reader is registered again";
  }
  EXPECT_EQ(f.lk.files.inputFile, nullptr);
  EXPECT_TRUE(outer.ReadLine(line)) << "a file no longer registered is not closed";
}

TEST(OpenFiles, CloseAllEndsTheNmeaLog) {
  Fixture f;
  platform::InFile in("a\n");
  OpenInput held(f.lk, &in);
  f.lk.files.nmeaLogOpen = true;
  CloseAllFiles(f.lk);
  EXPECT_FALSE(f.lk.files.nmeaLogOpen);
  std::string line;
  EXPECT_FALSE(in.ReadLine(line));
  EXPECT_EQ(f.lk.files.inputFile, nullptr);
}

}  // namespace
}  // namespace lork::files
