#include "platform/disk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

namespace lork::platform {

namespace fs = std::filesystem;

namespace {

// The platform layer sits below core, so it folds case itself (ASCII only:
// DOS names never held anything else).
char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Upper(a[i]) != Upper(b[i])) return false;
  return true;
}

bool LessIgnoringCase(const std::string& a, const std::string& b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(Upper(a[i]));
    unsigned char y = static_cast<unsigned char>(Upper(b[i]));
    if (x != y) return x < y;
  }
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;  // same letters: a fixed order all the same
}

constexpr size_t kMaxNameBytes = 1024;
constexpr size_t kMaxComponentBytes = 255;

// The error number of a failed system call.
int MapErrno(int e) {
  switch (e) {
    case ENOENT:
      return kErrFileNotFound;
    case ENOTDIR:
      return kErrPathNotFound;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kErrDiskFull;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
      return kErrPermission;
    case ENAMETOOLONG:
    case EILSEQ:
      return kErrBadFileName;
    default:
      return kErrDeviceIO;
  }
}

// While writing, a name that vanished means its folder went away.
int MapWriteErrno(int e) { return e == ENOENT ? kErrPathNotFound : MapErrno(e); }

bool IsDir(const fs::path& p) {
  struct stat st{};
  return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool EntryExists(const fs::path& p) {
  struct stat st{};
  return ::lstat(p.c_str(), &st) == 0;
}

// Entries of `dir` whose names equal `name` ignoring case, in a fixed order.
std::vector<std::string> CaseMatches(const fs::path& dir, std::string_view name) {
  std::vector<std::string> found;
  DIR* d = ::opendir(dir.c_str());
  if (!d) return found;
  while (dirent* e = ::readdir(d)) {
    std::string_view n = e->d_name;
    if (n == "." || n == "..") continue;
    if (SameIgnoringCase(n, name)) found.emplace_back(n);
  }
  ::closedir(d);
  std::sort(found.begin(), found.end());
  return found;
}

// Splits a DOS name into its components after the checks on the whole
// name; 0 or the error number. With `base` (a path the operator typed, base
// starting as the station directory) a leading "/" makes the host's root
// the base, and ".." above the first component climbs from it.
int SplitName(std::string_view dos, std::vector<std::string>& parts, fs::path* base = nullptr) {
  // DOS ignores blanks around a name; names are often cut from padded fields.
  size_t first = dos.find_first_not_of(' ');
  if (first == std::string_view::npos) return kErrBadFileName;
  dos = dos.substr(first, dos.find_last_not_of(' ') - first + 1);
  if (dos.size() > kMaxNameBytes) return kErrBadFileName;
  if (base && dos[0] == '/') *base = "/";
  // A drive letter names the station directory's own drive: "C:\MAPS\X.MAP"
  // is "\MAPS\X.MAP".
  if (dos.size() >= 2 && dos[1] == ':' && std::isalpha(static_cast<unsigned char>(dos[0]))) {
    dos.remove_prefix(2);
    if (dos.empty()) return kErrBadFileName;
  }
  for (char c : dos) {
    unsigned char u = static_cast<unsigned char>(c);
    // Any other colon is a device ("COM1:"); wildcards and pipes name no
    // file either.
    if (u < 0x20 || u == 0x7f || c == ':' || c == '*' || c == '?' || c == '|' || c == '<' || c == '>' ||
        c == '"')
      return kErrBadFileName;
  }
  size_t i = 0;
  while (i <= dos.size()) {
    size_t j = dos.find_first_of("\\/", i);
    if (j == std::string_view::npos) j = dos.size();
    std::string_view part = dos.substr(i, j - i);
    i = j + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) {
        parts.pop_back();
      } else if (base) {
        *base = base->parent_path();
      } else {
        return kErrPathNotFound;  // would leave the root
      }
      continue;
    }
    if (part.find_first_not_of('.') == std::string_view::npos) return kErrBadFileName;
    if (part.size() > kMaxComponentBytes) return kErrBadFileName;
    parts.emplace_back(part);
  }
  return 0;
}

// The last component as the caller spelled it ("" for the root itself).
std::string GivenLastName(std::string_view dos) {
  std::vector<std::string> parts;
  if (SplitName(dos, parts) != 0 || parts.empty()) return {};
  return parts.back();
}

int WriteFully(int fd, std::string_view data) {
  size_t off = 0;
  while (off < data.size()) {
    ssize_t n = ::write(fd, data.data() + off, data.size() - off);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return ENOSPC;
    off += static_cast<size_t>(n);
  }
  return 0;
}

int ReadFile(const fs::path& p, std::string& out, size_t limit) {
  // Non-blocking so that a FIFO put where a file should be cannot hang us.
  int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return MapErrno(errno);
  struct stat st{};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return kErrFileNotFound;
  }
  // Larger than its format allows: damaged, and never read into memory.
  if (static_cast<unsigned long long>(st.st_size) > limit) {
    ::close(fd);
    return kErrPastEnd;
  }
  std::string data;
  data.reserve(static_cast<size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      int e = errno;
      ::close(fd);
      return MapErrno(e);
    }
    if (n == 0) break;
    // A file that grows while it is read is held to the limit as well.
    if (data.size() + static_cast<size_t>(n) > limit) {
      ::close(fd);
      return kErrPastEnd;
    }
    data.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  out = std::move(data);
  return 0;
}

int WriteWhole(fs::path target, std::string_view content) {
  struct stat st{};
  if (::lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    // A link the operator made (a shared file) stays a link: the file it
    // points at is replaced. Only plain files are written this way.
    struct stat to{};
    if (::stat(target.c_str(), &to) == 0) {
      if (!S_ISREG(to.st_mode)) return kErrPermission;
      std::error_code ec;
      fs::path real = fs::canonical(target, ec);
      if (ec) return kErrDeviceIO;
      target = real;
    }
  } else if (::stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    return kErrPermission;  // a folder or device holds the name
  }
  fs::path dir = target.parent_path();
  fs::path tmp = dir / (target.filename().string() + ".tmp-" + std::to_string(::getpid()));
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return MapWriteErrno(errno);
  // A replaced file keeps its permissions.
  struct stat old{};
  if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) ::fchmod(fd, old.st_mode & 07777);
  int e = WriteFully(fd, content);
  if (e == 0 && ::fsync(fd) != 0) e = errno;
  if (::close(fd) != 0 && e == 0) e = errno;
  if (e == 0 && ::rename(tmp.c_str(), target.c_str()) != 0) e = errno;
  if (e != 0) {
    ::unlink(tmp.c_str());
    return MapWriteErrno(e);
  }
  // The rename itself reaches the disk with the folder.
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return 0;
}

int AppendFile(const fs::path& target, std::string_view content) {
  int fd = ::open(target.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return MapWriteErrno(errno);
  struct stat st{};
  bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  int e = WriteFully(fd, content);
  if (e != 0 && regular && ::ftruncate(fd, st.st_size) != 0) {
    // Nothing more to do: the error below reports the failure.
  }
  if (::close(fd) != 0 && e == 0) e = errno;
  return e == 0 ? 0 : MapWriteErrno(e);
}

}  // namespace

// ---------------------------------------------------------------- InFile

InFile::InFile(std::string content, ErrorHub* errors) : data_(std::move(content)), errors_(errors) {
  end_ = data_.find('\x1a');
  if (end_ == std::string::npos) end_ = data_.size();
}

bool InFile::ReadLine(std::string& line, bool raiseAtEnd) {
  if (pos_ >= end_) {
    if (raiseAtEnd && errors_) errors_->Raise(kErrPastEnd);
    return false;
  }
  size_t eol = data_.find_first_of("\r\n", pos_);
  if (eol == std::string::npos || eol >= end_) {
    line.assign(data_, pos_, end_ - pos_);
    pos_ = end_;
    return true;
  }
  line.assign(data_, pos_, eol - pos_);
  pos_ = eol + 1;
  if (data_[eol] == '\r' && pos_ < end_ && data_[pos_] == '\n') ++pos_;
  return true;
}

// ------------------------------------------------------------------ Disk

Disk::Disk(fs::path root, ErrorHub& errors) : root_(std::move(root)), errors_(errors) {}

template <typename Op>
bool Disk::Attempt(Op op) {
  for (int retries = 0;; ++retries) {
    int e = op();
    if (e == 0) return true;
    if (errors_.Raise(e) != ErrorAction::kRetry || retries >= kMaxRetries) return false;
  }
}

int Disk::ResolveQuiet(std::string_view dosName, fs::path& out, Reach reach) const {
  std::vector<std::string> parts;
  fs::path cur = root_;
  if (reach == Reach::kAnywhere) {
    // ".." climbs by name from the station directory's absolute path.
    std::error_code ec;
    cur = fs::absolute(root_, ec).lexically_normal();
    if (ec) return kErrPathNotFound;
    if (!cur.has_filename() && cur != cur.root_path()) cur = cur.parent_path();
    if (int e = SplitName(dosName, parts, &cur)) return e;
  } else if (int e = SplitName(dosName, parts)) {
    return e;
  }
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::string& part = parts[i];
    bool last = i + 1 == parts.size();
    fs::path exact = cur / part;
    if (last) {
      if (EntryExists(exact)) {
        cur = exact;
      } else {
        auto found = CaseMatches(cur, part);
        cur = found.empty() ? exact : cur / found.front();
      }
      break;
    }
    if (IsDir(exact)) {
      cur = exact;
      continue;
    }
    bool matched = false;
    for (const auto& name : CaseMatches(cur, part)) {
      if (IsDir(cur / name)) {
        cur /= name;
        matched = true;
        break;
      }
    }
    if (!matched) return kErrPathNotFound;
  }
  out = cur;
  return 0;
}

std::optional<fs::path> Disk::Resolve(std::string_view dosName, Reach reach) {
  fs::path p;
  if (!Attempt([&] { return ResolveQuiet(dosName, p, reach); })) return std::nullopt;
  return p;
}

bool Disk::Exists(std::string_view dosName, Reach reach) {
  fs::path p;
  return ResolveQuiet(dosName, p, reach) == 0 && EntryExists(p);
}

bool Disk::IsFolder(std::string_view dosName) {
  fs::path p;
  return ResolveQuiet(dosName, p) == 0 && IsDir(p);
}

std::optional<std::string> Disk::ReadAll(std::string_view dosName, size_t limit, Reach reach) {
  std::string data;
  bool ok = Attempt([&] {
    fs::path p;
    if (int e = ResolveQuiet(dosName, p, reach)) return e;
    return ReadFile(p, data, limit);
  });
  if (!ok) return std::nullopt;
  return data;
}

std::unique_ptr<InFile> Disk::OpenRead(std::string_view dosName, size_t limit, Reach reach) {
  auto data = ReadAll(dosName, limit, reach);
  if (!data) return nullptr;
  return std::make_unique<InFile>(std::move(*data), &errors_);
}

bool Disk::WriteAll(std::string_view dosName, std::string_view content, Reach reach) {
  return Attempt([&] {
    fs::path p;
    if (int e = ResolveQuiet(dosName, p, reach)) return e;
    if (p == root_) return static_cast<int>(kErrBadFileName);
    return WriteWhole(p, content);
  });
}

bool Disk::Append(std::string_view dosName, std::string_view content) {
  return Attempt([&] {
    fs::path p;
    if (int e = ResolveQuiet(dosName, p)) return e;
    if (p == root_) return static_cast<int>(kErrBadFileName);
    return AppendFile(p, content);
  });
}

bool Disk::Remove(std::string_view dosName) {
  return Attempt([&] {
    fs::path p;
    if (int e = ResolveQuiet(dosName, p)) return e;
    if (p == root_) return static_cast<int>(kErrBadFileName);
    if (IsDir(p)) return static_cast<int>(kErrPermission);  // folders are the operator's
    return ::unlink(p.c_str()) == 0 ? 0 : MapErrno(errno);
  });
}

bool Disk::Rename(std::string_view fromDos, std::string_view toDos) {
  return Attempt([&] {
    fs::path from, to;
    if (int e = ResolveQuiet(fromDos, from)) return e;
    if (int e = ResolveQuiet(toDos, to)) return e;
    if (from == root_ || to == root_) return static_cast<int>(kErrBadFileName);
    struct stat a{}, b{};
    if (::lstat(from.c_str(), &a) != 0) return MapErrno(errno);
    if (::lstat(to.c_str(), &b) == 0) {
      if (a.st_dev != b.st_dev || a.st_ino != b.st_ino) return kErrFileExists;
      // The same entry under another case: take the spelling given.
      to = to.parent_path() / GivenLastName(toDos);
      if (to == from) return 0;
    }
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : MapWriteErrno(errno);
  });
}

std::vector<std::string> Disk::List(std::string_view folderDos, std::string_view pattern) {
  std::vector<std::string> names;
  Attempt([&] {
    names.clear();
    fs::path dir = root_;
    if (!folderDos.empty() && folderDos.find_first_not_of("\\/") != std::string_view::npos) {
      if (int e = ResolveQuiet(folderDos, dir)) return e;
    }
    DIR* d = ::opendir(dir.c_str());
    if (!d) return errno == ENOENT || errno == ENOTDIR ? static_cast<int>(kErrPathNotFound) : MapErrno(errno);
    while (dirent* e = ::readdir(d)) {
      std::string_view n = e->d_name;
      if (n == "." || n == "..") continue;
      if (pattern.empty() || WildcardMatch(pattern, n)) names.emplace_back(n);
    }
    ::closedir(d);
    return 0;
  });
  std::sort(names.begin(), names.end(), LessIgnoringCase);
  return names;
}

// ---------------------------------------------------------------- Wildcards

namespace {

// Glob with one point of backtracking per "*": linear in practice, never
// exponential whatever the pattern.
bool Glob(std::string_view p, std::string_view n) {
  size_t pi = 0, ni = 0;
  size_t star = std::string_view::npos, mark = 0;
  while (ni < n.size()) {
    if (pi < p.size() && (p[pi] == '?' || (p[pi] != '*' && Upper(p[pi]) == Upper(n[ni])))) {
      ++pi;
      ++ni;
    } else if (pi < p.size() && p[pi] == '*') {
      star = pi++;
      mark = ni;
    } else if (star != std::string_view::npos) {
      pi = star + 1;
      ni = ++mark;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  return pi == p.size();
}

}  // namespace

bool WildcardMatch(std::string_view pattern, std::string_view name) {
  if (Glob(pattern, name)) return true;
  // "X.*" and "X." also take a name without any extension.
  if (name.find('.') == std::string_view::npos) {
    if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*")
      return Glob(pattern.substr(0, pattern.size() - 2), name);
    if (!pattern.empty() && pattern.back() == '.') return Glob(pattern.substr(0, pattern.size() - 1), name);
  }
  return false;
}

}  // namespace lork::platform
