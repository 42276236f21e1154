// The page keys on the DX message screen page through the spots of the
// ALL list.
#include <gtest/gtest.h>

#include <string>

#include "core/dispatch.h"
#include "core/text.h"
#include "support/fixture.h"

namespace lork::stations {
namespace {

TEST(DxList, PageKeysPageThroughTheSpots) {
  test::Fixture f;
  f.lk.cfg.dxClusterMode = -1;
  auto& st = f.lk.stations;
  st.allCount = 40;
  for (int i = 1; i <= 40; ++i) st.AllTable[i] = PadTo("DX de SP" + std::to_string(i), 120);
  f.lk.core.screenName = "DXmsgs";
  const std::string pgDn("\0Q", 2), pgUp("\0I", 2);

  f.keys.Push(pgDn);
  core::DispatchCommand(f.lk);
  EXPECT_EQ(st.allFirst, 16);
  EXPECT_EQ(f.lk.core.screenName, "DXmsgs");
  EXPECT_EQ(f.Text(6, 1, 12), "DX de SP16  ");
  EXPECT_EQ(f.Text(5, 71, 10), "Pg 2 of 3 ");

  f.keys.Push(pgUp);
  core::DispatchCommand(f.lk);
  EXPECT_EQ(st.allFirst, 0);
  EXPECT_EQ(f.Text(7, 1, 10), "DX de SP1 ");
}

}  // namespace
}  // namespace lork::stations
