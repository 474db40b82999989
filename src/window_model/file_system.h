// What the Open ROM dialog's lists need from the file system: the drives, directory listings
// and the working directory.
#pragma once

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

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // The roots the user may browse, "/" first.
  virtual std::vector<std::string> drives() = 0;
  // The program's current working directory, as an absolute path.
  virtual std::string currentDirectory() = 0;
  // Lists the directory's entries, or returns the error and leaves `listing` alone.
  virtual std::error_code list(const std::string& path, DirectoryListing& listing) = 0;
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
