// The station directory seen through the program's DOS names: a leading
// "\" is the directory's root, "\" (or "/") separates folders, each name
// matches case-insensitively (an exact-case match wins). A leading drive
// letter ("C:") is dropped: the rest is taken from the root. Other colons
// (devices), wildcards, "|<>\"", empty names and control characters are
// refused with the bad-name error (64), ".." that would leave the directory
// and missing folders with the path error (76). A name never reaches a host path outside the root; links
// the operator put inside the directory are followed.
//
// A path the operator typed for a place of his own choosing (Reach::kAnywhere)
// may leave the directory: "/" at its start is the host's root, ".." may
// climb above the station directory, and a drive letter is dropped as
// above. The checks on its characters stay.
//
// Failures go to the error hub with their numbers (once per attempt; when
// the hub answers retry, the operation is tried again at most kMaxRetries
// times) and the call returns failure. OS errors map as: missing file 53,
// missing folder 76, disk full 61, access refused or read-only 70, device
// failures 57.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/errors.h"

namespace lork::platform {

// Renaming onto a name that is taken (the old DOS rule: never replace).
inline constexpr int kErrFileExists = 58;

// Where a name may lead: names from files, the air and the program's own
// folders stay in the station directory; a path the operator typed for the
// shared data may name any directory.
enum class Reach { kStationDir, kAnywhere };

// A text file open for reading line by line.
class InFile {
 public:
  explicit InFile(std::string content, ErrorHub* errors = nullptr);
  // Next line without its line end (CR LF, LF or a lone CR); a last line
  // without a line end is still a line. False at the end, leaving `line` as
  // it was; the hub then sees error 62 when `raiseAtEnd`. A Ctrl-Z ends the
  // text, as DOS editors mark the end of a file with it.
  bool ReadLine(std::string& line, bool raiseAtEnd = false);
  bool AtEnd() const { return pos_ >= end_; }
  // Ends the reading: every later ReadLine is at the end.
  void Close() { pos_ = end_; }
  const std::string& Content() const { return data_; }

 private:
  std::string data_;
  size_t pos_ = 0;
  size_t end_ = 0;
  ErrorHub* errors_ = nullptr;
};

class Disk {
 public:
  Disk(std::filesystem::path root, ErrorHub& errors);

  const std::filesystem::path& Root() const { return root_; }

  // Host path of a DOS name. Existing folders and files are matched
  // case-insensitively; a missing last name keeps the spelling given.
  // nullopt (with error 64 or 76 raised) when the name is refused or a
  // folder on the way is missing.
  std::optional<std::filesystem::path> Resolve(std::string_view dosName, Reach reach = Reach::kStationDir);

  // Quiet questions: a refused name or missing folder is simply false.
  bool Exists(std::string_view dosName, Reach reach = Reach::kStationDir);
  bool IsFolder(std::string_view dosName);
  // Whole file; error 53 when missing (or not a plain file), 62 (damaged)
  // when it is larger than `limit`: every reader gives the limit that fits
  // its format, so no file can fill the memory.
  std::optional<std::string> ReadAll(std::string_view dosName, size_t limit = kMaxReadBytes,
                                     Reach reach = Reach::kStationDir);
  std::unique_ptr<InFile> OpenRead(std::string_view dosName, size_t limit = kMaxReadBytes,
                                   Reach reach = Reach::kStationDir);
  static constexpr size_t kMaxReadBytes = 16 << 20;
  // Writes the file whole or not at all: a new file beside it, flushed to
  // the disk, then renamed over the old one. On failure the old file stays
  // as it was. Error 76 when the folder is missing, 61 when the disk is full.
  bool WriteAll(std::string_view dosName, std::string_view content, Reach reach = Reach::kStationDir);
  // Adds to the end of a file (created when missing). A failed append is
  // cut back so the file keeps only whole additions.
  bool Append(std::string_view dosName, std::string_view content);
  bool Remove(std::string_view dosName);
  // Error 53 when `fromDos` is missing, 58 when `toDos` names another
  // existing entry. A name that differs only in case renames in place.
  bool Rename(std::string_view fromDos, std::string_view toDos);
  // Names (as stored, no folder) in a folder matching a DOS wildcard
  // ("*.BK", "TK??????.HST"), sorted case-insensitively. An empty pattern
  // lists everything. Error 76 when the folder is missing.
  std::vector<std::string> List(std::string_view folderDos, std::string_view pattern);

  ErrorHub& errors() { return errors_; }

 private:
  // Resolution without raising: 0 or the error number.
  int ResolveQuiet(std::string_view dosName, std::filesystem::path& out, Reach reach = Reach::kStationDir) const;
  // Runs `op` (0 or an error number), raising each failure and retrying
  // while the hub asks, at most kMaxRetries times.
  template <typename Op>
  bool Attempt(Op op);

  std::filesystem::path root_;
  ErrorHub& errors_;
};

// DOS wildcard match, case-insensitive ("*" any run, "?" one character).
// As on DOS, "X.*" also matches "X" without an extension.
bool WildcardMatch(std::string_view pattern, std::string_view name);

}  // namespace lork::platform
