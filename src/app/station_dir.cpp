/*
 * Chooses, checks and builds the directory a station runs in. ChooseStationDir only forms a path,
 * and CheckStationDir explains in one line why a path cannot be run on; neither creates anything.
 * The building is done by InitStationDir, a copy that keeps existing files. CreateStationDir and
 * MakeDemoDir both run it inside a fresh mkdtemp folder and delete that folder if a step throws.
 * The builders report failure by std::runtime_error.
 */
#include "app/station_dir.h"

#include "files/settings.h"

#include <stdlib.h>

#include <cerrno>
#include <stdexcept>
#include <system_error>

namespace lork::app {

namespace fs = std::filesystem;

namespace {

// An empty environment variable is treated like an unset one, so ChooseStationDir falls through to
// the next source.
bool Set(const char* v) { return v != nullptr && *v != '\0'; }

[[noreturn]] void Fail(const std::string& what, const fs::path& p, const std::error_code& ec) {
  throw std::runtime_error(what + " " + p.string() + ": " + ec.message());
}

}  // namespace

fs::path ShippedDataDir(const fs::path& exe) {
  std::error_code ec;
  // The first parent_path drops the binary's name, the second its folder: /opt/x/bin/lork gives
  // /opt/x/share/lork.
  fs::path dir = exe.parent_path().parent_path() / "share" / "lork";
  if (fs::is_directory(dir, ec)) return fs::weakly_canonical(dir, ec);
  return {};
}

fs::path ShippedDataDir() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  // Without a readable /proc link the result is empty, the same answer as for a binary with no
  // shipped tree beside it.
  if (ec) return {};
  return ShippedDataDir(exe);
}

fs::path ChooseStationDir(std::string_view dirOption, const char* lorkHome, const char* home) {
  if (!dirOption.empty()) return fs::path(dirOption);
  if (Set(lorkHome)) return fs::path(lorkHome);
  if (Set(home)) return fs::path(home) / ".local" / "share" / "lork";
  return {};
}

std::string CheckStationDir(const fs::path& dir) {
  if (dir.empty()) return "no station directory: give --dir DIR or set LORK_HOME";
  std::error_code ec;
  auto st = fs::status(dir, ec);
  // Tested before ec, because status() may set ec for a missing path too, and that case has its
  // own advice.
  if (st.type() == fs::file_type::not_found) {
    return "station directory " + dir.string() + " does not exist; create one with: lork --init " +
           dir.string();
  }
  if (ec) return "cannot use station directory " + dir.string() + ": " + ec.message();
  if (!fs::is_directory(st)) return dir.string() + " is not a directory";
  // A directory with none of a station's folders is no station (a typing
  // error, an empty folder): say so before the first-run questions. One
  // that lacks some still runs and its screens say what is missing: no
  // map is a state the program runs in.
  std::string missing;
  // The list in missing is used only if any stays false, so the message then names all seven
  // folders.
  bool any = false;
  for (const char* folder : {"MAPS", "MAPLISTS", "SYSTEM", "README", "BAKS", "HSTS", "LOGS"}) {
    if (fs::is_directory(dir / folder, ec)) {
      any = true;
      continue;
    }
    missing += std::string(missing.empty() ? "" : ", ") + folder;
  }
  if (!any) {
    return "station directory " + dir.string() + " lacks " + missing + "; complete it with: lork --init " +
           dir.string();
  }
  return "";
}

// Can be repeated on the same directory: files found in place count as kept, new ones as copied,
// and folders are not counted.
InitResult InitStationDir(const fs::path& shipped, const fs::path& dir) {
  std::error_code ec;
  if (!fs::is_directory(shipped, ec)) {
    throw std::runtime_error("the program directory as shipped is missing: " + shipped.string());
  }
  fs::create_directories(dir, ec);
  if (ec) Fail("cannot create", dir, ec);
  if (!fs::is_directory(dir, ec)) throw std::runtime_error(dir.string() + " is not a directory");

  InitResult result;
  fs::recursive_directory_iterator it(shipped, ec), end;
  if (ec) Fail("cannot read", shipped, ec);
  for (; it != end; it.increment(ec)) {
    if (ec) Fail("cannot read", shipped, ec);
    // The path below shipped is carried over, so shipped/MAPS/a becomes dir/MAPS/a.
    const fs::path target = dir / fs::relative(it->path(), shipped);
    if (it->is_directory()) {
      fs::create_directory(target, ec);
      if (ec) Fail("cannot create", target, ec);
      if (!fs::is_directory(target)) throw std::runtime_error(target.string() + " is not a directory");
    } else if (it->is_regular_file()) {
      // copy_file without options refuses an existing target, so nothing of
      // the station's own is ever replaced, even when it appears meanwhile.
      if (fs::exists(fs::symlink_status(target))) {
        // symlink_status does not follow links, so even a dangling link at the target is kept.
        ++result.kept;
        continue;
      }
      if (!fs::copy_file(it->path(), target, fs::copy_options::none, ec)) {
        // The file appeared between the check above and the copy; it counts as kept instead of
        // ending the run.
        if (ec == std::errc::file_exists) {
          ++result.kept;
          continue;
        }
        Fail("cannot copy to", target, ec);
      }
      ++result.copied;
    }
  }
  return result;
}

InitResult CreateStationDir(const fs::path& shipped, const fs::path& dir) {
  std::error_code ec;
  if (fs::exists(fs::symlink_status(dir, ec))) throw std::runtime_error(dir.string() + " exists already");
  // A bare name such as "station" has no parent part, so the current folder stands in for it.
  const fs::path parent = dir.has_parent_path() ? dir.parent_path() : fs::path(".");
  fs::create_directories(parent, ec);
  if (ec) Fail("cannot create", parent, ec);
  // The temporary folder shares the parent of dir, so the rename below stays within one folder.
  // For /a/st the template is /a/.st-new-XXXXXX, and mkdtemp writes the real name into templ
  // itself.
  std::string templ = (parent / ("." + dir.filename().string() + "-new-XXXXXX")).string();
  if (mkdtemp(templ.data()) == nullptr) {
    Fail("cannot create", dir, std::error_code(errno, std::generic_category()));
  }
  const fs::path tmp(templ);
  try {
    InitResult r = InitStationDir(shipped, tmp);
    // mkdtemp's folder is private; a station directory is the operator's
    // like any other folder they make.
    fs::permissions(tmp, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec, ec);
    fs::rename(tmp, dir, ec);
    if (ec) Fail("cannot create", dir, ec);
    return r;
  } catch (...) {
    fs::remove_all(tmp, ec);
    throw;
  }
}

fs::path MakeDemoDir(const fs::path& shipped) {
  std::error_code ec;
  fs::path base = fs::temp_directory_path(ec);
  if (ec) base = "/tmp";
  std::string templ = (base / "lork-demo-XXXXXX").string();
  if (mkdtemp(templ.data()) == nullptr) {
    Fail("cannot create a temporary directory in", base, std::error_code(errno, std::generic_category()));
  }
  fs::path dir(templ);
  try {
    InitStationDir(shipped, dir);
    WriteDemoConfig(dir);
  } catch (...) {
    fs::remove_all(dir, ec);
    throw;
  }
  return dir;
}

// Turns the false result into an exception, which MakeDemoDir needs to remove its half-made
// folder.
void WriteDemoConfig(const fs::path& dir) {
  if (!files::WriteDemoConfig(dir)) throw std::runtime_error("cannot write the demo configuration in " + dir.string());
}

}  // namespace lork::app
