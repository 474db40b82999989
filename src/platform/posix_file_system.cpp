/*
 * Answers questions about the file system with Linux calls: which mounts to offer as drives, what
 * a directory holds, what a file's attributes are and which type of file system a path lies on.
 * The mount table is read afresh for each drive list or type query, split by parseMounts(), and
 * then filtered by chooseDrives() or searched by mountTypeOf(). Those three work on the data
 * passed to them, and chooseDrives() leaves the access check to its caller's function.
 */
#include "platform/posix_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <filesystem>

#include "image/file.h"

namespace quillmoor {

namespace {

// Compares whole names. A type such as tmpfs is not in the table, so its mounts are judged by
// their mount point alone.
bool isPseudoType(std::string_view type) {
  static constexpr std::array<std::string_view, 19> kPseudo = {
      "proc",      "sysfs",       "cgroup",     "cgroup2",    "devpts", "devtmpfs", "mqueue",
      "debugfs",   "tracefs",     "securityfs", "pstore",     "bpf",    "configfs", "fusectl",
      "hugetlbfs", "binfmt_misc", "autofs",     "rpc_pipefs", "nsfs"};
  return std::find(kPseudo.begin(), kPseudo.end(), type) != kPseudo.end();
}

bool isSystemMountPoint(std::string_view mountPoint) {
  if (isAtOrUnder(mountPoint, "/proc") || isAtOrUnder(mountPoint, "/sys") || isAtOrUnder(mountPoint, "/dev")) {
    return true;
  }
  // /run/user/1000 counts as a system mount, but /run/media/disk does not, since desktops commonly
  // mount removable disks there.
  return isAtOrUnder(mountPoint, "/run") && !isAtOrUnder(mountPoint, "/run/media");
}

// The lines of /proc/self/mounts, or none when it cannot be read.
std::vector<MountEntry> readMounts() {
  // The table's length reads as 0 until it is read; readAll reads on to its end.
  constexpr std::size_t kMostMountTableBytes = 16 * 1024 * 1024;
  File mounts;
  std::string table;
  // Both calls give a true value on failure, and either failure yields an empty table.
  if (mounts.open("/proc/self/mounts", File::Access::Read) || mounts.readAll(kMostMountTableBytes, table)) return {};
  return parseMounts(table);
}

FileStamp stampOf(const struct stat& status) {
  FileStamp stamp;
  stamp.device = status.st_dev;
  stamp.inode = status.st_ino;
  stamp.length = status.st_size;
  // Widened before the multiplication so that the product is computed in 64 bits: 2 s and 5 ns
  // give 2000000005.
  stamp.modifiedNanoseconds = static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec;
  return stamp;
}

}  // namespace

// Turns the table's octal escapes back into bytes: "\040" is 0 * 64 + 4 * 8 + 0 = 32, a space. A
// backslash without three octal digits after it is kept as it stands.
std::string unescapeMountField(std::string_view field) {
  std::string out;
  out.reserve(field.size());
  for (std::size_t i = 0; i < field.size(); ++i) {
    const auto isOctal = [&](std::size_t at) { return at < field.size() && field[at] >= '0' && field[at] <= '7'; };
    if (field[i] == '\\' && isOctal(i + 1) && isOctal(i + 2) && isOctal(i + 3)) {
      const int value = (field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0');
      out.push_back(static_cast<char>(value & 0xFF));
      i += 3;
    } else {
      out.push_back(field[i]);
    }
  }
  return out;
}

std::vector<MountEntry> parseMounts(std::string_view table) {
  const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r'; };
  std::vector<MountEntry> mounts;
  while (!table.empty()) {
    const std::size_t end = table.find('\n');
    std::string_view line = table.substr(0, end);
    // A last line without a newline is consumed whole, which ends the loop.
    table.remove_prefix(end == std::string_view::npos ? table.size() : end + 1);
    std::string_view fields[3];
    std::size_t found = 0;
    while (found < 3) {
      while (!line.empty() && isBlank(line.front())) line.remove_prefix(1);
      if (line.empty()) break;
      std::size_t length = 0;
      while (length < line.size() && !isBlank(line[length])) ++length;
      fields[found++] = line.substr(0, length);
      line.remove_prefix(length);
    }
    if (found < 3) continue;
    // Unescaped after the split, so a space inside a mount point cannot break the field in two.
    mounts.push_back({unescapeMountField(fields[0]), unescapeMountField(fields[1]), unescapeMountField(fields[2])});
  }
  return mounts;
}

std::vector<std::string> chooseDrives(const std::vector<MountEntry>& mounts,
                                      const std::function<bool(const std::string&)>& readable) {
  std::vector<std::string> others;
  for (const MountEntry& mount : mounts) {
    const std::string& point = mount.mountPoint;
    // "/" is skipped here because it is put in front of the sorted others below, even when the
    // table is empty.
    if (point.empty() || point.front() != '/' || point == "/") continue;
    if (isPseudoType(mount.type) || isSystemMountPoint(point)) continue;
    // Asked last, so mount points already ruled out are not touched. An empty function lets the
    // rest through.
    if (readable && !readable(point)) continue;
    others.push_back(point);
  }
  std::sort(others.begin(), others.end());
  // unique() drops equal neighbours, hence the sort before it; a point mounted twice gives one
  // drive.
  others.erase(std::unique(others.begin(), others.end()), others.end());
  std::vector<std::string> drives{"/"};
  drives.insert(drives.end(), others.begin(), others.end());
  return drives;
}

std::string mountTypeOf(const std::vector<MountEntry>& mounts, std::string_view path) {
  const MountEntry* holder = nullptr;
  for (const MountEntry& mount : mounts) {
    const std::string& point = mount.mountPoint;
    const bool holds = point == "/" ? !path.empty() && path.front() == '/' : !point.empty() && point.front() == '/' && isAtOrUnder(path, point);
    if (!holds) continue;
    // The longest mount point wins: for "/media/a", "/media" beats "/". With equal lengths the
    // later entry wins, as a later mount covers an earlier one at the same point.
    if (holder == nullptr || mount.mountPoint.size() >= holder->mountPoint.size()) holder = &mount;
  }
  return holder != nullptr ? holder->type : std::string();
}

std::vector<std::string> PosixFileSystem::drives() {
  return chooseDrives(readMounts(), [](const std::string& point) { return ::access(point.c_str(), R_OK | X_OK) == 0; });
}

FileStamp PosixFileSystem::stamp(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return FileStamp{errno};
  // Devices, pipes and directories keep the stat's attributes, since opening a device or a pipe
  // can have effects of its own.
  if (!S_ISREG(status.st_mode)) return stampOf(status);
  int fd = -1;
  do {
    // O_NONBLOCK keeps the open from waiting if a pipe has taken the file's place since the stat.
    // On NFS an open rechecks the attributes with the server, where stat() may answer from a
    // cache.
    fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return stampOf(status);  // unreadable, or gone since: the stat's attributes
  struct stat opened {};
  const bool fresh = ::fstat(fd, &opened) == 0;
  ::close(fd);
  return stampOf(fresh ? opened : status);
}

std::string PosixFileSystem::fileSystemType(const std::string& path) {
  std::error_code error;
  std::filesystem::path existing = std::filesystem::absolute(path, error);
  if (error) return {};
  std::filesystem::path resolved;
  // Climbs until a path resolves, so a file not yet created gets the type of its nearest existing
  // parent. Links must be resolved because the mount table holds real paths.
  while (true) {
    resolved = std::filesystem::canonical(existing, error);
    if (!error || !existing.has_relative_path()) break;
    existing = existing.parent_path();
  }
  if (error) return {};
  return mountTypeOf(readMounts(), resolved.string());
}

std::string PosixFileSystem::currentDirectory() {
  std::error_code error;
  const std::filesystem::path current = std::filesystem::current_path(error);
  // Callers get an absolute path even when the working directory has been removed.
  if (error || current.empty() || !current.is_absolute()) return "/";
  return current.string();
}

std::error_code PosixFileSystem::list(const std::string& path, DirectoryListing& listing) {
  DIR* directory = ::opendir(path.c_str());
  if (directory == nullptr) return {errno, std::generic_category()};
  const int directoryFd = ::dirfd(directory);
  DirectoryListing found;
  int error = 0;
  while (true) {
    // readdir() returns null both at the end and on an error; errno tells them apart if it is
    // cleared first.
    errno = 0;
    const dirent* entry = ::readdir(directory);
    if (entry == nullptr) {
      error = errno;
      break;
    }
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    unsigned char type = entry->d_type;
    if (type == DT_LNK || type == DT_UNKNOWN) {
      struct stat target {};
      // Follows the link, so a link to a directory is listed as a directory. The name is looked up
      // relative to the open directory.
      if (::fstatat(directoryFd, entry->d_name, &target, 0) != 0) continue;  // a dangling link, or gone
      type = S_ISDIR(target.st_mode) ? DT_DIR : S_ISREG(target.st_mode) ? DT_REG : DT_UNKNOWN;
    }
    if (type == DT_DIR) {
      found.subdirectories.emplace_back(name);
    } else if (type == DT_REG) {
      found.files.emplace_back(name);
    }
  }
  ::closedir(directory);
  if (error != 0) return {error, std::generic_category()};
  // Handed over after a complete reading, so a failure leaves the caller's listing as it was.
  listing = std::move(found);
  return {};
}

}  // namespace quillmoor
