// The real file system, except for what a test scripts: its drives, its working directory,
// listings that fail (after a number of successful ones) and listings made up for a path.
#pragma once

#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "platform/posix_file_system.h"

namespace quillmoor::testing {

class ScriptedFileSystem : public FileSystem {
 public:
  std::vector<std::string> driveList{"/"};
  std::string cwd = "/";
  std::map<std::string, std::error_code> failures;    // path -> the error every listing gives
  std::map<std::string, int> successesBeforeFailure;  // path -> listings that still succeed
  std::map<std::string, DirectoryListing> madeUp;     // path -> the listing given instead
  std::vector<std::string> listed;                    // every path asked for, in order

  std::vector<std::string> drives() override { return driveList; }
  std::string currentDirectory() override { return cwd; }
  std::error_code list(const std::string& path, DirectoryListing& listing) override;
  FileStamp stamp(const std::string& path) override { return m_real.stamp(path); }
  std::string fileSystemType(const std::string& path) override { return m_real.fileSystemType(path); }

 private:
  PosixFileSystem m_real;
};

}  // namespace quillmoor::testing
