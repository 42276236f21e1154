// Track replay files of any bytes: a history, a backup's positions or an
// NMEA log (by the first byte), replayed to their end over the shipped map.
// Every report drawn is a whole record and the tables keep their shape.
//
// Input: a byte of switches (its value mod 3: the kind of file; bit 7:
// follow nobody, else W1AW; bit 6: the first line holds the keys pressed
// during the replay, up to 4, a NUL and the byte after it an extended key),
// then the file.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/prompts.h"
#include "core/run.h"
#include "files/replay.h"
#include "fuzz_support.h"
#include "map/draw.h"
#include "map/maplist.h"
#include "platform/disk.h"

using namespace lork;

namespace {

constexpr const char* kFolder = "lork-trackfile-fuzz";
constexpr int kKeys = 4;
platform::Platform& Pc() { return fuzz::SharedPlatform(kFolder, 12 * 3600, {2026, 12, 14}); }

// The display as start-up leaves it with the shipped map drawn: made once,
// copied into every run, so a replay starts from the map on page 1 as it
// does in the program.
struct Shown {
  core::Settings cfg;
  core::CoreState core;
  map::MapState map;
  files::FilesState files;
  stations::StationsState stations;
};

Shown Show(Lork& lk) {
  fuzz::CopyShippedFiles(kFolder);
  core::StartDisplay(lk);
  lk.map.autoMap = -1;
  map::LoadMapList(lk);
  fuzz::DemoMapView(lk);
  map::DrawMap(lk);
  // Without a map the replay ends before its first report.
  fuzz::Check(!lk.core.endProgram && lk.map.mapLoadedOnce);
  // Locked, as the operator may lock it: a replay that follows a station
  // far off redraws it there, but reads no map file (the map readers have
  // targets of their own), which would cost more than the replay.
  map::MapLock(lk);
  fuzz::Check(lk.map.autoMap == lk.map.slotInUse);
  return {lk.cfg, lk.core, lk.map, lk.files, lk.stations};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  auto& pc = Pc();
  static Lork lk(pc);
  static const Shown shown = Show(lk);
  lk.cfg = shown.cfg;
  lk.core = shown.core;
  // A pause whose second press a map redraw took waits for the operator:
  // the run's time limit ends it, as it would end the program.
  lk.core.runLastNow = -1;
  lk.core.runElapsed = 0;
  lk.core.runLimit = 120;
  lk.map = shown.map;
  lk.files = shown.files;
  lk.stations = shown.stations;
  const int kinds[] = {files::kReplayHistory, files::kReplayBackup, files::kReplayNmea};
  const int kind = kinds[data[0] % 3];
  // The callsign question: follow nobody, or the first station of the file.
  auto* keys = platform::headless::QueueKeysOf(pc);
  if (keys != nullptr) keys->Type((data[0] & 0x80) != 0 ? "\r" : "W1AW\r");
  std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  bool paused = false;
  if ((data[0] & 0x40) != 0) {
    const size_t nl = rest.find('\n');
    const std::string_view typed = rest.substr(0, nl);
    rest = nl == std::string_view::npos ? std::string_view() : rest.substr(nl + 1);
    // Each key redraws the replay's banners, and a few reach every key's
    // handling: no more than kKeys of them.
    int pressed = 0;
    for (size_t k = 0; keys != nullptr && k < typed.size() && pressed < kKeys; ++k, ++pressed) {
      std::string key(1, typed[k]);
      if (key[0] == '\0' && k + 1 < typed.size()) key += typed[++k];
      keys->Push(key);
      // A pause waits for the operator: it is ended at once.
      if (key == "P" || key == "p") {
        keys->Push(key);
        paused = true;
      }
    }
  }
  // The file's name was asked on the text page, as the program does.
  core::TextScreen(lk);
  platform::InFile file{std::string(rest)};
  int drawn = 0;
  files::ReplayLoop(lk, &file, kind, [&](Lork&, const std::string& rec) {
    fuzz::Check(rec.size() == stations::kPositWidth);
    ++drawn;
  });
  // Each line is drawn once at most; a paused replay draws its report anew.
  fuzz::Check(paused || drawn <= static_cast<int>(size));
  fuzz::Check(!lk.core.endProgram);
  fuzz::CheckTables(lk);
  while (keys != nullptr && !keys->Poll().empty()) {
  }
  return 0;
}
