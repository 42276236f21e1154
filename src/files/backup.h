// Backup, track history and log files.
#pragma once

namespace lork {
struct Lork;
}

namespace lork::files {

// Reads the backup named in errorContext and shows the map or a list.
void LoadBackup(Lork& lk);
// Writes the backup named in errorContext, then the history and the log.
void SaveBackup(Lork& lk);
// Writes AllTable to a new log file.
void SaveLog(Lork& lk);
// Writes TrackHistory to a new history file and empties it.
void SaveTrackHistory(Lork& lk);

// FILE "Append"/"Load": lists the backups and asks which to reload; leaves
// the name in errorContext, empty when none was given.
void AskReloadName(Lork& lk);
// FILE "Save": asks for the backup's name (default in errorContext), then
// SaveBackup.
void SaveBackupAsk(Lork& lk);

}  // namespace lork::files
