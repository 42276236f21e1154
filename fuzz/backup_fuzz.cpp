// Backup files of any bytes into the reader, in replace or append mode,
// over empty or full tables. The tables must keep their sizes and widths.
//
// Input: one byte of switches (bit 0 append, bit 1 full tables first),
// then the file. The fuzzer keeps inputs to 4 KiB unless told otherwise:
// the full-tables switch reaches every limit well within that.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "core/lork.h"
#include "fresh_lork.h"
#include "fuzz_flags.h"
#include "fuzz_support.h"
#include "core/text.h"
#include "files/backup.h"
#include "platform/disk.h"
#include "platform/headless/headless.h"
#include "stations/state.h"

using namespace lork;

namespace {

platform::Platform& Pc() { return fuzz::SharedPlatform("lork-backup-fuzz", 12 * 3600, {2026, 12, 14}); }

using fuzz::Check;

void CheckTables(const Lork& lk) {
  fuzz::CheckTables(lk);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::DefaultFlags(argc, argv, {"-max_len=4096"});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  Lork* lk = &fuzz::FreshLork(Pc());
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
