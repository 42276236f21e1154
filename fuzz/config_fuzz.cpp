// Configuration text of any bytes: read over the defaults, written, read
// again. The tables keep their shape, and what was written once reads back
// to the same bytes.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "files/settings.h"
#include "fuzz_support.h"

using namespace lork;

namespace {

platform::Platform& Pc() { return fuzz::SharedPlatform("lork-config-fuzz", 12 * 3600, {2026, 12, 14}); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto& pc = Pc();
  static Lork lk(pc);
  // The defaults once; each input starts from a copy of them.
  struct Defaults {
    core::Settings cfg;
    stations::StationsState stations;
    transmit::TransmitState tx;
    map::MapState map;
  };
  static const Defaults defaults = [&] {
    files::ApplyDefaults(lk);
    return Defaults{lk.cfg, lk.stations, lk.tx, lk.map};
  }();
  lk.cfg = defaults.cfg;
  lk.stations = defaults.stations;
  lk.tx = defaults.tx;
  lk.map = defaults.map;
  lk.core.lastError = 0;
  files::ReadSettingsText(lk, std::string_view(reinterpret_cast<const char*>(data), size));
  fuzz::CheckTables(lk);
  const std::string once = files::SettingsText(lk);
  lk.cfg = defaults.cfg;
  lk.stations = defaults.stations;
  lk.tx = defaults.tx;
  lk.map = defaults.map;
  fuzz::Check(files::ReadSettingsText(lk, once));
  const std::string twice = files::SettingsText(lk);
  if (twice != once) {
    // Where the two writes part, for the report of the run that found it.
    size_t at = 0;
    while (at < once.size() && at < twice.size() && once[at] == twice[at]) ++at;
    const size_t line = at - std::min(at, once.rfind('\n', at) == std::string::npos ? at : at - once.rfind('\n', at) - 1);
    std::fprintf(stderr, "written:  %s\nre-read: %s\n", once.substr(line, 100).c_str(), twice.substr(line, 100).c_str());
    std::abort();
  }
  return 0;
}
