// Backup files of any bytes into the reader, in replace or append mode,
// over empty or full tables. The tables must keep their sizes and widths.
//
// Input: one byte of switches (bit 0 append, bit 1 full tables first),
// then the file.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "core/lork.h"
#include "core/text.h"
#include "files/backup.h"
#include "platform/disk.h"
#include "platform/headless/headless.h"
#include "stations/state.h"

using namespace lork;

namespace {

platform::Platform& Pc() {
  static std::unique_ptr<platform::Platform> pc = [] {
    const auto dir = std::filesystem::temp_directory_path() / "lork-backup-fuzz";
    std::filesystem::create_directories(dir);
    platform::headless::Options o{platform::Adapter::Ega(), dir,
                                  platform::Clock::Virtual(12 * 3600, {2026, 12, 14}, 0), "", false};
    return platform::headless::MakePlatform(o);
  }();
  return *pc;
}

void Check(bool ok) {
  if (!ok) std::abort();
}

void CheckTables(const Lork& lk) {
  const auto& st = lk.stations;
  Check(st.positCount >= 0 && st.positCount <= stations::kMaxPosits);
  Check(st.latestCount >= 0 && st.latestCount <= stations::kMaxLatest);
  Check(st.allCount >= 0 && st.allCount <= stations::kMaxAll);
  Check(st.mailIndex >= 0 && st.mailIndex <= stations::kMailSlots);
  Check(st.hourCount >= 0 && st.hourCount < stations::kMaxHourColumns);
  Check(lk.rx.inCount >= 0 && lk.rx.inCount <= 22);
  Check(lk.tx.outCount >= 0 && lk.tx.outCount <= 10);
  Check(lk.rx.bulletinCount >= 0 && lk.rx.bulletinCount <= 23);
  for (const auto& r : st.PositsTable) Check(r.size() == 80);
  for (const auto& r : st.LatestTable) Check(r.size() == 120);
  for (const auto& r : st.PathTable) Check(r.size() == 80);
  for (const auto& r : st.AllTable) Check(r.size() == 120);
  for (const auto& r : st.MailLog) Check(r.size() == 80);
  for (const auto& r : lk.rx.MsgInText) Check(r.size() <= 120);
  for (const auto& r : lk.tx.OutMsgs) Check(r.size() <= 120);
  Check(std::isfinite(lk.cfg.mapCentreLat) && std::isfinite(lk.cfg.viewRange));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  auto lk = std::make_unique<Lork>(Pc());
  lk->stations.PositsTable[0] = PadTo("N0CALL    141200 @141200z3900.00N/07700.00W-own", 80);
  lk->stations.LatestTable[0] = PadTo("N0CALL    141200 own beacon", 120);
  if (data[0] & 2) {
    auto& st = lk->stations;
    st.positCount = st.latestCount = stations::kMaxPosits;
    st.allCount = stations::kMaxAll;
  }
  lk->core.forceSend = (data[0] & 1) ? "A" : "L";
  platform::InFile in(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  files::ReadBackup(*lk, in);
  CheckTables(*lk);
  // What was read saves and reads back without harm.
  platform::InFile again(files::BackupText(*lk));
  files::ReadBackup(*lk, again);
  CheckTables(*lk);
  return 0;
}
