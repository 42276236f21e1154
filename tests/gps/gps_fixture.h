// GPS tests: a Lork whose own station is N0CALL at 12:00:00 on 2026-12-14
// (local clock, zone -5), with helpers to build checksummed sentences and
// to run a sentence through the decoder.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "core/lork.h"
#include "core/text.h"
#include "gps/nmea.h"
#include "platform/serial.h"
#include "stations/table.h"
#include "support/fixture.h"

namespace lork::gps::testing {

inline constexpr const char* kOwnRecord =
    "N0CALL    141200 @141200z3900.00N/07700.00W-own station";

// "$" + body + "*" + its checksum.
inline std::string Nmea(const std::string& body) {
  unsigned sum = 0;
  for (char c : body) sum ^= static_cast<unsigned char>(c);
  char hex[8];
  std::snprintf(hex, sizeof hex, "*%02X", sum);
  return "$" + body + hex;
}

class GpsTest : public ::testing::Test {
 protected:
  GpsTest() {
    lk.stations.PositsTable[0] = PadTo(kOwnRecord, 80);
    lk.stations.LatestTable[0] = PadTo("N0CALL    141200 own beacon", 120);
    stations::MakeStamps(lk);
  }

  // One own-GPS sentence from a fresh start: the record it gives (held or
  // ready), "" when none.
  std::string Own(const std::string& sentence) {
    auto& c = lk.core;
    c.gpsHoldIndex = -1;
    c.gpsHoldTime = 0;
    c.gpsHoldRecord.clear();
    lk.gps.gpsPosTaken = false;
    lk.gps.gpsFlushRequest = false;
    lk.stations.positReady = false;
    lk.stations.curPosit = 0;
    std::string line = sentence, out;
    NmeaDecode(lk, line, 0, "N0CALL", out);
    if (lk.stations.positReady) return out;
    return c.gpsHoldIndex >= 0 ? c.gpsHoldRecord : "";
  }

  // A second port the test writes to and reads from.
  platform::MemoryPort& Port2() {
    auto port = std::make_unique<platform::MemoryPort>("COM2:");
    auto& ref = *port;
    lk.tnc.port2 = std::move(port);
    return ref;
  }

  const std::string& OwnRecord() const { return lk.stations.PositsTable[0]; }

  lork::test::Fixture f;
  Lork& lk = f.lk;
};

}  // namespace lork::gps::testing
