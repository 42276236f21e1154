// Track replay files of any bytes: a history, a backup's positions or an
// NMEA log (by the first byte), replayed to their end. Every report drawn
// is a whole record and the tables keep their shape.
#include <cstdint>
#include <string>

#include "files/replay.h"
#include "fuzz_support.h"
#include "platform/disk.h"

using namespace lork;

namespace {

platform::Platform& Pc() { return fuzz::SharedPlatform("lork-trackfile-fuzz", 12 * 3600, {2026, 12, 14}); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  auto& pc = Pc();
  static Lork lk(pc);
  static const stations::StationsState empty = lk.stations;
  lk.stations = empty;
  lk.files.replayDelay = 0;
  lk.files.replayPaused = false;
  lk.core.screenName = "MAP";
  const int kinds[] = {files::kReplayHistory, files::kReplayBackup, files::kReplayNmea};
  const int kind = kinds[data[0] % 3];
  // The callsign question: follow nobody, or the first station of the file.
  auto* keys = platform::headless::QueueKeysOf(pc);
  if (keys != nullptr) keys->Type((data[0] & 0x80) != 0 ? "\r" : "W1AW\r");
  platform::InFile file(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  int drawn = 0;
  files::ReplayLoop(lk, &file, kind, [&](Lork&, const std::string& rec) {
    fuzz::Check(rec.size() == stations::kPositWidth);
    ++drawn;
  });
  fuzz::Check(drawn <= static_cast<int>(size));
  fuzz::CheckTables(lk);
  while (keys != nullptr && !keys->Poll().empty()) {
  }
  return 0;
}
