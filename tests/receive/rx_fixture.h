// Reception tests: a fresh Lork (headless, stepped clock at 12:00:00 on
// 2026-12-14) whose own station is N0CALL, and helpers to feed monitored
// lines and read the station's reception lists.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/alerts.h"
#include "core/lork.h"
#include "core/text.h"
#include "receive/dispatch.h"
#include "stations/table.h"
#include "support/fixture.h"

namespace lork::receive::testing {

inline constexpr const char* kOwnRecord =
    "N0CALL    141200 @141200z3900.00N/07700.00W-own station";

// The tones alert `n` plays.
inline std::vector<platform::headless::ToneRecord> AlertTones(int n) {
  lork::test::Fixture quiet;
  core::AlertSound(quiet.lk, n);
  return quiet.speaker.tones;
}

class RxTest : public ::testing::Test {
 protected:
  RxTest() {
    lk.stations.PositsTable[0] = PadTo(kOwnRecord, 80);
    lk.stations.LatestTable[0] = PadTo("N0CALL    141200 own beacon", 120);
    stations::MakeStamps(lk);
    stations::HourTick(lk);
  }

  // Handles one line as the receive loop does; gives the status it left.
  std::string Rx(std::string line) {
    lk.stations.positReady = false;
    out = PadTo("", 80);
    DoRcvPkt(lk, line, out);
    cleaned = line;
    return lk.rx.rxStatus;
  }

  int LatestSlot(const std::string& unit) {
    stations::FindLatest(lk, PadTo(unit, 9));
    return lk.stations.curLatest;
  }
  // The station's latest entry from its stamp on (columns 11 on, trailing
  // blanks removed), or "-" when the station is not listed.
  std::string Latest(const std::string& unit) {
    const int slot = LatestSlot(unit);
    return slot < 0 ? "-" : RTrim(Mid(lk.stations.LatestTable[slot], 11));
  }
  int Heard(const std::string& unit) {
    const int slot = LatestSlot(unit);
    return slot < 0 ? -1 : lk.stations.HeardCounts[lk.stations.hourCount][slot];
  }
  std::string PathLine(const std::string& unit) {
    const int slot = LatestSlot(unit);
    return slot < 0 ? "-" : RTrim(lk.stations.PathTable[slot]);
  }
  std::string AllText(int i) { return RTrim(Mid(lk.stations.AllTable[i], 11)); }
  std::string Stamp() const { return lk.stations.stampRecved; }

  lork::test::Fixture f;
  Lork& lk = f.lk;
  std::string out, cleaned;
};

}  // namespace lork::receive::testing
