// Object reports through the whole dispatcher: kills of objects the table
// does not hold, names that are no names.
#include <string>

#include "rx_fixture.h"

namespace lork::receive::testing {
namespace {

// A kill of an object the table does not hold changes no table, whoever
// sends it; a kill of a known one goes on to the decoder.
struct KillCase {
  const char* name;
  bool senderKnown, objectKnown;
};

class ObjectKills : public RxTest, public ::testing::WithParamInterface<KillCase> {};

TEST_P(ObjectKills, OnlyObjectsInTheTableAreTouched) {
  const KillCase& kc = GetParam();
  if (kc.senderKnown) Rx("W1AW>LORK:>on the air");
  if (kc.objectKnown) {
    Rx("K1ABC>LORK:FLOOD    *092345/3859.11N/07629.22W>water");
    lk.stations.PositsTable[1] = out;
    lk.stations.positCount = 1;
  }
  const auto before = lk.stations;
  Rx("W1AW>LORK:FLOOD    _092400/3859.11N/07629.22W>");
  const auto& after = lk.stations;
  if (!kc.objectKnown) {
    EXPECT_EQ(lk.rx.rxStatus, "Kld:");
    EXPECT_EQ(after.latestCount, before.latestCount);
    EXPECT_EQ(after.LatestTable, before.LatestTable);
    EXPECT_EQ(after.HeardCounts, before.HeardCounts);
    EXPECT_EQ(after.PathTable, before.PathTable);
    EXPECT_EQ(after.allCount, before.allCount);
    EXPECT_FALSE(after.positReady);
  } else {
    EXPECT_TRUE(after.positReady);
    EXPECT_EQ(Cols(out, 1, 9), "FLOOD    ");
    EXPECT_EQ(Cols(out, 18, 18), "-");
  }
}

INSTANTIATE_TEST_SUITE_P(Senders, ObjectKills,
                         ::testing::Values(KillCase{"UnknownSenderUnknownObject", false, false},
                                           KillCase{"KnownSenderUnknownObject", true, false},
                                           KillCase{"KnownSenderKnownObject", true, true},
                                           KillCase{"UnknownSenderKnownObject", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RxTest, AnObjectNamedWithBlanksIsTheSendersText) {
  Rx("W1AW>LORK:         *092345/3859.11N/07629.22W>blank");
  EXPECT_FALSE(lk.stations.positReady);
  for (int i = 1; i <= lk.stations.positCount; ++i) EXPECT_NE(Trim(Left(lk.stations.PositsTable[i], 9)), "");
  EXPECT_NE(Latest("W1AW"), "-");
}

}  // namespace
}  // namespace lork::receive::testing
