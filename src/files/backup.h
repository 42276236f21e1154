// Backup, track history and log files.
//
// A backup is a text file of CR LF lines, each "<type>,<rest>". Types in
// the order written: c map view, l LATEST lines (slot 0 first), s outgoing
// and t received messages, p POSITS (without the own slot), a ALL lines, r
// the 23 MAIL slots oldest first, h heard counts (an hour-label row, then a
// row per LATEST slot, each ended by a value of 990 or more), then b
// bulletins and d the digipeater path of each LATEST slot. A reader skips
// types it does not know, so the format can grow. Every file is written
// whole under a new name and renamed over the old one, so a failing disk
// leaves the previous file as it was.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/disk.h"

namespace lork {
struct Lork;
}

namespace lork::files {

// Reads the backup named in errorContext and shows the map or a list.
// kAnywhere for a name built from the operator's shared-data path.
void LoadBackup(Lork& lk, platform::Reach reach = platform::Reach::kStationDir);
// Fills the tables from an open backup: replaces them when forceSend is "L"
// (or the tables are empty), else adds to them. A heard log of more than 22
// hours comes back with its newest 22, so the next hour opens beside them.
void ReadBackup(Lork& lk, platform::InFile& in);
// Writes the backup named in errorContext, then the history and the log;
// false (with a lasting notice) when the backup could not be written.
// BACKUP.BK that holds stations is kept as BACKUP.OLD first.
bool SaveBackup(Lork& lk, platform::Reach reach = platform::Reach::kStationDir);
// A file in the operator's shared-data directory: the typed path, a folder
// separator when it ends without one, then the name ("" + name when no
// path is set).
std::string SharedDataName(const std::string& path, std::string_view file);
// Whether backup text holds any station ("p" lines).
bool HoldsStations(std::string_view backup);
// "/B" at start-up, errorContext the backup to reload: when it holds no
// station and BACKUP.OLD does, asks whether to reload that one instead
// (errorContext then names it).
void OfferOldBackup(Lork& lk, platform::Reach reach = platform::Reach::kStationDir);
// "...BACKUP.BK" -> "...BACKUP.OLD".
std::string OldBackupName(const std::string& name);
// Largest backup file read: the tables' full size with ample room. A larger
// file is damaged.
inline constexpr size_t kMaxBackupBytes = 1 << 20;
// The backup's text, every record in the order of the format; then the
// alert and the frame around the saving rows.
std::string WriteBackup(Lork& lk);
// The records alone, without sound or screen.
std::string BackupText(Lork& lk);
// Writes the lines of the ALL list that no log holds yet (those that
// scrolled off first) to a log of a name not taken yet; a failed write
// keeps them for the next log.
void SaveLog(Lork& lk);
// Lines waiting for a log beyond which the main loop writes one at once (a
// replay faster than the periodic pass).
inline constexpr size_t kMaxLogPending = 1000;
// LogFileName's name in LOGS, or the next minute's while that is taken.
std::string FreeLogName(Lork& lk);
// Writes TrackHistory to a new history file and empties it.
void SaveTrackHistory(Lork& lk);
// "BL" (or "DX" in DX cluster mode) + stamp + ".LOG", without its folder.
std::string LogFileName(Lork& lk);

// FILE "Append"/"Load": lists the backups and asks which to reload; leaves
// the name in errorContext, empty when none was given.
void AskReloadName(Lork& lk);
// The reload answer made a file name: "B" is BACKUP.BK, bare digits are a
// frequency ("FREQ" or, on HF, "HF" in front), ".BK" when there is no
// extension. Empty for an empty answer.
std::string ReloadName(const std::string& answer, bool hfBand);
// FILE "Save": asks for the backup's name, proposing the frequency backup
// last reloaded or "BK" + stamp + ".BK", then SaveBackup.
void SaveBackupAsk(Lork& lk);
// The same with the given default (quit: "BACKUP.BK").
void SaveBackupAsk(Lork& lk, const std::string& defaultName);
// The save question; leaves the full name (in BAKS) in errorContext.
void AskBackupName(Lork& lk);
// The save answer made a name: empty keeps `defaultName`, "N" is "NONE",
// ".BK" when there is no extension; placed in BAKS.
std::string SaveName(const std::string& answer, const std::string& defaultName);

}  // namespace lork::files
