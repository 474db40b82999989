// What the Open ROM dialog's lists need from the file system: the drives, directory listings
// and the working directory.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace quillmoor {

// One reading of a directory: the names of its entries, as the system gives them (any bytes),
// sorted into directories and regular files.
struct DirectoryListing {
  std::vector<std::string> subdirectories;  // names only
  std::vector<std::string> files;           // names only, regular files (after symlinks)
};

// What a poll of a path compares: the file that stands there (device and inode), its length and
// the time it was last modified, or the error met instead (a missing file, say).
struct FileStamp {
  int error = 0;  // errno; 0 when the rest was read
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t length = 0;
  std::int64_t modifiedNanoseconds = 0;
  bool operator==(const FileStamp&) const = default;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // The roots the user may browse, "/" first.
  virtual std::vector<std::string> drives() = 0;
  // The program's current working directory, as an absolute path.
  virtual std::string currentDirectory() = 0;
  // Lists the directory's entries, or returns the error and leaves `listing` alone.
  virtual std::error_code list(const std::string& path, DirectoryListing& listing) = 0;

  // The stamp of the file at the path now, as fresh as the file system can give it.
  virtual FileStamp stamp(const std::string& path) = 0;
  // The type of the file system that holds the path (the mount table's name for it: "ext4",
  // "nfs4", "fuse.sshfs"), or empty when it cannot be told.
  virtual std::string fileSystemType(const std::string& path) = 0;
};

// Whether the path is the root or lies under it, by whole components ("/run/media" is under
// "/run", "/runner" is not).
bool isAtOrUnder(std::string_view path, std::string_view root);

// The longest drive that is a whole-component prefix of the path ("/media/usb" holds
// "/media/usb" and "/media/usb/a", not "/media/usb2"); "/" holds every absolute path. Empty
// when no drive holds it.
std::string driveOfPath(const std::vector<std::string>& drives, std::string_view path);

// The directory's listing, or DirectoryError naming the path and the reason.
DirectoryListing listDirectory(FileSystem& fileSystem, const std::string& path);

}  // namespace quillmoor
