#include "window_model/file_system.h"

#include "window_model/directory_error.h"

namespace quillmoor {

DirectoryListing listDirectory(FileSystem& fileSystem, const std::string& path) {
  DirectoryListing listing;
  if (const std::error_code error = fileSystem.list(path, listing)) throw DirectoryError(path, error);
  return listing;
}

}  // namespace quillmoor
