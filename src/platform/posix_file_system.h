// The real file system: on Linux the drives are the mounted file systems that can be read, and
// always the root.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "window_model/file_system.h"

namespace quillmoor {

// The real file system, through POSIX calls. It never changes the working directory.
class PosixFileSystem : public FileSystem {
 public:
  // "/" first, then the readable mount points of /proc/self/mounts (chooseDrives), sorted.
  // Only "/" when the mount table cannot be read.
  std::vector<std::string> drives() override;
  // The working directory as the system gives it (symlinks resolved), or "/" when it cannot
  // be told (for example when it has been removed).
  std::string currentDirectory() override;
  // One pass over the directory (opendir, readdir): each entry's type comes from the directory
  // itself; only a symlink, or an entry of a type the file system does not tell, costs one
  // stat, which follows the link. Subdirectories are the entries that are directories after
  // following symlinks; files are those that are regular files after following symlinks.
  // Anything else (dangling symlinks, devices, sockets, pipes) is left out. Names come in the
  // system's order, hidden ones included.
  std::error_code list(const std::string& path, DirectoryListing& listing) override;
  // stat, and for a regular file an open of it too, whose fstat a network file system answers
  // afresh from the server (a stat may give attributes it keeps for several seconds). The open
  // never waits and nothing is read.
  FileStamp stamp(const std::string& path) override;
  // The type that the mount table (/proc/self/mounts) gives the mount holding the path with its
  // symbolic links resolved (mountTypeOf); for a path that is not there, the nearest directory
  // above it that is. Empty when the table cannot be read.
  std::string fileSystemType(const std::string& path) override;
};

// One line of a mount table (/proc/self/mounts), its fields unescaped.
struct MountEntry {
  std::string device;
  std::string mountPoint;
  std::string type;
};

// Turns the table's octal escapes (\040 for a space, \011, \012, \134) back into characters;
// a backslash not followed by three octal digits stays as it is.
std::string unescapeMountField(std::string_view field);

// The lines of a mount table; lines with fewer than three fields are skipped.
std::vector<MountEntry> parseMounts(std::string_view table);

// The type of the mount that holds the absolute path: the one with the longest mount point at or
// above it by whole components, the last in the table of those on one mount point (it lies
// over the others). Empty when none holds it.
std::string mountTypeOf(const std::vector<MountEntry>& mounts, std::string_view path);

// The drives among the mounts: "/" first (always, whatever the table says), then the other
// mount points sorted by bytes, each once. Left out: pseudo file systems (proc, sysfs, cgroup,
// devpts, ...), mount points at or under /proc, /sys and /dev, and under /run except at or
// under /run/media, relative mount points, and those for which `readable` says false (an
// empty `readable` lets every mount point through).
std::vector<std::string> chooseDrives(const std::vector<MountEntry>& mounts,
                                      const std::function<bool(const std::string&)>& readable);

}  // namespace quillmoor
