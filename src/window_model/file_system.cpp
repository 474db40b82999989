/*
 * Path helpers that compare by whole components and never touch the disk, plus a wrapper that
 * turns a listing's error code into an exception.
 */
#include "window_model/file_system.h"

#include "window_model/directory_error.h"

namespace quillmoor {

bool isAtOrUnder(std::string_view path, std::string_view root) {
  return path == root || (path.size() > root.size() && path.substr(0, root.size()) == root && path[root.size()] == '/');
}

std::string driveOfPath(const std::vector<std::string>& drives, std::string_view path) {
  std::string best;
  for (const std::string& drive : drives) {
    // "/" needs its own test: isAtOrUnder would look for a second slash after it and so reject
    // "/media".
    const bool holds = drive == "/" ? (!path.empty() && path.front() == '/') : isAtOrUnder(path, drive);
    if (holds && drive.size() > best.size()) best = drive;
  }
  return best;
}

DirectoryListing listDirectory(FileSystem& fileSystem, const std::string& path) {
  DirectoryListing listing;
  if (const std::error_code error = fileSystem.list(path, listing)) throw DirectoryError(path, error);
  return listing;
}

}  // namespace quillmoor
