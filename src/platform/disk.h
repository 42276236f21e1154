// The station directory seen through the program's DOS names: a leading
// "\" is the directory's root, "\" (or "/") separates folders, each name
// matches case-insensitively. Drive prefixes are refused with the bad-name
// error (64), ".." that would leave the directory with the path error (76).
// Failures go to the error hub with their numbers and the call returns
// failure.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/errors.h"

namespace lork::platform {

// A text file open for reading line by line.
class InFile {
 public:
  explicit InFile(std::string content) : data_(std::move(content)) {}
  // Next line without its CR LF (or LF); false at the end, and the trap then
  // sees error 62 when `raiseAtEnd`.
  bool ReadLine(std::string& line);
  bool AtEnd() const { return pos_ >= data_.size(); }
  const std::string& Content() const { return data_; }

 private:
  std::string data_;
  size_t pos_ = 0;
};

class Disk {
 public:
  Disk(std::filesystem::path root, ErrorHub& errors);

  const std::filesystem::path& Root() const { return root_; }

  // Host path of a DOS name. Existing folders and files are matched
  // case-insensitively; a missing last name keeps the spelling given.
  // nullopt (with error 64 or 76 raised) when the name is refused or a
  // folder on the way is missing.
  std::optional<std::filesystem::path> Resolve(std::string_view dosName);

  bool Exists(std::string_view dosName);
  bool IsFolder(std::string_view dosName);
  // Whole file; error 53 when missing.
  std::optional<std::string> ReadAll(std::string_view dosName);
  std::unique_ptr<InFile> OpenRead(std::string_view dosName);
  // Writes the file whole or not at all: a new file, then a rename over the
  // old one. Error 76 when the folder is missing, 61 when the disk is full.
  bool WriteAll(std::string_view dosName, std::string_view content);
  // Adds to the end of a file (created when missing).
  bool Append(std::string_view dosName, std::string_view content);
  bool Remove(std::string_view dosName);
  bool Rename(std::string_view fromDos, std::string_view toDos);
  // Names (as stored, no folder) in a folder matching a DOS wildcard
  // ("*.BK", "TK??????.HST"), sorted; case-insensitive.
  std::vector<std::string> List(std::string_view folderDos, std::string_view pattern);

  ErrorHub& errors() { return errors_; }

 private:
  std::filesystem::path root_;
  ErrorHub& errors_;
};

// DOS wildcard match, case-insensitive ("*" any run, "?" one character).
bool WildcardMatch(std::string_view pattern, std::string_view name);

}  // namespace lork::platform
