#include <gtest/gtest.h>

#include "geo.h"

namespace lork::mapgen {
namespace {

Polyline L(std::vector<Pt> pts, int colour = 3) { return {std::move(pts), colour}; }

TEST(DateLine, LinesAreCutWhereTheyJumpAcrossIt) {
  const auto pieces = CutAtDateLine(L({{178, 50}, {-178, 52}, {-176, 52}}));
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(pieces[0].pts, (std::vector<Pt>{{178, 50}, {180, 51}}));
  EXPECT_EQ(pieces[1].pts, (std::vector<Pt>{{-180, 51}, {-178, 52}, {-176, 52}}));
  const auto west = CutAtDateLine(L({{-179, 10}, {179, 12}}));
  ASSERT_EQ(west.size(), 2u);
  EXPECT_EQ(west[0].pts.back(), (Pt{-180, 11}));
  EXPECT_EQ(west[1].pts.front(), (Pt{180, 11}));
  EXPECT_EQ(CutAtDateLine(L({{-100, 10}, {100, 12}})).size(), 2u);  // 200 degrees: the short way round
  EXPECT_EQ(CutAtDateLine(L({{-90, 10}, {90, 12}})).size(), 1u);
}

TEST(Clip, PartsInsideTheBoxWithEdgePoints) {
  const Box box{0, 0, 10, 10};
  // In, out and back in: two pieces, each ending on the edge.
  const auto got = ClipToBox({L({{5, 5}, {15, 5}, {15, 8}, {5, 8}})}, box);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].pts, (std::vector<Pt>{{5, 5}, {10, 5}}));
  EXPECT_EQ(got[1].pts, (std::vector<Pt>{{10, 8}, {5, 8}}));
  // Passing through a corner region and wholly outside.
  EXPECT_EQ(ClipToBox({L({{-5, 5}, {5, 15}})}, box).size(), 1u);
  EXPECT_TRUE(ClipToBox({L({{-5, -5}, {-1, 20}})}, box).empty());
  EXPECT_TRUE(ClipToBox({L({{5, 5}})}, box).empty());
  const auto across = ClipToBox({L({{-5, 5}, {15, 5}}, 6)}, box);
  ASSERT_EQ(across.size(), 1u);
  EXPECT_EQ(across[0].pts, (std::vector<Pt>{{0, 5}, {10, 5}}));
  EXPECT_EQ(across[0].colour, 6);
}

TEST(Clip, BoxesPastTheDateLineTakeTheOtherSideShifted) {
  // An island chain crossing 180, seen from a box centred at 170 W.
  const Box box{40, -200, 60, -140};
  const auto got = JoinPieces(ClipToBox({L({{170, 52}, {178, 52}, {-178, 53}, {-170, 53}})}, box));
  ASSERT_EQ(got.size(), 1u);  // cut at the date line, then joined again
  EXPECT_EQ(got[0].pts.front(), (Pt{-190, 52}));
  EXPECT_EQ(got[0].pts.back(), (Pt{-170, 53}));
  for (const auto& p : got[0].pts) EXPECT_LE(p.lon, -170);
}

TEST(Join, PiecesMeetingEndToEndBecomeOneLine) {
  const auto got = JoinPieces({L({{1, 0}, {2, 0}}), L({{3, 0}, {2, 0}}), L({{0, 0}, {1, 0}}),
                               L({{3, 0}, {4, 0}}, 6), L({{5, 5}, {6, 5}, {5, 6}, {5, 5}})});
  ASSERT_EQ(got.size(), 3u);
  // Joined whichever way the pieces ran; the other colour and the ring stay apart.
  auto pts = got[0].pts;
  if (pts.front().lon > pts.back().lon) std::reverse(pts.begin(), pts.end());
  EXPECT_EQ(pts, (std::vector<Pt>{{0, 0}, {1, 0}, {2, 0}, {3, 0}}));
  EXPECT_EQ(got[1].colour, 6);
  EXPECT_EQ(got[2].pts.size(), 4u);
}

TEST(Recolour, StretchesAlongTheReferenceTakeTheBorderColour) {
  const NearIndex near({L({{0, 0}, {0, 10}})}, 0.1);
  EXPECT_TRUE(near.Near({0.05, 5}));
  EXPECT_FALSE(near.Near({0.5, 5}));
  const auto got = RecolourNear({L({{5, 0}, {0.01, 2}, {0.02, 4}, {5, 6}}), L({{0, 1}, {0, 2}}, 2)}, near, 3, 6);
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0].colour, 3);
  EXPECT_EQ(got[1].colour, 6);
  EXPECT_EQ(got[1].pts, (std::vector<Pt>{{0.01, 2}, {0.02, 4}}));
  EXPECT_EQ(got[2].colour, 3);
  EXPECT_EQ(got[3].colour, 2);  // other colours are left alone
}

}  // namespace
}  // namespace lork::mapgen
